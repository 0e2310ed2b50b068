#pragma once

#include "common/singleton.h"
#include "platform/input/input.h"

// The mouse as the game reads it: a pointer position in screen fractions moved by relative
// motion times |speed| and kept inside the screen, the last motion and three buttons.
class CMouse : public Singleton<CMouse> {
 public:
  ~CMouse();

  // Once per update step.
  void Update();
  // Takes the device again (on application activation).
  void Activate();

  bool button0 = false, button1 = false, button2 = false;  // left, right, middle down
  float x = 0.5f, y = 0.5f;                                // 0..1 over the screen
  float dx = 0, dy = 0;                                    // last relative motion, device units
  float speed = 0.01f;                                     // position change per device unit

 private:
  friend class Singleton<CMouse>;
  CMouse();

  platform::input::InputSource* device_;
};
