#pragma once

#include <string>
#include <vector>

#include "platform/gfx/gfx.h"

// The display modes the setup dialog offers, as its mode box lists them: the 16-bit modes
// first, then the 32-bit ones.
struct SetupModes {
  std::vector<platform::gfx::DisplayMode> modes16, modes32;

  int count() const { return static_cast<int>(modes16.size() + modes32.size()); }
  // The mode of box entry |index| (0 <= index < count()); its bits are 16 or 32.
  platform::gfx::DisplayMode At(int index) const;
  // "800x600x32".
  std::string Text(int index) const;
  // The box entry of the first mode of |width| x |height| in the list of |bits| (32, or 16 for
  // anything else, as the engine reads it); when that list lacks the size, its first mode; -1
  // when that list is empty.
  int Find(int width, int height, int bits) const;
};

// The offered modes from the display's list: every mode of at least 640 x 480, one per size at
// its highest refresh rate, by increasing width and then height. 24-bit modes count as 32-bit
// (X11 reports its 32-bit modes so); a display without 16-bit modes offers its 32-bit sizes at
// 16 bits too, as the engine does. Logs the two lists with the "[SETUP] " prefix.
SetupModes BuildSetupModes(const std::vector<platform::gfx::DisplayMode>& display);
// Asks the display for its modes, with the log lines around it; false (and no modes) when the
// video system cannot be brought up.
bool QuerySetupModes(SetupModes& out);

// Tries config.ini [graphics]'s mode (screen_w, screen_h, bits, fullscreen) as the game would
// use it, on a throw-away window: true when the OpenGL device is made and gives shaders above
// version 1.0. Every step is logged; the window and device are gone when it returns.
bool RunVideoTest();
