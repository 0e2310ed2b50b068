#include "panel_art.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/main_font_glyphs.h"
#include "paint.h"

using platform::image::Image;

namespace {

constexpr int kSamples = 4;

// |image| at |p| (in its pixels), blended between the four nearest pixels.
glm::vec4 Sample(const Image& image, glm::vec2 p) {
  const glm::vec2 at = p - 0.5f;
  const glm::vec2 base = glm::floor(at), t = at - base;
  const auto texel = [&](int dx, int dy) {
    const int x = std::clamp(static_cast<int>(base.x) + dx, 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(base.y) + dy, 0, image.height - 1);
    const uint8_t* c = image.Pixel(x, y);
    return glm::vec4(c[0], c[1], c[2], c[3]) / 255.0f;
  };
  return glm::mix(glm::mix(texel(0, 0), texel(1, 0), t.x), glm::mix(texel(0, 1), texel(1, 1), t.x), t.y);
}

// The shading of a glossy sphere of |colour| at |p| for a sphere at |centre| of |radius|, lit
// from the upper left; transparent outside.
glm::vec4 GlossySphere(glm::vec2 p, glm::vec2 centre, float radius, glm::vec3 colour, float gloss) {
  const glm::vec2 d = (p - centre) / radius;
  const float r2 = glm::dot(d, d);
  if (r2 >= 1) return glm::vec4(0.0f);
  const glm::vec3 normal(d.x, d.y, -std::sqrt(1 - r2));
  const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, -0.7f, -0.6f));
  const float diffuse = std::max(0.0f, glm::dot(normal, light));
  const glm::vec3 half = glm::normalize(light + glm::vec3(0, 0, -1));
  const float specular = std::pow(std::max(0.0f, glm::dot(normal, half)), 30.0f) * gloss;
  const float rim = std::pow(1 - std::abs(normal.z), 3.0f) * 0.35f;  // light wrapping round the edge
  return {colour * (0.25f + 0.85f * diffuse) + glm::vec3(specular + rim * 0.4f), 1.0f};
}

// A circle's outline of |width| pixels (1 at its middle, soft over a pixel either side).
float Ring(glm::vec2 p, glm::vec2 centre, float radius, float width) {
  return std::clamp(width * 0.5f + 0.5f - std::abs(glm::length(p - centre) - radius), 0.0f, 1.0f);
}

glm::vec4 BadFigure(glm::vec2 p) {
  // One of the awkward shapes: a staircase with a stray corner.
  constexpr int kCells[][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {0, 3}};
  constexpr float kCell = 26.0f;
  const glm::vec2 origin(12.0f, 12.0f);
  const glm::vec3 purple(0.62f, 0.2f, 0.85f);
  glm::vec4 colour(0.0f);
  for (const auto& cell : kCells) {
    const glm::vec2 low = origin + glm::vec2(static_cast<float>(cell[0]), static_cast<float>(cell[1])) * kCell;
    colour = Over(Block(p, low + 1.0f, kCell - 2.0f, purple), colour);
  }
  return colour;
}

glm::vec4 Bomb(glm::vec2 p, bool on) {
  const glm::vec2 centre(58, 72);
  glm::vec4 colour = GlossySphere(p, centre, 40, glm::vec3(0.16f, 0.17f, 0.2f), 1.0f);
  // The cap and the fuse, a short curve up and to the right.
  colour =
      Over(glm::vec4(glm::vec3(0.55f, 0.5f, 0.4f), std::clamp(RoundedBoxDepth(p, {76, 28}, {92, 40}, 3), 0.0f, 1.0f)),
           colour);
  float fuse = 0.0f;
  for (float t = 0; t <= 1.0f; t += 0.02f) {
    const glm::vec2 at(86 + 18 * t, 30 - 14 * std::sin(t * 2.2f));
    fuse = std::max(fuse, std::clamp(3.0f - glm::length(p - at), 0.0f, 1.0f));
  }
  colour = Over(glm::vec4(0.8f, 0.7f, 0.5f, fuse), colour);
  if (on) {
    const glm::vec2 tip(104, 18);
    const glm::vec2 d = p - tip;
    const float angle = std::atan2(d.y, d.x);
    const float star = std::max(0.0f, 1 - glm::length(d) / (10 + 8 * std::pow(std::abs(std::cos(angle * 4)), 8.0f)));
    colour = Over(glm::vec4(1.0f, 0.85f, 0.4f, star), colour);
    colour = Over(Glow(p, tip, 24, {1.0f, 0.55f, 0.1f}, 0.8f), colour);
  }
  return colour;
}

glm::vec4 Saw(glm::vec2 p) {
  const glm::vec2 centre(64, 64);
  const glm::vec2 d = p - centre;
  const float r = glm::length(d);
  const float angle = std::atan2(d.y, d.x);
  constexpr int kTeeth = 18;
  // Each tooth rises slowly and drops sharply, as a ripsaw's.
  const float phase = std::fmod(angle / (2 * kPi) * kTeeth + kTeeth, 1.0f);
  const float edge = 44 + 10 * phase;
  if (r > edge + 0.5f) return glm::vec4(0.0f);
  const float coverage = std::clamp(edge + 0.5f - r, 0.0f, 1.0f);
  // Brushed steel: bright where the light catches the rings, a darker band near the teeth.
  const float brushed = 0.62f + 0.18f * std::sin(r * 0.9f) * 0.3f + 0.25f * std::cos(angle - 2.3f);
  glm::vec3 steel = glm::vec3(0.72f, 0.76f, 0.82f) * brushed;
  if (r > 42) steel *= 0.8f;
  if (r < 16) steel = glm::vec3(0.3f, 0.32f, 0.36f) + glm::vec3(0.3f) * std::max(0.0f, -d.y / 16);  // the hub
  const float hole = std::clamp(r - 5.5f, 0.0f, 1.0f);
  const float bolts = [&] {
    float dark = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float a = static_cast<float>(i) * 2 * kPi / 3 + 0.5f;
      dark =
          std::max(dark, std::clamp(3.0f - glm::length(d - glm::vec2(std::cos(a), std::sin(a)) * 11.0f), 0.0f, 1.0f));
    }
    return dark;
  }();
  steel *= 1 - bolts * 0.6f;
  return {steel, coverage * hole};
}

// What an icon looks like when its bonus is not the one the period would bring.
glm::vec4 Dimmed(glm::vec4 c) {
  const float grey = glm::dot(glm::vec3(c), glm::vec3(0.3f, 0.59f, 0.11f)) * 0.55f + 0.08f;
  return {glm::vec3(grey), c.a * 0.75f};
}

}  // namespace

Image PaintBonusIcon(BonusIcon icon, bool on) {
  // The icon fills the upper 60 % of its picture: the panel lays the bonus gauge just below
  // the icons' row, within the pictures' height.
  constexpr float kShrink = 0.6f;
  return Paint(128, 128, kSamples, [&](glm::vec2 at) {
    const glm::vec2 p = (at - glm::vec2(64.0f * (1 - kShrink), 0.0f)) / kShrink;
    glm::vec4 colour(0.0f);
    glm::vec3 glow(1.0f);
    switch (icon) {
      case BonusIcon::kBadFigure:
        colour = BadFigure(p);
        glow = {0.75f, 0.3f, 1.0f};
        break;
      case BonusIcon::kBomb:
        colour = Bomb(p, on);
        glow = {1.0f, 0.5f, 0.15f};
        break;
      case BonusIcon::kSaw:
        colour = Saw(p);
        glow = {0.4f, 0.75f, 1.0f};
        break;
    }
    if (!on) return Dimmed(colour);
    return Over(colour, Glow(p, {64, 64}, 64, glow, 0.55f));
  });
}

Image PaintBounceBomb() {
  return Paint(64, 64, kSamples, [](glm::vec2 p) {
    const glm::vec2 centre(32, 32);
    glm::vec4 colour = GlossySphere(p, centre, 19, glm::vec3(0.12f, 0.12f, 0.14f), 1.0f);
    // The shell: a tilted ring round the core, bright cyan, its far half behind the core.
    const glm::vec2 d = p - centre;
    const glm::vec2 tilted(d.x * 0.94f + d.y * 0.34f, (-d.x * 0.34f + d.y * 0.94f) * 2.6f);
    const float band = std::clamp(4.0f - std::abs(glm::length(tilted) - 26.0f) * 0.55f, 0.0f, 1.0f);
    const bool in_front = tilted.y > 0 || glm::length(d) > 19;
    const float shade = 0.6f + 0.4f * std::clamp(-tilted.y / 26.0f + 0.5f, 0.0f, 1.0f);
    if (in_front) colour = Over(glm::vec4(glm::vec3(0.3f, 0.95f, 0.9f) * shade, band), colour);
    return Over(colour, Glow(p, centre, 32, {0.3f, 0.9f, 1.0f}, 0.35f));
  });
}

Image PaintScoreLine(bool full) {
  return Paint(512, 32, kSamples, [full](glm::vec2 p) {
    const float depth = RoundedBoxDepth(p, {2, 4}, {510, 28}, 12);
    if (depth <= 0) return glm::vec4(0.0f);
    const float alpha = std::min(depth, 1.0f);
    const float v = (p.y - 4) / 24;  // 0 at the tube's top, 1 at its bottom
    const float highlight = std::max(0.0f, 1 - std::abs(v - 0.25f) * 6) * 0.45f;
    if (!full) {
      // Dark glass with a bright rim.
      const float rim = std::clamp(2.5f - depth, 0.0f, 1.0f);
      const glm::vec3 glass = glm::vec3(0.05f, 0.07f, 0.12f) + glm::vec3(highlight * 0.4f);
      return glm::vec4(glm::mix(glass, glm::vec3(0.65f, 0.75f, 0.9f), rim), alpha * (0.75f + 0.25f * rim));
    }
    // The fill runs from green through yellow to red along the tube, a little inside the rim.
    const float inner = RoundedBoxDepth(p, {5, 7}, {507, 25}, 9);
    if (inner <= 0) return glm::vec4(0.0f);
    const float u = p.x / 512;
    const glm::vec3 fill = u < 0.5f ? glm::mix(glm::vec3(0.15f, 0.85f, 0.25f), glm::vec3(1.0f, 0.85f, 0.1f), u * 2)
                                    : glm::mix(glm::vec3(1.0f, 0.85f, 0.1f), glm::vec3(1.0f, 0.2f, 0.1f), u * 2 - 1);
    const float body = 0.7f + 0.3f * std::sin(v * kPi);
    return glm::vec4(fill * body + glm::vec3(highlight), std::min(inner, 1.0f));
  });
}

Image PaintTimeRuleSheet() {
  constexpr int kFrames = 71, kColumns = 10, kCell = 50;
  return Paint(512, 512, kSamples, [](glm::vec2 p) {
    const int column = static_cast<int>(p.x) / kCell, row = static_cast<int>(p.y) / kCell;
    const int frame = row * kColumns + column;
    if (column >= kColumns || frame >= kFrames) return glm::vec4(0.0f);
    const float progress = static_cast<float>(frame) / (kFrames - 1);
    const glm::vec2 d = p - (glm::vec2(static_cast<float>(column), static_cast<float>(row)) + 0.5f) * float{kCell};
    const float r = glm::length(d);
    if (r > 23.5f) return glm::vec4(0.0f);
    // Clockwise from twelve o'clock, 0..1.
    const float turn = std::fmod(std::atan2(d.x, -d.y) / (2 * kPi) + 1.0f, 1.0f);
    const glm::vec3 hot = progress < 0.5f
                              ? glm::mix(glm::vec3(0.2f, 0.9f, 0.3f), glm::vec3(1.0f, 0.85f, 0.1f), progress * 2)
                              : glm::mix(glm::vec3(1.0f, 0.85f, 0.1f), glm::vec3(1.0f, 0.2f, 0.1f), progress * 2 - 1);
    glm::vec4 colour(glm::vec3(0.04f, 0.06f, 0.12f) + glm::vec3(std::max(0.0f, -d.y / 23) * 0.08f), 0.85f);
    if (r > 14 && r < 21) {
      const bool lit = turn <= progress;
      const float across = 1 - std::abs(r - 17.5f) / 3.5f;  // rounded across the ring
      colour = lit ? glm::vec4(hot * (0.55f + 0.45f * across), 1.0f) : glm::vec4(glm::vec3(0.16f, 0.18f, 0.24f), 0.95f);
    }
    // The outer rim, the hand and its hub.
    colour = Over(glm::vec4(0.7f, 0.78f, 0.9f, Ring(p, p - d, 22.5f, 1.5f)), colour);
    const float hand_angle = progress * 2 * kPi;
    const glm::vec2 along(std::sin(hand_angle), -std::cos(hand_angle));
    const float t = std::clamp(glm::dot(d, along), 0.0f, 12.0f);
    const float hand = std::clamp(1.8f - glm::length(d - along * t), 0.0f, 1.0f);
    colour = Over(glm::vec4(1.0f, 1.0f, 1.0f, hand), colour);
    return Over(glm::vec4(0.9f, 0.92f, 1.0f, std::clamp(3.5f - r, 0.0f, 1.0f)), colour);
  });
}

Image PaintCursor() {
  // The arrow's outline, clockwise from its tip.
  static constexpr glm::vec2 kArrow[] = {{2, 2},         {21, 18},   {13, 18.5f}, {17.5f, 27.5f},
                                         {13.5f, 29.5f}, {9, 20.5f}, {2, 26}};
  const auto inside = [](glm::vec2 p) {
    // Signed distance to the polygon: negative inside.
    float distance = 1e9f;
    bool in = false;
    const size_t n = std::size(kArrow);
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const glm::vec2 a = kArrow[j], b = kArrow[i];
      const glm::vec2 e = b - a, w = p - a;
      const float t = std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      distance = std::min(distance, glm::length(w - e * t));
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in ? -distance : distance;
  };
  return Paint(32, 32, kSamples, [&](glm::vec2 p) {
    const float body = inside(p);
    const float shadow = inside(p - glm::vec2(1.5f, 2.0f));
    glm::vec4 colour(0.0f, 0.0f, 0.0f, std::clamp(1.5f - shadow, 0.0f, 1.0f) * 0.35f);
    // A black outline of about 1.4 pixels round a white body that shades to pale blue.
    const float outline = std::clamp(1.4f + 0.5f - body, 0.0f, 1.0f);
    colour = Over(glm::vec4(0.02f, 0.02f, 0.05f, outline), colour);
    const float fill = std::clamp(-body - 0.9f, 0.0f, 1.0f);
    colour = Over(glm::vec4(glm::mix(glm::vec3(1.0f), glm::vec3(0.72f, 0.82f, 1.0f), p.y / 30), fill), colour);
    return colour;
  });
}

TitleLetters::TitleLetters(const Image& font, std::string_view text, float height, float gap)
    : font_(font), scale_(height / 28) {
  for (char c : text) {
    const auto glyph = std::find_if(kMainFontGlyphs.begin(), kMainFontGlyphs.end(),
                                    [c](const MainFontGlyph& g) { return g.code == static_cast<unsigned char>(c); });
    letters_.push_back({glyph->x, glyph->y, glyph->width, glyph->height, width_});
    width_ += static_cast<float>(glyph->width) * scale_ + gap;
  }
  width_ -= gap;
}

glm::vec4 TitleLetters::Ink(glm::vec2 p, glm::vec3 foot) const {
  glm::vec4 colour(0.0f);
  for (const Letter& letter : letters_) {
    const glm::vec2 local = (p - glm::vec2(letter.left, 0)) / scale_;
    if (local.x < 0 || local.y < 0 || local.x >= static_cast<float>(letter.width) ||
        local.y >= static_cast<float>(letter.height))
      continue;
    glm::vec4 ink = Sample(font_, glm::vec2(static_cast<float>(letter.x), static_cast<float>(letter.y)) + local);
    ink = glm::vec4(glm::vec3(ink) * glm::mix(glm::vec3(1.0f), foot, local.y / 28), ink.a);
    colour = Over(ink, colour);
  }
  return colour;
}

Image PaintIntro(const Image& cube, const Image& font) {
  constexpr int kWidth = 1024, kHeight = 768;
  // The title in letters 100 pixels high, 12 apart, centred under the cube.
  const TitleLetters title(font, "CUBRIX", 100, 12);
  const float title_left = (kWidth - title.width()) / 2, title_top = 560;
  const glm::vec2 cube_low((kWidth - static_cast<float>(cube.width)) / 2, 90);
  return Paint(kWidth, kHeight, 2, [&](glm::vec2 p) {
    // A deep blue night with a light well behind the cube and faint falling blocks.
    const float v = p.y / kHeight;
    glm::vec3 sky = glm::mix(glm::vec3(0.02f, 0.03f, 0.09f), glm::vec3(0.08f, 0.03f, 0.14f), v);
    const float beam = std::exp(-std::pow((p.x - kWidth / 2.0f) / 190.0f, 2.0f)) * (0.25f + 0.35f * v);
    sky += glm::vec3(0.12f, 0.2f, 0.45f) * beam;
    const float halo = std::max(0.0f, 1 - glm::length((p - glm::vec2(512, 300)) / glm::vec2(380, 300)));
    sky += glm::vec3(0.15f, 0.18f, 0.35f) * halo * halo;
    glm::vec4 colour(sky, 1.0f);
    // Drifting blocks in the field's colours, small and faint as if far away.
    static constexpr struct {
      float x, y, size;
      glm::vec3 colour;
    } kFalling[] = {{120, 110, 34, {0.9f, 0.2f, 0.15f}},  {210, 420, 26, {0.2f, 0.85f, 0.3f}},
                    {80, 600, 40, {0.15f, 0.4f, 1.0f}},   {850, 140, 30, {1.0f, 0.85f, 0.15f}},
                    {930, 470, 38, {0.85f, 0.2f, 0.8f}},  {780, 640, 24, {0.1f, 0.8f, 0.85f}},
                    {300, 250, 20, {1.0f, 0.85f, 0.15f}}, {700, 330, 22, {0.9f, 0.2f, 0.15f}}};
    for (const auto& block : kFalling) {
      const glm::vec4 b = Block(p, {block.x, block.y}, block.size, block.colour);
      colour = Over(glm::vec4(glm::vec3(b), b.a * 0.45f), colour);
    }
    // The cube of blocks.
    const glm::vec2 at = p - cube_low;
    if (at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(cube.width) && at.y < static_cast<float>(cube.height))
      colour = Over(Sample(cube, at), colour);
    // The title.
    if (p.y >= title_top - 20 && p.y < title_top + 120)
      colour = Over(title.Ink(p - glm::vec2(title_left, title_top), glm::vec3(0.6f, 0.8f, 1.0f)), colour);
    return colour;
  });
}
