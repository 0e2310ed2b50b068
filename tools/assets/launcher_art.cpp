#include "launcher_art.h"

#include <algorithm>
#include <cmath>

#include "paint.h"
#include "panel_art.h"

using platform::image::Image;

namespace {

constexpr int kSamples = 4;

// The field's colours.
constexpr glm::vec3 kRed(0.93f, 0.16f, 0.12f), kGreen(0.2f, 0.85f, 0.25f), kYellow(1.0f, 0.82f, 0.1f),
    kBlue(0.14f, 0.38f, 1.0f), kCyan(0.1f, 0.78f, 0.85f), kMagenta(0.85f, 0.2f, 0.8f);

// ---- the logo

constexpr int kLogoWidth = 256, kLogoHeight = 208;
constexpr float kCell = 16;  // a block's size in the logo

struct Figure {
  float x, y;        // top-left of its 4 x 4 box, in pixels
  const char* rows;  // 4 rows of 4: '#' is a block
  glm::vec3 colour;
};

// Three figures on their way down: a T, an S and a long bar.
constexpr Figure kFigures[] = {
    {26, 70, "....###..#......", kMagenta},
    {104, 92, ".....##.##......", kGreen},
    {200, 64, ".#...#...#...#..", kCyan},
};

// The landed stack: the well's bottom rows, one gap each where a figure would fit.
constexpr const char* kStack[] = {
    "..##.......#....",
    "####.###.#####.#",
    "#######.########",
};
constexpr glm::vec3 kStackColours[] = {kRed, kYellow, kBlue, kGreen, kCyan, kMagenta};

glm::vec4 Logo(glm::vec2 p, const TitleLetters& title) {
  // A deep blue night brightening towards the well's floor, as on the loading screen.
  const float v = p.y / kLogoHeight;
  glm::vec3 sky = glm::mix(glm::vec3(0.03f, 0.04f, 0.12f), glm::vec3(0.1f, 0.05f, 0.2f), v);
  const float beam = std::exp(-std::pow((p.x - kLogoWidth / 2.0f) / 70.0f, 2.0f)) * (0.2f + 0.3f * v);
  sky += glm::vec3(0.12f, 0.2f, 0.45f) * beam;
  glm::vec4 colour(sky, 1.0f);
  // Falling figures, each with a fading streak above its blocks.
  for (const Figure& figure : kFigures) {
    for (int i = 0; i < 16; ++i) {
      if (figure.rows[i] != '#') continue;
      const int column = i % 4, row = i / 4;
      const glm::vec2 low(figure.x + static_cast<float>(column) * kCell, figure.y + static_cast<float>(row) * kCell);
      const bool top_of_column = i < 4 || figure.rows[i - 4] != '#';
      if (top_of_column && p.x > low.x + 3 && p.x < low.x + kCell - 3 && p.y < low.y && p.y > low.y - 40) {
        const float fade = 1 - (low.y - p.y) / 40;
        colour = Over(glm::vec4(figure.colour, 0.28f * fade * fade), colour);
      }
      colour = Over(Block(p, low, kCell, figure.colour), colour);
    }
  }
  // The stack on the floor.
  const int rows = static_cast<int>(std::size(kStack));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 16; ++c) {
      if (kStack[r][c] != '#') continue;
      const glm::vec2 low(static_cast<float>(c) * kCell, kLogoHeight - static_cast<float>(rows - r) * kCell);
      const glm::vec3 block_colour = kStackColours[(c * 7 + r * 3) % std::size(kStackColours)];
      colour = Over(Block(p, low, kCell, block_colour * 0.8f), colour);
    }
  }
  // The name across the top, on a soft glow.
  const float title_left = (kLogoWidth - title.width()) / 2, title_top = 16;
  colour = Over(Glow(p, {kLogoWidth / 2.0f, title_top + 20}, 120, {0.3f, 0.45f, 1.0f}, 0.35f), colour);
  colour = Over(title.Ink(p - glm::vec2(title_left, title_top), glm::vec3(0.6f, 0.8f, 1.0f)), colour);
  return colour;
}

// ---- tell's icons

// Coverage helpers for 32 x 32 icons: |p| in pixels.
bool InDisc(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::length(p - centre) <= radius;
}
bool InBox(glm::vec2 p, glm::vec2 low, glm::vec2 high) {
  return p.x >= low.x && p.y >= low.y && p.x <= high.x && p.y <= high.y;
}
// Within |width| / 2 of the segment from |a| to |b|.
bool OnLine(glm::vec2 p, glm::vec2 a, glm::vec2 b, float width) {
  const glm::vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) <= width / 2;
}

// A ball of |colour| lit from the upper left.
glm::vec4 Ball(glm::vec2 p, glm::vec2 centre, float radius, glm::vec3 colour) {
  if (!InDisc(p, centre, radius)) return glm::vec4(0.0f);
  const glm::vec2 d = (p - centre) / radius;
  const float light = 0.55f + 0.45f * std::max(0.0f, glm::dot(glm::normalize(glm::vec3(d, 1.0f)),
                                                              glm::normalize(glm::vec3(-0.5f, -0.6f, 0.8f))));
  const float shine = std::max(0.0f, 1 - glm::length(d - glm::vec2(-0.4f, -0.45f)) * 3.0f);
  return {colour * light + glm::vec3(shine * 0.6f), 1.0f};
}

constexpr glm::vec4 kInk(0.1f, 0.08f, 0.08f, 1.0f);
constexpr glm::vec3 kGold(1.0f, 0.75f, 0.15f);

// A letter seen from the front, with its flap folded down.
glm::vec4 Letter(glm::vec2 p, glm::vec2 low, glm::vec2 high) {
  if (!InBox(p, low, high)) return glm::vec4(0.0f);
  const glm::vec2 mid((low.x + high.x) / 2, low.y + (high.y - low.y) * 0.55f);
  if (OnLine(p, low, mid, 1.4f) || OnLine(p, {high.x, low.y}, mid, 1.4f)) return {0.45f, 0.45f, 0.55f, 1.0f};
  const bool rim = p.x < low.x + 1 || p.y < low.y + 1 || p.x > high.x - 1 || p.y > high.y - 1;
  return rim ? glm::vec4(0.45f, 0.45f, 0.55f, 1.0f) : glm::vec4(0.96f, 0.96f, 0.9f, 1.0f);
}

glm::vec4 TellIcon(int kind, glm::vec2 p) {
  switch (kind) {
    case 0: {  // just for fun: a smile
      if (InDisc(p, {12, 13}, 2.2f) || InDisc(p, {20, 13}, 2.2f)) return kInk;
      const float r = glm::length(p - glm::vec2(16, 16));
      if (r > 7.5f && r < 9.8f && p.y > 18.5f) return kInk;
      return Ball(p, {16, 16}, 14, kYellow);
    }
    case 1: {  // a challenge: a cup
      if (InBox(p, {9, 26}, {23, 29})) return {0.55f, 0.35f, 0.15f, 1.0f};
      if (InBox(p, {14.5f, 19}, {17.5f, 26})) return {kGold * 0.8f, 1.0f};
      const float r = glm::length(p - glm::vec2(8, 10));
      const float r2 = glm::length(p - glm::vec2(24, 10));
      if ((r > 3 && r < 5.2f && p.x < 9) || (r2 > 3 && r2 < 5.2f && p.x > 23)) return {kGold * 0.85f, 1.0f};
      if (p.y >= 3 && p.y <= 12 && InBox(p, {8, 3}, {24, 12})) return Ball(p, {16, 5}, 15, kGold);
      if (p.y > 12 && InDisc(p, {16, 12}, 8)) return Ball(p, {16, 5}, 15, kGold);
      return glm::vec4(0.0f);
    }
    case 2: {  // puzzle fans: four blocks fitted together
      glm::vec4 colour(0.0f);
      const glm::vec3 colours[] = {kRed, kBlue, kYellow, kGreen};
      for (int i = 0; i < 4; ++i) {
        const int column = i % 2, row = i / 2;
        colour = Over(
            Block(p, {2.0f + static_cast<float>(column) * 14, 2.0f + static_cast<float>(row) * 14}, 14, colours[i]),
            colour);
      }
      return colour;
    }
    case 3:  // a short note
      return Letter(p, {2, 7}, {30, 25});
    case 4: {  // old hands: a figure on an old green screen
      const float depth = RoundedBoxDepth(p, {1, 3}, {31, 29}, 4);
      if (depth <= 0) return glm::vec4(0.0f);
      if (depth < 2) return {0.35f, 0.35f, 0.38f, 1.0f};
      const glm::vec2 cell = glm::floor((p - glm::vec2(6, 6)) / 5.0f);
      const char* shape = "..#.|.###|....|####";  // rows of 4 (a T above a bar)
      const int row = static_cast<int>(cell.y), column = static_cast<int>(cell.x);
      const bool lit = row >= 0 && row < 4 && column >= 0 && column < 4 && shape[row * 5 + column] == '#';
      const bool gap = std::fmod(p.x - 6, 5.0f) < 1 || std::fmod(p.y - 6, 5.0f) < 1;
      return lit && !gap ? glm::vec4(0.3f, 1.0f, 0.35f, 1.0f) : glm::vec4(0.02f, 0.1f, 0.04f, 1.0f);
    }
    case 5: {  // the colour game: three of one colour in a row, bursting
      glm::vec4 colour(0.0f);
      for (int i = 0; i < 3; ++i)
        colour = Over(Block(p, {1.0f + 10 * i, 20.0f - 9 * i}, 11, kRed), colour);
      for (const glm::vec2 spark : {glm::vec2(27, 5), glm::vec2(5, 8), glm::vec2(29, 27)})
        if (OnLine(p, spark - glm::vec2(3, 0), spark + glm::vec2(3, 0), 1.2f) ||
            OnLine(p, spark - glm::vec2(0, 3), spark + glm::vec2(0, 3), 1.2f))
          colour = Over(glm::vec4(1.0f, 0.95f, 0.5f, 1.0f), colour);
      return colour;
    }
    case 6: {  // bombs and saws: a bomb with a lit fuse
      if (InDisc(p, {25, 5}, 3.2f)) return {1.0f, 0.85f - glm::length(p - glm::vec2(25, 5)) * 0.15f, 0.2f, 1.0f};
      if (OnLine(p, {19, 11}, {24, 6}, 2)) return {0.75f, 0.6f, 0.4f, 1.0f};
      if (InBox(p, {16, 9}, {21, 13})) return {0.3f, 0.3f, 0.35f, 1.0f};
      return Ball(p, {14, 19}, 11.5f, glm::vec3(0.22f, 0.22f, 0.28f));
    }
    case 7: {  // calm evenings: a moon and two stars
      glm::vec4 colour(0.0f);
      if (InDisc(p, {13, 17}, 12) && !InDisc(p, {19, 13}, 10)) colour = {1.0f, 0.9f, 0.55f, 1.0f};
      for (const glm::vec2 star : {glm::vec2(25, 7), glm::vec2(27, 22)})
        if (std::abs(p.x - star.x) + std::abs(p.y - star.y) < 3.2f) colour = {1.0f, 1.0f, 0.85f, 1.0f};
      return colour;
    }
    case 8: {                                               // family: a heart
      const glm::vec2 q((p.x - 16) / 14, (12 - p.y) / 14);  // y up
      const float a = q.x * q.x + q.y * q.y - 0.3f;
      if (a * a * a - q.x * q.x * q.y * q.y * q.y > 0) return glm::vec4(0.0f);
      const float shine = std::max(0.0f, 1 - glm::length(p - glm::vec2(10, 10)) / 6);
      return {glm::vec3(0.9f, 0.12f, 0.2f) + glm::vec3(shine * 0.5f), 1.0f};
    }
    default: {  // a coffee break: a cup with steam
      for (float x : {12.0f, 18.0f})
        if (std::abs(p.x - x - std::sin(p.y * 0.8f) * 1.5f) < 0.9f && p.y > 2 && p.y < 11)
          return {0.8f, 0.8f, 0.85f, 0.8f};
      if (InBox(p, {3, 27}, {29, 29})) return {0.9f, 0.9f, 0.92f, 1.0f};
      const float r = glm::length(p - glm::vec2(25, 18));
      if (r > 2.5f && r < 4.8f && p.x > 24) return {0.95f, 0.95f, 0.97f, 1.0f};
      if (InBox(p, {6, 13}, {25, 26})) {
        if (p.y < 15) return {0.4f, 0.22f, 0.1f, 1.0f};  // the coffee
        return {0.98f - (p.x - 6) * 0.012f, 0.97f - (p.x - 6) * 0.012f, 0.95f, 1.0f};
      }
      return glm::vec4(0.0f);
    }
  }
}

}  // namespace

Image PaintLauncherLogo(const Image& font) {
  const TitleLetters title(font, "CUBRIX", 40, 5);
  return Paint(kLogoWidth, kLogoHeight, kSamples, [&](glm::vec2 p) { return Logo(p, title); });
}

Image PaintTellIcon(int kind) {
  return Paint(32, 32, kSamples, [kind](glm::vec2 p) { return TellIcon(kind, p); });
}

Image PaintTellMainIcon() {
  return Paint(32, 32, kSamples, [](glm::vec2 p) {
    return Over(Block(p, {19, 2}, 12, kRed), Letter(p, {1, 8}, {28, 28}));
  });
}
