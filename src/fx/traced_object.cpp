/*
 * Keeps a trail of samples stamped with the engine's game time behind an object. MoveTo drops
 * samples along the straight path from the old position before placing the object; Update drops
 * samples whose age has reached trace_lifetime.
 */
#include <algorithm>

#include <glm/geometric.hpp>

#include "fx/animated_object.h"
#include "render/graphics_engine.h"

float CTracedObject::Now() {
  return CGraphicsEngine::Instance()->game_time();
}

bool CTracedObject::Update() {
  const float now = Now();
  // The last sample moves into the slot of an expired one, so the list never shifts.
  for (size_t i = 0; i < samples_.size();) {
    // The test uses >=, so a trace_lifetime of 0 clears every sample at the next update.
    if (now - samples_[i]->birth >= trace_lifetime) {
      samples_[i] = std::move(samples_.back());
      samples_.pop_back();
    } else {
      ++i;
    }
  }
  return true;
}

void CTracedObject::MoveTo(glm::vec2 position) {
  const float now = Now();
  const glm::vec2 from = position_;
  // One sample per whole unit of distance: moving from (0,0) to (3,4) gives 5 samples at fractions
  // 0, 0.2 … 0.8. The new position itself gets none. A zero move still drops one sample at |from|.
  const int count = std::max(1, static_cast<int>(glm::distance(from, position)));
  for (int k = 0; k < count; ++k) {
    auto sample = std::make_shared<CBaseTraceSample>();
    sample->birth = now;
    sample->position = from + (position - from) * (static_cast<float>(k) / static_cast<float>(count));
    samples_.push_back(std::move(sample));
  }
  Place(position);
}
