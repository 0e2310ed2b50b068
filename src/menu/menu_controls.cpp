/*
 * Implements the option list and the slider that menu rows hold. Both take keys through Change and
 * the mouse through HitTest and Click, and both read the menu manager's shared mouse state, sound
 * and textures. The slider's drag lives in the static dragged_ pointer: HitTest takes it when the
 * button is held over a knob box and follows the pointer while it owns it. The manager clears it
 * through EndDrag when the button comes up.
 */
#include "menu/menu_controls.h"

#include <algorithm>
#include <cmath>

#include "menu/menu_canvas.h"
#include "menu/menu_manager.h"

CMenuSlider* CMenuSlider::dragged_ = nullptr;

CMenuOptionList::CMenuOptionList(const TextStyle& normal, const TextStyle& highlighted,
                                 std::initializer_list<const char*> list)
    : values(list.begin(), list.end()), normal_(normal), highlighted_(highlighted) {}

void CMenuOptionList::SetIndex(int value) {
  index = values.empty() ? 0 : std::clamp(value, 0, count() - 1);
}

// For a centred style, x and y name the middle of the text, so the point is shifted by half the
// size and then compared with a top-left box.
bool CMenuOptionList::HitTest(float x, float y) {
  if (index < 0 || index >= count()) return false;
  const glm::vec2 size = menu_canvas::Measure(normal_, values[static_cast<size_t>(index)].c_str(), 0.0f);
  if (normal_.align == 1) {
    x += size.x / 2;
    y += size.y / 2;
  }
  // A zero width, as with no font, never hits.
  return size.x > 0 && normal_.x <= x && x <= normal_.x + size.x && normal_.y <= y && y <= normal_.y + size.y;
}

void CMenuOptionList::Click(float /*x*/, float /*y*/) {
  Change(true);
}

void CMenuOptionList::Change(bool direction) {
  menu_canvas::PlaySound(CMenuManager::Instance()->sound_change);
  if (values.empty()) return;
  index += direction ? 1 : -1;
  // Wraps: stepping back from 0 lands on the last value, and stepping forward from the last value
  // lands on 0.
  if (index < 0) index = count() - 1;
  if (index >= count()) index = 0;
}

void CMenuOptionList::Draw(float appearance) {
  if (index < 0 || index >= count()) return;
  menu_canvas::DrawLabel(IsOwnerSelected() ? highlighted_ : normal_, values[static_cast<size_t>(index)].c_str(),
                         appearance);
}

CMenuSlider::CMenuSlider(float x, float y, Callback callback, float initial, float maximum, int step_count)
    : value(initial), min(initial), max(maximum), steps(step_count), x_(x), y_(y), callback_(callback) {}

CMenuSlider::~CMenuSlider() {
  if (dragged_ == this) dragged_ = nullptr;
}

void CMenuSlider::SetValue(float new_value) {
  // NaN fails every comparison: it takes the low end.
  value = new_value >= min ? std::min(new_value, max) : min;
}

bool CMenuSlider::HitTest(float x, float y) {
  // A released button ends any drag here first, so a drag can't outlive its press between the
  // manager's EndDrag calls.
  if (!CMenuManager::Instance()->mouse_held) dragged_ = nullptr;
  const bool inside = x_ + kKnobLeft <= x && x <= x_ + kKnobRight && y_ + kKnobTop <= y && y <= y_ + kKnobBottom;
  if (!dragged_) {
    if (inside && CMenuManager::Instance()->mouse_held) dragged_ = this;
    // Hovering the knob box selects the row.
    else if (inside)
      return true;
  }
  // No drag, or another slider's drag, leaves this slider's value alone.
  if (dragged_ != this) return false;
  // The pointer's place across the knob box becomes the value, e.g. x = x_ + 0.075 is (0.075 -
  // 0.015) / 0.12 = 0.5 along, giving min + 0.5 * (max - min).
  const float along = std::clamp((x - x_ - kKnobLeft) / (kKnobRight - kKnobLeft), 0.0f, 1.0f);
  value = min + (max - min) * along;
  if (callback_) callback_(this);
  return true;
}

void CMenuSlider::Click(float x, float y) {
  // Marking the button held lets the HitTest that follows take the drag at once, before the
  // manager's next Update sees the press.
  CMenuManager::Instance()->mouse_held = true;
  HitTest(x, y);
}

void CMenuSlider::Change(bool direction) {
  const CMenuManager* manager = CMenuManager::Instance();
  // While the button is held the keys don't step the value; the slider follows the pointer
  // instead.
  if (manager->mouse_held) {
    HitTest(manager->mouse_x, manager->mouse_y);
    return;
  }
  // Steps stop at the ends instead of wrapping, e.g. min 0, max 1 and 20 steps move by 0.05.
  SetValue(direction ? value + step() : value - step());
  // Twenty float steps from one end miss the other by a rounding error; the ends are exact.
  if (std::abs(value - max) < step() * 1e-3f) value = max;
  if (std::abs(value - min) < step() * 1e-3f) value = min;
  if (callback_) callback_(this);
}

void CMenuSlider::Draw(float /*appearance*/) {
  const CMenuManager* manager = CMenuManager::Instance();
  SpriteDesc track;
  track.x = x_;
  track.y = y_;
  track.scale_x = 0.3f;
  track.scale_y = 0.2f;
  track.alpha = 0.5f;
  menu_canvas::DrawSprite(manager->scroll_texture, track);
  // A zero range puts the knob at the left end instead of dividing by zero.
  const float along = max > min ? (value - min) / (max - min) : 0.0f;
  SpriteDesc knob;
  knob.centred = true;
  knob.x = x_ + kKnobLeft + along * (kKnobRight - kKnobLeft);
  knob.y = y_ + (kKnobTop + kKnobBottom) / 2;
  knob.scale_x = knob.scale_y = 0.15f;
  knob.alpha = 0.7f;
  menu_canvas::DrawSprite(manager->scroller_texture, knob);
}
