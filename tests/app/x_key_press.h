#pragma once

#include <string>

// Presses and releases the key named |key_name| ("F12", "Escape") on X display |display|
// through XTest, as a player would. False when the display cannot be opened.
bool PressXKey(const std::string& display, const char* key_name);
