#include "fx/trace_emitter.h"

#include <utility>

#include <glm/geometric.hpp>

#include "render/graphics_engine.h"

namespace {

std::function<bool()>& MenuOpenQuery() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

void CTraceEmitter::SetMenuOpenQuery(std::function<bool()> query) {
  MenuOpenQuery() = std::move(query);
}

struct CTraceEmitter::Sample : CParticle {
  float birth = 0;
};

CTraceEmitter::CTraceEmitter(CTexture* texture, int max_samples) : CParticleSystem(texture, max_samples, false, true) {}

CTraceEmitter::~CTraceEmitter() = default;

CTraceEmitter::Sample* CTraceEmitter::SampleAt(int index) const {
  // Every particle of an emitter is one of its samples.
  return static_cast<Sample*>(particles[static_cast<size_t>(index)]);
}

bool CTraceEmitter::AddSample(const glm::vec3& at, float now) {
  auto* sample = new Sample;
  sample->birth = now;
  sample->x = at.x, sample->y = at.y, sample->z = at.z;
  sample->red = start_color.r, sample->green = start_color.g, sample->blue = start_color.b;
  sample->alpha = start_color.a;
  sample->size = start_size;
  if (AddParticle(sample)) return true;
  delete sample;
  return false;
}

int CTraceEmitter::Update() {
  if (finished && GetCount() == 0) return 0;
  const float game_time = CGraphicsEngine::Instance()->game_time();
  const bool menu_open = MenuOpenQuery() && MenuOpenQuery()();
  // The open menu pauses the trail as it pauses the game: not drawn, and not ageing, so the
  // trail behind a figure is still there when the player comes back to it.
  if (menu_open && last_update_) paused_ += game_time - *last_update_;
  last_update_ = game_time;
  alive = !menu_open;
  if (menu_open) return CParticleSystem::Update();
  const float now = game_time - paused_;
  if (active) {
    if (GetCount() == 0) AddSample(position, now);
    // An emitter without room for a single sample has nothing to drop or follow.
    if (GetCount() > 0 && lifetime > 0) {
      if (frozen) {
        Sample* first = SampleAt(0);
        first->x = position.x, first->y = position.y, first->z = position.z;
      } else if (spacing > 0) {
        // A full emitter stops here rather than chasing a position it cannot reach.
        for (bool room = true; room;) {
          const Sample* last = SampleAt(GetCount() - 1);
          const glm::vec3 from(last->x, last->y, last->z);
          const float distance = glm::distance(from, position);
          if (!(distance > spacing)) break;
          room = AddSample(from + (position - from) * (spacing / distance), now);
        }
      }
    }
  }
  for (int i = 0; i < GetCount();) {
    Sample* sample = SampleAt(i);
    const float age = now - sample->birth;
    if (age < lifetime) {
      const float f = age / lifetime;
      const glm::vec4 color = start_color + (end_color - start_color) * f;
      sample->red = color.r, sample->green = color.g, sample->blue = color.b, sample->alpha = color.a;
      sample->size = start_size + (end_size - start_size) * f;
      ++i;
    } else {
      RemoveParticle(i);
      delete sample;
    }
  }
  return CParticleSystem::Update();
}
