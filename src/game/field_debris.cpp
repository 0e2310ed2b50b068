/*
 * Keeps pooled bursts of debris fragments. Spawn takes an emptied burst from spare_ when one is
 * left (a fresh one otherwise), fills its fragments around the block and pushes it on bursts_.
 * Update moves each fragment along a closed-form arc from its birth time and drops it once it is
 * past its lifetime or below kFloor. Recycle then hands each burst left without fragments back to
 * spare_, which keeps its reserved room. Clear empties every burst at once through the same path.
 */
#include "game/field_debris.h"

#include <algorithm>

#include "common/visual_random.h"

namespace {

// Uniform in [low, high]. Debris is looks only: it draws from the visual sequence.
float Random(float low, float high) {
  return low + (high - low) * VisualRandom01();
}

constexpr float kBlockHalf = 0.48f;  // half a cell: fragments start on the block
constexpr glm::vec4 kAgedTrail(0.7f, 0.9f, 1.0f, 0.2f);
constexpr float kTrailSize = 0.3f, kAgedTrailSize = 0.1f;

}  // namespace

CFieldDebris::CFieldDebris() {
  bursts_.reserve(kPooledBursts);
  spare_.resize(kPooledBursts);
  for (Burst& burst : spare_)
    burst.fragments.reserve(kFragmentsOrign);
}

void CFieldDebris::Spawn(const glm::vec3& centre, const glm::vec4& color, int style_type, float now) {
  Burst burst;
  if (!spare_.empty()) {
    burst = std::move(spare_.back());
    spare_.pop_back();
  }
  burst.color = color;
  burst.style_type = style_type;
  const int count = style_type == 1 ? kFragmentsOrign : kFragments;
  // A pooled burst already has room for 20 fragments, so either count fits without a new
  // allocation.
  burst.fragments.resize(static_cast<size_t>(count));
  for (Fragment& f : burst.fragments) {
    f.birth = now;
    f.start = centre + glm::vec3(Random(-kBlockHalf, kBlockHalf), Random(-kBlockHalf, kBlockHalf),
                                 Random(-kBlockHalf, kBlockHalf));
    // Mostly up and towards the viewer (who looks along +z), so the burst opens out of the well.
    const glm::vec3 direction = glm::normalize(glm::vec3(Random(-1.0f, 1.0f), Random(0.2f, 1.0f), Random(-1.0f, 0.0f)));
    f.velocity = direction * Random(2.0f, 5.0f);
    f.gravity = 6.0f;
    f.spin_rate = glm::vec3(Random(-6.0f, 6.0f), Random(-6.0f, 6.0f), Random(-6.0f, 6.0f));
    f.position = f.start;
    // Only a fragment whose trail yields an emitter gets one set up; the trail starts on the
    // fragment and fades to transparent over 0.3 s.
    if (CTraceEmitter* trail = f.trail.Get()) {
      trail->position = f.start;
      trail->start_color = color;
      trail->end_color = glm::vec4(glm::vec3(color), 0.0f);
      trail->start_size = kTrailSize;
      trail->end_size = 0.05f;
      trail->spacing = 0.15f;
      trail->lifetime = 0.3f;
      trail->active = true;
    }
  }
  bursts_.push_back(std::move(burst));
}

void CFieldDebris::Update(float now, float dt) {
  for (Burst& burst : bursts_) {
    std::erase_if(burst.fragments, [&](Fragment& f) {
      const float age = now - f.birth;
      if (age > f.lifetime) return true;
      // Position comes from age rather than from summed steps: y is start.y + (vy - gravity * age)
      // * age, so with vy 3 and gravity 6 a fragment is back at its start height at age 0.5 s and
      // 3 below it at age 1 s.
      f.position = glm::vec3(f.start.x + f.velocity.x * age, f.start.y + (f.velocity.y - f.gravity * age) * age,
                             f.start.z + f.velocity.z * age);
      f.spin += f.spin_rate * dt;
      if (f.position.y < kFloor) return true;
      if (CTraceEmitter* trail = f.trail.Get()) {
        trail->position = f.position;
        // Only styles other than 1 age their trail: at half its lifetime the trail's head colour
        // and size are half-way to kAgedTrail and 0.1.
        if (burst.style_type != 1) {
          const float aged = age / f.lifetime;
          trail->start_color = glm::mix(burst.color, kAgedTrail, aged);
          trail->start_size = glm::mix(kTrailSize, kAgedTrailSize, aged);
        }
      }
      return false;
    });
  }
  Recycle();
}

void CFieldDebris::Clear() {
  for (Burst& burst : bursts_)
    burst.fragments.clear();
  Recycle();
}

void CFieldDebris::Recycle() {
  for (Burst& burst : bursts_) {
    if (burst.fragments.empty()) spare_.push_back(std::move(burst));  // leaves |burst| without room
  }
  // A second pass removes the emptied entries, after the loop above has moved them into spare_.
  std::erase_if(bursts_, [](const Burst& burst) { return burst.fragments.empty(); });
}
