#include "game_font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "app/main_font_glyphs.h"

namespace {

constexpr int kImageEdge = 512;  // holds every rectangle of the table; a power of two as loaded
// The outline's width in image pixels; the ink keeps this far from the rectangle's edges, so
// the outline stays inside the rectangle that the game draws.
constexpr float kOutline = 1.5f;

// Coverage (0..1) of |code| drawn into a |width| x |height| cell, its ink box stretched to the
// cell less the outline on every side. The narrow '1' is squeezed whole rather than cropped to
// its stem: its flag and foot are what tell it from an 'I' or an 'l'.
std::vector<float> Coverage(const stbtt_fontinfo& font, int code, int width, int height) {
  std::vector<float> coverage(static_cast<size_t>(width) * height, 0.0f);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_vertex* shape = nullptr;
  const int count = stbtt_GetCodepointShape(&font, code, &shape);
  if (count <= 0 || !stbtt_GetCodepointBox(&font, code, &x0, &y0, &x1, &y1) || x1 <= x0 || y1 <= y0) {
    stbtt_FreeShape(&font, shape);
    return coverage;
  }
  const float scale_y = (static_cast<float>(height) - 2 * kOutline) / static_cast<float>(y1 - y0);
  const float scale_x = (static_cast<float>(width) - 2 * kOutline) / static_cast<float>(x1 - x0);
  std::vector<unsigned char> pixels(coverage.size(), 0);
  stbtt__bitmap bitmap{width, height, width, pixels.data()};
  // Centred across the cell; font units run upwards, so inverted the box's top (y1) lands on
  // the cell's top row.
  stbtt_Rasterize(&bitmap, 0.1f, shape, count, scale_x, scale_y,
                  static_cast<float>(width) / 2 - static_cast<float>(x0 + x1) / 2 * scale_x,
                  kOutline + static_cast<float>(y1) * scale_y, 0, 0, 1, nullptr);
  stbtt_FreeShape(&font, shape);
  const float right = static_cast<float>(width) - kOutline;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The part of the pixel within the outline's margins.
      const float kept = std::clamp(
          std::min(static_cast<float>(x + 1), right) - std::max(static_cast<float>(x), kOutline), 0.0f, 1.0f);
      const size_t at = static_cast<size_t>(y) * width + x;
      coverage[at] = pixels[at] / 255.0f * kept;
    }
  }
  return coverage;
}

// The outline: the ink widened by kOutline with a soft pixel at its rim.
std::vector<float> Halo(const std::vector<float>& ink, int width, int height) {
  std::vector<float> halo(ink.size(), 0.0f);
  const int reach = static_cast<int>(std::ceil(kOutline + 0.5f));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float strongest = 0.0f;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
          const float falloff =
              std::clamp(kOutline + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)), 0.0f, 1.0f);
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
    const std::vector<float> ink = Coverage(font, glyph.code, glyph.width, glyph.height);
    const std::vector<float> halo = Halo(ink, glyph.width, glyph.height);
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
