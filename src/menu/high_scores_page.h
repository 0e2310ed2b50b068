#pragma once

#include <cstdint>

// How a text of the menu looks: where it is (screen fractions), its letter size, colour,
// text flags and letter spacing, as the font manager draws it.
struct MenuTextLook {
  float x, y;
  float scale_x, scale_y;
  uint32_t argb;
  int flags;
  float spacing;
};

// The name on row |row| (0..9) of the high-score page. The page shows the names with it, and
// the main loop draws the name being entered, caret and all, over the row being named.
constexpr MenuTextLook HighScoreNameLook(int row) {
  return {0.41f, 0.42f + 0.033f * static_cast<float>(row), 0.03f, 0.03f, 0xF0F0FFF0, 0, 0.0f};
}
