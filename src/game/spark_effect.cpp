/*
 * Runs spark effects on top of the particle system. Start creates an effect, registers it and
 * emits the style's burst. After that, each Update emits sparks at the style's rate while emitting
 * is set. Update also computes each spark's position, colour and size from its age and recycles
 * sparks that have outlived the lifetime. An owner can hold a handle through Attach and give it up
 * through Let. The effect keeps itself alive while a handle remains.
 */
#include "game/spark_effect.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "game/play_host.h"
#include "render/render_device.h"

// A spark keeps its start, velocity and birth time, so its position is worked out from its age
// rather than added up frame by frame.
struct CSparkEffect::Spark : CParticle {
  glm::vec3 start{0.0f};
  glm::vec3 velocity{0.0f};
  float birth = 0.0f;
};

namespace {

// Both 0 and 1 can come out.
float Random01() {
  return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

// A direction evenly spread over the sphere.
glm::vec3 RandomDirection() {
  // A uniform height on the axis together with a uniform angle around it gives an even spread over
  // the sphere; the max guards against a tiny negative value from rounding.
  const float z = Random01() * 2.0f - 1.0f;
  const float a = Random01() * glm::two_pi<float>();
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

CSparkEffect::CSparkEffect(const SparkStyle& style, const glm::vec3& at)
    : CParticleSystem(nullptr, style.max_sparks, false, true), origin(at), style_(style) {
  // Reserving the largest count means spare_ never reallocates when faded sparks are added to it.
  spare_.reserve(static_cast<size_t>(max_particles()));
}

CSparkEffect* CSparkEffect::Start(const SparkStyle& style, const glm::vec3& origin) {
  if (!GetRenderDevice()) return nullptr;
  auto* effect = new CSparkEffect(style, origin);
  // An effect the particle systems did not take is deleted here, and the caller gets null.
  if (!effect->registered()) {
    delete effect;
    return nullptr;
  }
  const float now = PlayHost().GameTime();
  effect->last_emit_ = now;
  // With a rate of 0 the effect is only a burst: it stops emitting at once and goes after those
  // sparks fade.
  effect->emitting = style.rate > 0.0f;
  effect->Emit(style.burst, now);
  return effect;
}

CSparkEffect::~CSparkEffect() {
  // Clears the owner's pointer so the owner never sees a deleted effect.
  if (handle_) *handle_ = nullptr;
}

void CSparkEffect::Attach(CSparkEffect** handle) {
  handle_ = handle;
  *handle = this;
}

void CSparkEffect::Let(CSparkEffect*& handle) {
  if (!handle) return;
  // Clearing the handle as well lets Update report the end once the last spark fades.
  handle->emitting = false;
  handle->handle_ = nullptr;
  handle = nullptr;
}

void CSparkEffect::Emit(int count, float now) {
  // Stops at the particle limit, so sparks owed beyond it are dropped rather than saved.
  for (int i = 0; i < count && GetCount() < max_particles(); ++i) {
    std::unique_ptr<Spark> spark;
    if (spare_.empty()) {
      spark = std::make_unique<Spark>();
    } else {
      spark = std::move(spare_.back());
      spare_.pop_back();
    }
    spark->start = origin;
    spark->velocity = RandomDirection() * (style_.speed_min + (style_.speed_max - style_.speed_min) * Random01());
    spark->birth = now;
    spark->x = origin.x, spark->y = origin.y, spark->z = origin.z;
    spark->size = style_.start_size;
    spark->red = spark->green = spark->blue = spark->alpha = 1.0f;  // as a new spark, until its first update
    // If the system refuses the spark, the unique_ptr still owns it and deletes it here.
    if (!AddParticle(spark.get())) return;
    static_cast<void>(spark.release());  // the system holds it now
  }
}

int CSparkEffect::Update() {
  const float now = PlayHost().GameTime();
  if (emitting) {
    // Example: at 30 sparks per second and a 0.05-second step, 1.5 sparks are owed, so 1 is made
    // and 0.5 carries over. The max ignores time running backwards.
    owed_ += style_.rate * std::max(0.0f, now - last_emit_);
    const int count = static_cast<int>(owed_);
    owed_ -= static_cast<float>(count);
    Emit(count, now);
  }
  // Updated even while not emitting, so turning emitting back on does not release a backlog.
  last_emit_ = now;
  // Walking from the last index down means a removal at i does not move the lower entries still to
  // visit.
  for (int i = GetCount() - 1; i >= 0; --i) {
    auto* spark = static_cast<Spark*>(particles[static_cast<size_t>(i)]);
    const float age = now - spark->birth;
    if (age >= style_.lifetime) {
      RemoveParticle(i);
      // The removed spark is kept in spare_ for reuse rather than deleted.
      spare_.emplace_back(spark);
      continue;
    }
    const float f = age / style_.lifetime;
    // Constant velocity plus a fall of half gravity times age squared: with gravity 10 at age 0.5,
    // that is 1.25 units down.
    const glm::vec3 at =
        spark->start + spark->velocity * age - glm::vec3(0.0f, 0.5f * style_.gravity * age * age, 0.0f);
    spark->x = at.x, spark->y = at.y, spark->z = at.z;
    const glm::vec4 color = glm::mix(style_.start_color, style_.end_color, f);
    spark->red = color.r, spark->green = color.g, spark->blue = color.b, spark->alpha = color.a;
    spark->size = style_.start_size + (style_.end_size - style_.start_size) * f;
  }
  // An effect with a handle is kept even with no sparks left, so its owner can still steer it or
  // start it emitting again.
  if (!emitting && GetCount() == 0 && !handle_) return 0;
  return CParticleSystem::Update();
}
