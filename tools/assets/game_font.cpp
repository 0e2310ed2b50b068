#include "game_font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "app/main_font_glyphs.h"

namespace {

constexpr int kImageEdge = 512;  // holds every rectangle of the table; a power of two as loaded
// The outline's width in image pixels; the ink keeps this far from the rectangle's edges, so
// the outline stays inside the rectangle that the game draws. The '1' has a cell of 8 pixels,
// too narrow to give more than a quarter of it to the rim.
constexpr float kOutline = 1.5f, kNarrowOutline = 1.0f;

float OutlineWidth(int code) {
  return code == '1' ? kNarrowOutline : kOutline;
}

// A glyph's contours in font units (y upwards) and the box of its ink.
struct Outline {
  std::vector<stbtt_vertex> vertices;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

void MoveTo(Outline& outline, int x, int y, unsigned char type = STBTT_vmove) {
  stbtt_vertex vertex{};
  vertex.x = static_cast<stbtt_vertex_type>(x);
  vertex.y = static_cast<stbtt_vertex_type>(y);
  vertex.type = type;
  outline.vertices.push_back(vertex);
}

// A closed polygon of |points| as one more contour.
void AddPolygon(Outline& outline, std::initializer_list<std::pair<int, int>> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    MoveTo(outline, x, y, first ? STBTT_vmove : STBTT_vline);
    first = false;
  }
}

// Small text is drawn from the picture's half-size copy, where the font's own '1', squeezed into
// its 8-pixel cell, is a bar like 'l' and its '0' a ring like 'O'. The '1' is drawn here instead:
// a stem with an arm slanting down to the cell's left edge just below the top, on a foot across
// the whole cell. The cell starts on an odd column, so the half-size copy averages its six ink
// columns in pairs: the arm takes the first pair, the stem the second and half the third.
Outline DigitOne() {
  Outline one;
  one.x1 = 99;
  one.y1 = 280;
  AddPolygon(
      one,
      {{0, 0}, {99, 0}, {99, 50}, {83, 50}, {83, 280}, {33, 280}, {0, 240}, {0, 195}, {33, 225}, {33, 50}, {0, 50}});
  return one;
}

// The '0' keeps the font's ring with a dot in its middle.
void AddZeroDot(Outline& zero) {
  constexpr int kSteps = 24;
  constexpr float kPi = 3.14159265f;
  const float cx = (zero.x0 + zero.x1) / 2.0f, cy = (zero.y0 + zero.y1) / 2.0f;
  const float rx = (zero.x1 - zero.x0) * 0.085f, ry = (zero.y1 - zero.y0) * 0.16f;
  for (int i = 0; i < kSteps; ++i) {
    // Turning the way the ring's outside turns, so the dot fills rather than cuts.
    const float angle = -2 * kPi * static_cast<float>(i) / kSteps;
    MoveTo(zero, static_cast<int>(std::lround(cx + rx * std::cos(angle))),
           static_cast<int>(std::lround(cy + ry * std::sin(angle))), i == 0 ? STBTT_vmove : STBTT_vline);
  }
}

Outline GlyphOutline(const stbtt_fontinfo& font, int code) {
  if (code == '1') return DigitOne();
  Outline outline;
  stbtt_vertex* shape = nullptr;
  const int count = stbtt_GetCodepointShape(&font, code, &shape);
  if (count > 0) outline.vertices.assign(shape, shape + count);
  stbtt_FreeShape(&font, shape);
  if (!stbtt_GetCodepointBox(&font, code, &outline.x0, &outline.y0, &outline.x1, &outline.y1)) outline.vertices.clear();
  if (code == '0' && !outline.vertices.empty()) AddZeroDot(outline);
  return outline;
}

// Coverage (0..1) of |outline| drawn into a |width| x |height| cell, its ink box stretched to
// the cell less |rim| (the outline's width) on every side.
std::vector<float> Coverage(const Outline& outline, float rim, int width, int height) {
  std::vector<float> coverage(static_cast<size_t>(width) * height, 0.0f);
  const int x0 = outline.x0, y0 = outline.y0, x1 = outline.x1, y1 = outline.y1;
  if (outline.vertices.empty() || x1 <= x0 || y1 <= y0) return coverage;
  const float scale_y = (static_cast<float>(height) - 2 * rim) / static_cast<float>(y1 - y0);
  const float scale_x = (static_cast<float>(width) - 2 * rim) / static_cast<float>(x1 - x0);
  std::vector<unsigned char> pixels(coverage.size(), 0);
  stbtt__bitmap bitmap{width, height, width, pixels.data()};
  // Centred across the cell; font units run upwards, so inverted the box's top (y1) lands on
  // the cell's top row.
  std::vector<stbtt_vertex> vertices = outline.vertices;  // the rasterizer takes them writable
  stbtt_Rasterize(&bitmap, 0.1f, vertices.data(), static_cast<int>(vertices.size()), scale_x, scale_y,
                  static_cast<float>(width) / 2 - static_cast<float>(x0 + x1) / 2 * scale_x,
                  rim + static_cast<float>(y1) * scale_y, 0, 0, 1, nullptr);
  const float right = static_cast<float>(width) - rim;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The part of the pixel within the outline's margins.
      const float kept =
          std::clamp(std::min(static_cast<float>(x + 1), right) - std::max(static_cast<float>(x), rim), 0.0f, 1.0f);
      const size_t at = static_cast<size_t>(y) * width + x;
      coverage[at] = pixels[at] / 255.0f * kept;
    }
  }
  return coverage;
}

// The outline: the ink widened by |rim| with a soft pixel at its edge.
std::vector<float> Halo(const std::vector<float>& ink, float rim, int width, int height) {
  std::vector<float> halo(ink.size(), 0.0f);
  const int reach = static_cast<int>(std::ceil(rim + 0.5f));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float strongest = 0.0f;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
          const float falloff =
              std::clamp(rim + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
          strongest = std::max(strongest, ink[static_cast<size_t>(sy) * width + sx] * falloff);
        }
      }
      halo[static_cast<size_t>(y) * width + x] = strongest;
    }
  }
  return halo;
}

uint8_t Byte(float value) {
  return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

bool PaintGameFont(const std::string& font_file, platform::image::Image& out, std::string& error) {
  std::ifstream file(font_file, std::ios::binary);
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  stbtt_fontinfo font;
  if (data.empty() || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = "couldn't read the font " + font_file;
    return false;
  }
  platform::image::Image image;
  image.width = image.height = kImageEdge;
  image.rgba.assign(static_cast<size_t>(kImageEdge) * kImageEdge * 4, 0);
  for (const MainFontGlyph& glyph : kMainFontGlyphs) {
    // The table's codes are Windows-1252 bytes; those it holds are the same code points.
    if (!stbtt_FindGlyphIndex(&font, glyph.code)) {
      error = "the font has no glyph for code " + std::to_string(glyph.code);
      return false;
    }
    const float rim = OutlineWidth(glyph.code);
    const std::vector<float> ink = Coverage(GlyphOutline(font, glyph.code), rim, glyph.width, glyph.height);
    const std::vector<float> halo = Halo(ink, rim, glyph.width, glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        const size_t at = static_cast<size_t>(y) * glyph.width + x;
        // White ink over a black outline, not premultiplied: the game tints the white.
        const float alpha = ink[at] + halo[at] * (1.0f - ink[at]);
        const uint8_t white = Byte(alpha > 0.0f ? ink[at] / alpha : 0.0f);
        uint8_t* pixel = &image.rgba[(static_cast<size_t>(glyph.y + y) * kImageEdge + glyph.x + x) * 4];
        pixel[0] = pixel[1] = pixel[2] = white;
        pixel[3] = Byte(alpha);
      }
    }
  }
  out = std::move(image);
  return true;
}
