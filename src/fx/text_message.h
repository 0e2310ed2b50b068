#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "fx/animated_object.h"

class CFont;

// A text that flies in (appear), rests (hold) and flies out (leave), leaving a fading trace of
// copies of itself. The creator fills the description, calls Place(start position) and
// Update() once, then hands it to the animated-objects manager.
class CTextMessage : public CTracedObject {
 public:
  enum Phase : int { kAppear = 0, kHold = 1, kLeave = 2 };

  // The appear phase starts now (game time).
  CTextMessage();

  // Moves through the phases on the engine's game time; false once the leave phase is over.
  bool Update() override;
  // The text at its position, then one faint copy per trace sample in the trace colour.
  void Draw() override;

  std::string text;
  const CFont* font = nullptr;
  float scale_x = 0.05f, scale_y = 0.05f;
  // The game's look unless the creator says otherwise: warm white that fades in on the way in
  // and out on the way off, with an orange trace.
  glm::vec4 start_color{1.0f, 0.9f, 0.55f, 0.0f}, shown_color{1.0f, 0.9f, 0.55f, 1.0f};
  glm::vec4 end_color{1.0f, 0.9f, 0.55f, 0.0f}, trace_color{1.0f, 0.55f, 0.15f, 1.0f};
  glm::vec2 start_position{0.0f}, shown_position{0.0f}, end_position{0.0f};
  float appear_time = 0, hold_time = 0, leave_time = 0;  // seconds

  int phase() const { return phase_; }
  float phase_start() const { return phase_start_; }
  const glm::vec4& color() const { return color_; }

 private:
  float PhaseDuration() const;

  int phase_ = kAppear;
  float phase_start_ = 0;
  glm::vec4 color_{1.0f};
};

// Packs colour channels 0..1 into ARGB the way the texts do: >= 1 gives 255, <= 0 gives 0,
// anything between is scaled by 255 and truncated.
uint32_t PackTextColor(const glm::vec4& color);
