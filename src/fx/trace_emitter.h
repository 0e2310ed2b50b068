#pragma once

#include <functional>
#include <optional>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/particle_system.h"

// A trail: samples dropped every |spacing| along the emitter's way, each fading from the start
// to the end colour and size over |lifetime| seconds of game time with the menu closed. Its
// owner moves it and switches it on and off; it registers with the particle systems, which own
// it and delete it once it is finished and its last sample has faded. (A full system list
// refuses it: the owner keeps it then, see registered().)
class CTraceEmitter : public CParticleSystem {
 public:
  // Up to |max_samples| samples with |texture| (null: the default particle texture).
  explicit CTraceEmitter(CTexture* texture = nullptr, int max_samples = kDefaultMaxSamples);
  ~CTraceEmitter() override;

  // 0 (dispose of it) once finished without samples; else drops, recolours and expires samples.
  int Update() override;

  static constexpr int kDefaultMaxSamples = 64;

  // Asked at every update: while it answers true (the game's menu is open) every emitter is
  // inactive: it is not drawn, drops no samples, and its samples do not age. Start-up installs
  // the game's answer; without one the menu counts as closed.
  static void SetMenuOpenQuery(std::function<bool()> query);

  glm::vec3 position{0.0f};
  bool active = false;
  bool finished = false;
  // The first sample follows the emitter instead of new samples being dropped.
  bool frozen = false;
  glm::vec4 start_color{1.0f}, end_color{1.0f};
  float start_size = 1, end_size = 1;
  float spacing = 0.2f;   // world units between samples; at or below 0 no samples are dropped along the way
  float lifetime = 0.2f;  // seconds

 private:
  struct Sample;
  Sample* SampleAt(int index) const;
  bool AddSample(const glm::vec3& at, float now);

  // Game time of the last update, and the time the menu has been open since the emitter began:
  // samples are born and age on game time less that.
  std::optional<float> last_update_;
  float paused_ = 0;
};
