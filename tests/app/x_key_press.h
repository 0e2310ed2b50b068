#pragma once

#include <string>

// Presses and releases the key named |key_name| ("F12", "Escape") on X display |display|
// through XTest, as a player would, held for |hold_ms| milliseconds (0: let go at once). False
// when the display cannot be opened.
bool PressXKey(const std::string& display, const char* key_name, int hold_ms = 20);
// Moves the pointer by (|dx|, |dy|) pixels through XTest, as a mouse does, with the server's
// pointer acceleration off.
bool MoveXPointer(const std::string& display, int dx, int dy);
// Presses (|down|) or releases the left mouse button through XTest.
bool SetXButton(const std::string& display, bool down);
// The size of the top-level window titled |title|; (0, 0) when there is none.
struct XWindowSize {
  int width = 0, height = 0;
};
XWindowSize FindXWindowSize(const std::string& display, const char* title);
