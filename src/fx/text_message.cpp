/*
 * Animates a text through the appear, hold and leave phases, each timed from its own start in game
 * time, and draws it with its trace through the font manager. Position eases quadratically and
 * colour changes linearly. Each Update moves on by at most one phase and ends with the base class
 * removing expired samples.
 */
#include "fx/text_message.h"

#include <limits>

#include "render/font_manager.h"

namespace {

// Clamps the value before truncating it, so 0.5 gives 127.
uint32_t TextChannel(float value) {
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  return static_cast<uint32_t>(value * 255.0f);
}

}  // namespace

uint32_t PackTextColor(const glm::vec4& color) {
  // Alpha goes in the top byte, then red, green and blue.
  return TextChannel(color.a) << 24 | TextChannel(color.r) << 16 | TextChannel(color.g) << 8 | TextChannel(color.b);
}

CTextMessage::CTextMessage() : phase_start_(Now()) {}

float CTextMessage::PhaseDuration() const {
  switch (phase_) {
    case kAppear:
      return appear_time;
    case kHold:
      return hold_time;
    default:
      return leave_time;
  }
}

bool CTextMessage::Update() {
  const float now = Now();
  const float duration = PhaseDuration();
  // A phase without length is over at its first update instead of dividing by zero.
  const float t = duration > 0 ? (now - phase_start_) / duration : std::numeric_limits<float>::infinity();
  switch (phase_) {
    case kAppear:
      // The test is strictly past 1, so a phase ends only after its full duration; on leaving it,
      // position and colour snap to the shown values.
      if (t > 1.0f) {
        phase_ = kHold;
        phase_start_ = now;
        MoveTo(shown_position);
        color_ = shown_color;
      } else {
        // The t * t curve starts slowly and then speeds up: half the time covers a quarter of the
        // way.
        MoveTo(start_position + (shown_position - start_position) * (t * t));
        color_ = start_color + (shown_color - start_color) * t;
      }
      break;
    case kHold:
      if (t > 1.0f) {
        phase_ = kLeave;
        phase_start_ = now;
      }
      break;
    default:
      if (t > 1.0f) return false;
      MoveTo(shown_position + (end_position - shown_position) * (t * t));
      color_ = shown_color + (end_color - shown_color) * t;
      break;
  }
  return CTracedObject::Update();
}

void CTextMessage::Draw() {
  CFontManager* fonts = CFontManager::Existing();
  if (!fonts || !font) return;
  fonts->DrawText(font, position().x, position().y, scale_x, scale_y, PackTextColor(color_), text.c_str(), 0, 0.0f);
  if (trace_lifetime <= 0) return;
  const float now = Now();
  for (const auto& sample : samples()) {
    glm::vec4 faded = trace_color;
    // A sample fades linearly to nothing at trace_lifetime, starting from a tenth of the text's
    // alpha; at half its lifetime it is 0.05 times that alpha.
    faded.a = (1.0f - (now - sample->birth) / trace_lifetime) * 0.1f * color_.a;
    fonts->DrawText(font, sample->position.x, sample->position.y, scale_x, scale_y, PackTextColor(faded), text.c_str(),
                    0, 0.0f);
  }
}
