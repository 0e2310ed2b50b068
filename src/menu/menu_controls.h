#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "menu/menu_item.h"

// A value chosen from a list of texts, stepped with wrap-around at both ends.
class CMenuOptionList final : public CMenuControl {
 public:
  CMenuOptionList(const TextStyle& normal, const TextStyle& highlighted, std::initializer_list<const char*> values);

  bool HitTest(float x, float y) override;
  void Click(float x, float y) override;
  void Change(bool direction) override;
  void Draw(float appearance) override;

  int count() const { return static_cast<int>(values.size()); }
  // Puts |value| into the list's range (the last value above it, 0 below it or for an empty
  // list): a stored setting out of range still shows a valid choice.
  void SetIndex(int value);

  std::vector<std::string> values;
  int index = 0;

 private:
  TextStyle normal_, highlighted_;
};

// A value between min and max on a track, stepped by the keys or dragged with the mouse.
// One slider at a time is dragged, from the press on its knob box until the button is up.
class CMenuSlider final : public CMenuControl {
 public:
  using Callback = void (*)(CMenuSlider*);
  static constexpr float kKnobLeft = 0.015f, kKnobRight = 0.135f, kKnobTop = 0.0f, kKnobBottom = 0.03f;

  // |steps| 0 means 20.
  CMenuSlider(float x, float y, Callback callback, float initial, float max, int steps);
  ~CMenuSlider() override;

  // The drag test: takes or keeps the drag and follows the pointer while dragged.
  bool HitTest(float x, float y) override;
  void Click(float x, float y) override;
  void Change(bool direction) override;
  void Press() override {}
  void Draw(float appearance) override;

  // Sets the value clamped to [min, max] (a stored setting out of range shows a valid place).
  void SetValue(float new_value);
  float step() const { return (max - min) / static_cast<float>(steps == 0 ? 20 : steps); }
  static CMenuSlider* dragged() { return dragged_; }
  // The button is up: no slider is dragged any more.
  static void EndDrag() { dragged_ = nullptr; }

  float value, min, max;
  int steps;

 private:
  float x_, y_;
  Callback callback_;
  static CMenuSlider* dragged_;
};
