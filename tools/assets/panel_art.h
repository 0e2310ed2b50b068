#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/image/image.h"

// The statistics panel's pictures, the pointer and the loading screen.

enum class BonusIcon { kBadFigure, kBomb, kSaw };

// The icon of what a bonus period brings (128 x 128, drawn in its upper part): lit and glowing
// when |on|, dim grey when not.
platform::image::Image PaintBonusIcon(BonusIcon icon, bool on);
// One bounce bomb left (64 x 64): a dark glossy core in a bright ring.
platform::image::Image PaintBounceBomb();
// The bonus gauge (512 x 32): its empty glass tube, or the fill that is laid over it.
platform::image::Image PaintScoreLine(bool full);
// The bonus-period dial: 71 frames of 50 x 50 in rows of 10 on a 512 x 512 sheet, the ring
// filling clockwise from green to red as the period runs out.
platform::image::Image PaintTimeRuleSheet();
// The mouse pointer (32 x 32), its tip at the top-left corner.
platform::image::Image PaintCursor();
// The loading screen (1024 x 768): |cube| (the icon's cube of blocks) over a dark well of
// light, the game's name below it in letters cut from |font| (the game font's picture).
platform::image::Image PaintIntro(const platform::image::Image& cube, const platform::image::Image& font);

// A line of capitals cut from the game font's picture |font|, |height| pixels high with |gap|
// pixels between letters, as the game's name is written on its pictures.
class TitleLetters {
 public:
  TitleLetters(const platform::image::Image& font, std::string_view text, float height, float gap);
  float width() const { return width_; }
  // The letters' colour at |p| (relative to their top-left corner), white at the top shading
  // to |foot| at the bottom; transparent outside the letters.
  glm::vec4 Ink(glm::vec2 p, glm::vec3 foot) const;

 private:
  struct Letter {
    int x, y, width, height;  // in the font's picture
    float left;               // in the line
  };
  const platform::image::Image& font_;
  float scale_;
  float width_ = 0;
  std::vector<Letter> letters_;
};
