#pragma once

#include <cmath>
#include <cstdint>

// Stars scattered one per lattice cell: the art tool paints the still ones into pictures, and a
// theme draws the moving ones one by one as small sprites, from the same numbers, so a field
// looks the same either way.
namespace theme_kit {

// The picture of one star that a theme scales and tints (star_dot.png): a white Gaussian dot of
// kStarDotSigma texels in the middle of kStarDotSize x kStarDotSize.
inline constexpr int kStarDotSize = 16;
inline constexpr float kStarDotSigma = 2.5f;

// A fixed pseudo-random number in 0..1 for a lattice point.
inline float LatticeHash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h) / 4294967296.0f;
}

// One star per |cell| units with the given |chance|, each a Gaussian dot of about |sigma| units
// with a brightness up to |peak|; the lattice repeats every |period| units along x when
// |period| > 0.
struct StarField {
  float cell = 40.0f;
  float chance = 0.5f;
  float sigma = 1.0f;
  float peak = 1.0f;
  int seed = 0;
  int period = 0;
};

struct Star {
  float x = 0.0f, y = 0.0f;  // centre
  float sigma = 1.0f;        // the dot's Gaussian radius
  float brightness = 0.0f;   // at the centre, 0..peak
  float r = 1.0f, g = 1.0f, b = 1.0f;
};

// The star of lattice cell (|column|, |row|) of |field|; false when the cell has none.
inline bool StarOf(const StarField& field, int column, int row, Star& star) {
  const int cells = field.period > 0 ? static_cast<int>(static_cast<float>(field.period) / field.cell) : 0;
  const int key = cells > 0 ? ((column % cells) + cells) % cells : column;
  if (LatticeHash(key, row, field.seed) > field.chance) return false;
  star.x = (static_cast<float>(column) + 0.15f + LatticeHash(key, row, field.seed + 1) * 0.7f) * field.cell;
  star.y = (static_cast<float>(row) + 0.15f + LatticeHash(key, row, field.seed + 2) * 0.7f) * field.cell;
  star.sigma = field.sigma * (0.6f + 0.8f * LatticeHash(key, row, field.seed + 3));
  star.brightness = field.peak * std::pow(LatticeHash(key, row, field.seed + 4), 2.2f);
  // from a cold blue-white to a warm yellow-white
  const float warmth = LatticeHash(key, row, field.seed + 5);
  star.r = 0.75f + 0.25f * warmth;
  star.g = 0.85f + 0.05f * warmth;
  star.b = 1.0f - 0.25f * warmth;
  return true;
}

}  // namespace theme_kit
