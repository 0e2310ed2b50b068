// [SECTION] Noise and shared shapes
// [SECTION] Aurora (folder "default")
// [SECTION] Deep space (folder "deepspace")
// [SECTION] Ocean (folder "ocean")
// [SECTION] Logos and the list
#include "theme_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "paint.h"
#include "star_field.h"

using platform::image::Image;
using theme_kit::LatticeHash;
using theme_kit::Star;
using theme_kit::StarField;
using theme_kit::StarOf;

namespace {

// [SECTION] Noise and shared shapes

// Smooth value noise in 0..1; with |period| > 0 it repeats every |period| units along x, so a
// layer drawn side by side with itself shows no seam.
float Noise(glm::vec2 p, int seed, int period = 0) {
  const glm::vec2 cell = glm::floor(p), t = p - cell;
  const glm::vec2 s = t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
  const auto at = [&](int dx, int dy) {
    int x = static_cast<int>(cell.x) + dx;
    if (period > 0) x = ((x % period) + period) % period;
    return LatticeHash(x, static_cast<int>(cell.y) + dy, seed);
  };
  return glm::mix(glm::mix(at(0, 0), at(1, 0), s.x), glm::mix(at(0, 1), at(1, 1), s.x), s.y);
}

// Fractal noise in about 0..1: |octaves| layers of Noise, each twice as fine and half as strong.
float Fbm(glm::vec2 p, int octaves, int seed, int period = 0) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += Noise(p, seed + i * 17, period) * amplitude;
    total += amplitude;
    amplitude *= 0.5f;
    p *= 2.0f;
    period *= 2;
  }
  return sum / total;
}

// Half a step of 8-bit colour either way, so slow gradients on dark colours leave no bands.
float Dither(glm::vec2 p) {
  return (LatticeHash(static_cast<int>(p.x), static_cast<int>(p.y), 7) - 0.5f) / 255.0f;
}

glm::vec4 Opaque(glm::vec3 colour, glm::vec2 p) {
  return {colour + Dither(p), 1.0f};
}

// The brightness at |p| of the stars of |field|, each a Gaussian dot; |tint| gets the colour of
// the brightest one there.
float Stars(glm::vec2 p, const StarField& field, glm::vec3& tint) {
  const glm::vec2 base = glm::floor(p / field.cell);
  float total = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      Star star;
      if (!StarOf(field, static_cast<int>(base.x) + dx, static_cast<int>(base.y) + dy, star)) continue;
      const glm::vec2 d = p - glm::vec2(star.x, star.y);
      const float bright = star.brightness * std::exp(-glm::dot(d, d) / (2 * star.sigma * star.sigma));
      if (bright > total) tint = {star.r, star.g, star.b};
      total += bright;
    }
  }
  return std::min(total, 1.0f);
}

// A star that flares: eight frames of |cell| pixels in four columns, from a faint point to a
// bright four-pointed spark, for a ping-pong animation.
Image TwinkleSheet(int cell, glm::vec3 colour) {
  const float size = static_cast<float>(cell);
  return Paint(cell * 4, cell * 2, 3, [&](glm::vec2 p) {
    const int frame = static_cast<int>(p.x / size) + 4 * static_cast<int>(p.y / size);
    const float strength = 0.25f + 0.75f * static_cast<float>(frame) / 7.0f;
    const glm::vec2 d = glm::mod(p, size) - size * 0.5f;
    const float core = std::exp(-glm::dot(d, d) / (2.0f * 1.3f * 1.3f));
    const float halo = std::exp(-glm::length(d) / (size * 0.09f)) * 0.45f;
    const float reach = size * (0.12f + 0.3f * strength);
    const float spikes = std::exp(-std::abs(d.y) / 0.7f) * std::exp(-std::abs(d.x) / reach) +
                         std::exp(-std::abs(d.x) / 0.7f) * std::exp(-std::abs(d.y) / reach);
    const float edge = glm::smoothstep(size * 0.5f, size * 0.38f, std::max(std::abs(d.x), std::abs(d.y)));
    return glm::vec4(glm::mix(colour, glm::vec3(1.0f), core),
                     std::min(1.0f, (core + halo + spikes * 0.8f) * strength) * edge);
  });
}

// A soft round glow, white, fading to nothing at the picture's edge.
Image SoftDot(int size) {
  const float half = static_cast<float>(size) * 0.5f;
  return Paint(size, size, 2, [&](glm::vec2 p) {
    const float d = glm::length(p - half) / half;
    const float glow = std::exp(-d * d * 9.0f) + 0.25f * std::exp(-d * d * 2.5f);
    return glm::vec4(1.0f, 1.0f, 1.0f, glow * glm::smoothstep(1.0f, 0.8f, d));
  });
}

// [SECTION] Aurora (folder "default")

// The night sky over the hills: deep blue above, a faint violet and teal glow along the horizon,
// a scatter of dim stars. Backdrops are painted at the reference screen's size, so the dither
// that keeps their gradients smooth is never magnified into a pattern.
Image AuroraSky() {
  return Paint(1024, 768, 1, [](glm::vec2 screen) {
    const glm::vec2 p = screen * 0.5f;
    const float v = p.y / 384.0f;
    glm::vec3 sky = glm::mix(glm::vec3(0.006f, 0.010f, 0.035f), glm::vec3(0.030f, 0.040f, 0.100f), v * v);
    sky += glm::vec3(0.045f, 0.030f, 0.080f) * std::exp(-std::pow((v - 0.82f) / 0.16f, 2.0f));
    sky += glm::vec3(0.010f, 0.050f, 0.050f) * std::exp(-std::pow((v - 0.9f) / 0.08f, 2.0f));
    glm::vec3 tint(1.0f);
    const float star = Stars(p, {9.0f, 0.35f, 0.45f, 0.7f, 11, 0}, tint) * (1.0f - v);
    return Opaque(glm::mix(sky, tint, star), screen);
  });
}

// A curtain of the aurora (512 x 256): a wavy lower hem in green, rays rising from it and
// turning violet as they fade, soft at both ends so it can drift without showing an edge.
Image AuroraCurtain(int seed, glm::vec3 low, glm::vec3 high) {
  const float phase = LatticeHash(seed, 0, 3) * 6.28f;
  return Paint(512, 256, 2, [&](glm::vec2 p) {
    const float u = p.x / 512.0f, v = p.y / 256.0f;
    const float hem = 0.72f + 0.10f * std::sin(u * 7.5f + phase) + 0.05f * std::sin(u * 17.0f + phase * 2.0f) +
                      0.05f * (Fbm({u * 5.0f, 0.5f}, 3, seed) - 0.5f);
    const float rays = 0.35f + 0.65f * Fbm({u * 70.0f, v * 1.5f}, 3, seed + 40);
    float strength;
    if (v < hem) {
      strength = std::exp(-(hem - v) / 0.22f) * rays;
    } else {
      strength = std::exp(-std::pow((v - hem) / 0.045f, 2.0f)) * rays;
    }
    strength *= glm::smoothstep(0.0f, 0.22f, u) * glm::smoothstep(1.0f, 0.78f, u) * glm::smoothstep(0.0f, 0.2f, v);
    const glm::vec3 colour = glm::mix(low, high, glm::clamp((hem - v) / 0.45f, 0.0f, 1.0f));
    return glm::vec4(colour, std::min(1.0f, strength * 0.9f) + Dither(p));
  });
}

// Two ranges of hills against the sky (1024 x 256): the far one blue-grey in the haze, the near
// one almost black, its crest caught by the aurora's green light.
Image AuroraHills() {
  return Paint(1024, 256, 3, [](glm::vec2 p) {
    const float u = p.x / 1024.0f, v = p.y / 256.0f;
    const float far = 0.42f + 0.28f * Fbm({u * 5.0f, 1.0f}, 5, 21);
    const float near = 0.66f + 0.24f * Fbm({u * 8.0f, 2.0f}, 5, 33);
    if (v >= near) {
      const float crest = std::exp(-(v - near) * 256.0f / 2.5f);
      return glm::vec4(glm::vec3(0.010f, 0.014f, 0.026f) + glm::vec3(0.02f, 0.07f, 0.05f) * crest + Dither(p), 1.0f);
    }
    if (v >= far) {
      const float haze = glm::clamp((v - far) / 0.3f, 0.0f, 1.0f);
      return glm::vec4(glm::mix(glm::vec3(0.050f, 0.060f, 0.110f), glm::vec3(0.028f, 0.036f, 0.070f), haze) + Dither(p),
                       1.0f);
    }
    return glm::vec4(0.0f);
  });
}

// [SECTION] Deep space (folder "deepspace")

// The depth behind everything: near black, a faint band of the galaxy's dust across it.
Image SpaceBackdrop() {
  return Paint(1024, 768, 1, [](glm::vec2 screen) {
    const glm::vec2 p = screen * 0.5f;
    const glm::vec2 uv = p / glm::vec2(512.0f, 384.0f);
    glm::vec3 colour = glm::mix(glm::vec3(0.004f, 0.006f, 0.018f), glm::vec3(0.016f, 0.010f, 0.032f), uv.x * uv.y);
    const float across = (uv.y - 0.85f + uv.x * 0.7f) / 0.22f;
    const float band = std::exp(-across * across);
    const float dust = Fbm(uv * glm::vec2(6.0f, 4.5f), 6, 51);
    const float lanes = glm::smoothstep(0.45f, 0.7f, Fbm(uv * glm::vec2(9.0f, 7.0f), 5, 61));
    colour += glm::vec3(0.060f, 0.052f, 0.080f) * band * dust * (1.0f - 0.7f * lanes);
    glm::vec3 tint(1.0f);
    const float star = Stars(p, {6.0f, 0.3f, 0.4f, 0.5f, 71, 0}, tint) * (0.4f + band);
    return Opaque(glm::mix(colour, tint, std::min(star, 1.0f)), screen);
  });
}

// A layer of stars on nothing (1024 x 768), |field| laid out at half the screen's scale.
Image StarLayer(const StarField& field) {
  return Paint(1024, 768, 2, [&](glm::vec2 screen) {
    glm::vec3 tint(1.0f);
    const float star = Stars(screen * 0.5f, field, tint);
    return glm::vec4(tint, star);
  });
}

// One white star as a theme draws it alone, scaled and tinted per star: a Gaussian dot of
// theme_kit::kStarDotSigma texels.
Image StarDot() {
  constexpr float kHalf = static_cast<float>(theme_kit::kStarDotSize) * 0.5f;
  return Paint(theme_kit::kStarDotSize, theme_kit::kStarDotSize, 3, [](glm::vec2 p) {
    const glm::vec2 d = p - kHalf;
    const float sigma = theme_kit::kStarDotSigma;
    return glm::vec4(1.0f, 1.0f, 1.0f, std::exp(-glm::dot(d, d) / (2.0f * sigma * sigma)));
  });
}

// A cloud of glowing gas (512 x 512): two colours mixed by the noise, thick in the middle,
// torn and thin at its ragged rim, gone well before the picture's edge.
Image Nebula(int seed, glm::vec3 inner, glm::vec3 outer) {
  return Paint(512, 512, 1, [&](glm::vec2 p) {
    const glm::vec2 uv = p / 512.0f, d = uv - 0.5f;
    const float warp = Fbm(uv * 3.0f, 4, seed + 5);
    const float radius = glm::length(d * glm::vec2(1.0f, 1.35f)) + (warp - 0.5f) * 0.25f;
    const float shape = glm::smoothstep(0.46f, 0.08f, radius);
    const float density = Fbm(uv * 4.0f + warp * 1.5f, 6, seed);
    const float gas = glm::smoothstep(0.3f, 0.8f, density) * shape;
    const glm::vec3 colour = glm::mix(outer, inner, glm::smoothstep(0.35f, 0.75f, density * shape * 1.6f));
    const float rim = glm::smoothstep(0.5f, 0.45f, glm::length(d));
    return glm::vec4(colour, std::min(1.0f, gas * 0.85f) * rim + Dither(p));
  });
}

// An ice giant (256 x 256) lit from the upper right: soft cloud bands, a dark night side and a
// thin blue haze of atmosphere around the lit limb.
Image Planet() {
  return Paint(256, 256, 3, [](glm::vec2 p) {
    const glm::vec2 d = (p - 128.0f) / 100.0f;
    const float r = glm::length(d);
    const glm::vec3 light = glm::normalize(glm::vec3(0.75f, -0.45f, 0.5f));
    if (r >= 1.0f) {
      const float haze = std::exp(-(r - 1.0f) * 12.0f) * glm::smoothstep(1.28f, 1.0f, r);
      const float lit = glm::clamp(glm::dot(glm::normalize(glm::vec3(d, 0.0f)), light) + 0.35f, 0.0f, 1.0f);
      return glm::vec4(0.45f, 0.7f, 1.0f, haze * lit * 0.8f);
    }
    const glm::vec3 normal(d.x, d.y, std::sqrt(1.0f - r * r));
    const float latitude = d.y + 0.06f * (Fbm({d.x * 3.0f, d.y * 18.0f}, 4, 81) - 0.5f);
    const float bands = Fbm({latitude * 9.0f, 0.5f}, 3, 91);
    const glm::vec3 surface = glm::mix(glm::vec3(0.22f, 0.30f, 0.55f), glm::vec3(0.52f, 0.62f, 0.80f), bands);
    const float diffuse = glm::smoothstep(-0.15f, 0.6f, glm::dot(normal, light));
    const float limb = std::pow(1.0f - normal.z, 3.0f) * 0.5f;
    const glm::vec3 colour = surface * (0.03f + 0.9f * diffuse) + glm::vec3(0.25f, 0.45f, 0.8f) * limb * diffuse;
    return glm::vec4(colour, std::min(1.0f, (1.0f - r) * 100.0f));
  });
}

// A comet's streak (128 x 32): a bright head at the right, its tail widening and fading left.
Image Comet() {
  return Paint(128, 32, 3, [](glm::vec2 p) {
    const glm::vec2 head(112.0f, 16.0f);
    const float behind = std::max(0.0f, head.x - p.x);
    const float width = 1.2f + behind * 0.05f;
    const float tail = std::exp(-std::pow((p.y - head.y) / width, 2.0f)) * std::pow(1.0f - behind / 112.0f, 2.0f);
    const float glow = std::exp(-glm::dot(p - head, p - head) / 8.0f);
    const float fade = glm::smoothstep(127.0f, 118.0f, p.x) * glm::smoothstep(0.0f, 6.0f, p.x);
    return glm::vec4(glm::mix(glm::vec3(0.6f, 0.8f, 1.0f), glm::vec3(1.0f), glow),
                     std::min(1.0f, tail * 0.7f + glow) * fade);
  });
}

// [SECTION] Ocean (folder "ocean")

// Deep water (1024 x 768): green-blue light from the surface above, sinking to dark navy.
Image OceanWater() {
  return Paint(1024, 768, 1, [](glm::vec2 p) {
    const glm::vec2 uv = p / glm::vec2(1024.0f, 768.0f);
    glm::vec3 colour = glm::mix(glm::vec3(0.035f, 0.150f, 0.200f), glm::vec3(0.012f, 0.050f, 0.095f),
                                glm::smoothstep(0.0f, 0.6f, uv.y));
    colour = glm::mix(colour, glm::vec3(0.004f, 0.016f, 0.040f), glm::smoothstep(0.5f, 1.0f, uv.y));
    const float glow = std::exp(-std::pow((uv.x - 0.45f) / 0.35f, 2.0f) - std::pow(uv.y / 0.35f, 2.0f));
    colour += glm::vec3(0.04f, 0.10f, 0.10f) * glow;
    return Opaque(colour, p);
  });
}

// A shaft of sunlight (64 x 512) falling from its top, widening and fading as it goes down.
Image LightShaft() {
  // The beam is painted on a 128-texel-wide sheet; only its middle half holds any light, and
  // that is all the picture keeps, so the theme draws no empty texels beside it.
  return Paint(64, 512, 1, [](glm::vec2 p) {
    const float u = 0.25f + p.x / 128.0f, v = p.y / 512.0f;
    const float width = 0.13f + 0.17f * v;
    const float across = std::exp(-std::pow((u - 0.5f) / width, 2.0f) * 2.2f);
    const float along = std::pow(1.0f - v, 1.6f) * glm::smoothstep(0.0f, 0.06f, v);
    const float streaks = 0.7f + 0.3f * Fbm({u * 14.0f, v * 1.2f}, 3, 101);
    return glm::vec4(0.62f, 0.92f, 0.95f, across * along * streaks * 0.55f + Dither(p));
  });
}

// The sunlit surface seen from below (512 x 128), a net of rippling bright lines that fades
// downward; it repeats along x so it can drift.
Image SurfaceRipples() {
  return Paint(512, 128, 2, [](glm::vec2 p) {
    const glm::vec2 uv = p / glm::vec2(512.0f, 128.0f);
    const float n = Fbm({uv.x * 8.0f, uv.y * 3.0f}, 4, 111, 8);
    const float lines = std::pow(1.0f - std::abs(n - 0.5f) * 2.0f, 6.0f);
    const float fade = std::pow(1.0f - uv.y, 2.0f);
    return glm::vec4(0.7f, 0.95f, 1.0f, std::min(1.0f, (lines * 0.55f + 0.12f) * fade) + Dither(p));
  });
}

// The sea floor (1024 x 256): dark rocks in two ranks, their tops touched by the light from above.
Image Seabed() {
  return Paint(1024, 256, 3, [](glm::vec2 p) {
    const float u = p.x / 1024.0f, v = p.y / 256.0f;
    const float back = 0.48f + 0.25f * Fbm({u * 7.0f, 3.0f}, 5, 121);
    const float front = 0.68f + 0.22f * Fbm({u * 11.0f, 4.0f}, 5, 131);
    if (v >= front) {
      const float top = std::exp(-(v - front) * 256.0f / 5.0f);
      return glm::vec4(glm::vec3(0.006f, 0.020f, 0.032f) + glm::vec3(0.03f, 0.08f, 0.08f) * top + Dither(p), 1.0f);
    }
    if (v >= back) {
      const float top = std::exp(-(v - back) * 256.0f / 8.0f);
      return glm::vec4(glm::vec3(0.014f, 0.045f, 0.070f) + glm::vec3(0.02f, 0.06f, 0.06f) * top + Dither(p), 1.0f);
    }
    return glm::vec4(0.0f);
  });
}

// A strand of kelp swaying: eight frames of 64 x 256 side by side, from leaning left to leaning
// right, its blades alternating along the stem.
Image KelpSheet() {
  return Paint(512, 256, 3, [](glm::vec2 p) {
    const int frame = static_cast<int>(p.x / 64.0f);
    const float sway = static_cast<float>(frame) / 7.0f * 2.0f - 1.0f;
    const float x = std::fmod(p.x, 64.0f), height = 1.0f - p.y / 256.0f;
    const float bend = sway * 14.0f * std::pow(height, 1.6f) + 3.0f * std::sin(height * 9.0f + sway);
    const float across = x - (32.0f + bend);
    const float stem = 2.6f * (1.0f - 0.6f * height);
    float inside = stem - std::abs(across);
    // blades: leaf shapes leaning out from the stem every 22 pixels, left and right in turn
    const float along = height * 256.0f / 22.0f;
    const float index = std::floor(along), t = along - index;
    const float side = std::fmod(index, 2.0f) < 1.0f ? -1.0f : 1.0f;
    const float blade_width = 6.0f * std::sin(t * kPi) * (1.0f - 0.5f * height);
    const float reach = across * side - t * 13.0f;
    if (height > 0.1f) inside = std::max(inside, blade_width - std::abs(reach));
    const float alpha = glm::clamp(inside, 0.0f, 1.0f) * glm::smoothstep(1.0f, 0.96f, height);
    const glm::vec3 colour = glm::mix(glm::vec3(0.03f, 0.09f, 0.06f), glm::vec3(0.10f, 0.22f, 0.12f), height);
    return glm::vec4(colour, alpha);
  });
}

// An air bubble (32 x 32): a thin bright rim, a clear middle and a glint at its upper left.
Image Bubble() {
  return Paint(32, 32, 3, [](glm::vec2 p) {
    const glm::vec2 d = p - 16.0f;
    const float r = glm::length(d);
    const float rim = std::exp(-std::pow((r - 12.0f) / 1.4f, 2.0f)) * 0.85f;
    const float inside = r < 12.0f ? 0.10f + 0.15f * std::pow(r / 12.0f, 3.0f) : 0.0f;
    const float glint = std::exp(-glm::dot(d + glm::vec2(5.0f, 5.0f), d + glm::vec2(5.0f, 5.0f)) / 5.0f);
    return glm::vec4(0.8f, 0.96f, 1.0f, std::min(1.0f, rim + inside + glint));
  });
}

// A fish seen from the side, swimming left: four frames of 128 x 64 in two columns, its tail
// beating from one side to the other.
Image FishSheet() {
  return Paint(256, 128, 3, [](glm::vec2 p) {
    const int frame = static_cast<int>(p.x / 128.0f) + 2 * static_cast<int>(p.y / 64.0f);
    const float beat = std::sin(static_cast<float>(frame) / 4.0f * 2.0f * kPi) * 0.4f;
    const glm::vec2 q = glm::mod(p, glm::vec2(128.0f, 64.0f));
    const glm::vec2 body = (q - glm::vec2(60.0f, 32.0f)) / glm::vec2(44.0f, 13.0f);
    float inside = (1.0f - glm::length(body)) * 12.0f;
    // the tail: a fan behind the body, turned about the root by the beat
    const glm::vec2 root(98.0f, 32.0f);
    const glm::vec2 r = q - root;
    const glm::vec2 turned(r.x * std::cos(beat) + r.y * std::sin(beat), -r.x * std::sin(beat) + r.y * std::cos(beat));
    if (turned.x > 0.0f) {
      const float fan = turned.x * 0.55f + 3.0f - std::abs(turned.y);
      inside = std::max(inside, std::min(fan, 24.0f - turned.x));
    }
    // the dorsal fin, leaning back over the body
    const glm::vec2 fin = q - glm::vec2(58.0f, 21.0f);
    if (fin.y < 0.0f && fin.y > -11.0f)
      inside = std::max(inside, (11.0f + fin.y) * 0.7f - std::abs(fin.x + fin.y * 0.9f));
    const float alpha = glm::clamp(inside, 0.0f, 1.0f);
    const float shade = glm::clamp(0.5f - body.y * 0.5f, 0.0f, 1.0f);
    return glm::vec4(glm::mix(glm::vec3(0.02f, 0.06f, 0.08f), glm::vec3(0.07f, 0.16f, 0.19f), shade), alpha);
  });
}

// [SECTION] Logos and the list

// |layer| laid over |base|, scaled to fill the rectangle from |low| to |high| (in base pixels).
void Lay(Image& base, const Image& layer, glm::vec2 low, glm::vec2 high, float opacity = 1.0f) {
  const int w = std::max(1, static_cast<int>(high.x - low.x)), h = std::max(1, static_cast<int>(high.y - low.y));
  const Image scaled = platform::image::Resize(layer, w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int bx = static_cast<int>(low.x) + x, by = static_cast<int>(low.y) + y;
      if (bx < 0 || by < 0 || bx >= base.width || by >= base.height) continue;
      const uint8_t* o = scaled.Pixel(x, y);
      uint8_t* u = &base.rgba[(static_cast<size_t>(by) * base.width + bx) * 4];
      const glm::vec4 over = glm::vec4(o[0], o[1], o[2], static_cast<float>(o[3]) * opacity) / 255.0f;
      const glm::vec4 mixed = Over(over, glm::vec4(u[0], u[1], u[2], u[3]) / 255.0f) * 255.0f + 0.5f;
      for (int c = 0; c < 4; ++c)
        u[c] = static_cast<uint8_t>(std::clamp(mixed[c], 0.0f, 255.0f));
    }
  }
}

// The |width| x |height| part of |image| from (|x|, |y|): one frame of a sheet.
Image Crop(const Image& image, int x, int y, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  for (int row = 0; row < height; ++row) {
    const uint8_t* from = image.Pixel(x, y + row);
    out.rgba.insert(out.rgba.end(), from, from + static_cast<size_t>(width) * 4);
  }
  return out;
}

// A picture of a theme's world for the menu (256 x 128): its backdrop with |layers| laid on,
// cut to a rounded card with a thin light edge.
Image Logo(const Image& backdrop, const std::vector<std::pair<const Image*, glm::vec4>>& layers) {
  Image logo = platform::image::Resize(backdrop, 256, 128);
  for (const auto& [layer, box] : layers)
    Lay(logo, *layer, {box.x, box.y}, {box.z, box.w});
  const Image card = Paint(256, 128, 3, [](glm::vec2 p) {
    const float depth = RoundedBoxDepth(p, {1.0f, 1.0f}, {255.0f, 127.0f}, 14.0f);
    const float edge = std::exp(-std::pow((depth - 1.5f) / 1.0f, 2.0f));
    return glm::vec4(0.75f, 0.85f, 1.0f, glm::clamp(depth, 0.0f, 1.0f) * edge * 0.6f);
  });
  const Image mask = Paint(256, 128, 3, [](glm::vec2 p) {
    return glm::vec4(1.0f, 1.0f, 1.0f,
                     glm::clamp(RoundedBoxDepth(p, {1.0f, 1.0f}, {255.0f, 127.0f}, 14.0f), 0.0f, 1.0f));
  });
  Lay(logo, card, {0.0f, 0.0f}, {256.0f, 128.0f});
  for (size_t i = 3; i < logo.rgba.size(); i += 4)
    logo.rgba[i] = static_cast<uint8_t>(logo.rgba[i] * mask.rgba[i] / 255);
  return logo;
}

}  // namespace

std::vector<ThemePicture> PaintThemePictures() {
  std::vector<ThemePicture> out;
  const auto add = [&](const char* folder, const char* file, Image image) {
    out.push_back({folder, file, std::move(image)});
  };

  const Image sky = AuroraSky(), hills = AuroraHills();
  const Image curtain_a = AuroraCurtain(1, {0.25f, 1.0f, 0.55f}, {0.55f, 0.30f, 1.0f});
  const Image curtain_b = AuroraCurtain(2, {0.20f, 0.85f, 0.80f}, {0.75f, 0.35f, 0.85f});
  add("default", "sky.png", sky);
  add("default", "aurora_a.png", curtain_a);
  add("default", "aurora_b.png", curtain_b);
  add("default", "hills.png", hills);
  add("default", "mote.png", SoftDot(32));
  add("default", "twinkle.png", TwinkleSheet(32, {0.8f, 0.9f, 1.0f}));
  add("default", "logo.png",
      Logo(sky, {{&curtain_a, {-20, 0, 236, 80}}, {&curtain_b, {60, 10, 300, 86}}, {&hills, {0, 72, 256, 128}}}));

  const Image space = SpaceBackdrop(), planet = Planet();
  const Image nebula_a = Nebula(141, {0.95f, 0.45f, 0.80f}, {0.35f, 0.20f, 0.75f});
  const Image nebula_b = Nebula(151, {0.45f, 0.85f, 0.95f}, {0.15f, 0.30f, 0.70f});
  const Image far = StarLayer({14.0f, 0.55f, 0.55f, 0.75f, 161, 512});
  add("deepspace", "space.png", space);
  add("deepspace", "stars_far.png", far);
  add("deepspace", "star_dot.png", StarDot());
  add("deepspace", "nebula_a.png", nebula_a);
  add("deepspace", "nebula_b.png", nebula_b);
  add("deepspace", "planet.png", planet);
  add("deepspace", "comet.png", Comet());
  add("deepspace", "twinkle.png", TwinkleSheet(32, {0.7f, 0.8f, 1.0f}));
  add("deepspace", "logo.png",
      Logo(space, {{&nebula_a, {-30, -50, 150, 130}},
                   {&nebula_b, {120, -20, 280, 140}},
                   {&far, {0, 0, 256, 192}},
                   {&planet, {150, 40, 230, 120}}}));

  const Image water = OceanWater(), shaft = LightShaft(), seabed = Seabed(), surface = SurfaceRipples();
  const Image kelp = KelpSheet(), bubble = Bubble(), fish = FishSheet();
  const Image strand = Crop(kelp, 192, 0, 64, 256), swimmer = Crop(fish, 0, 0, 128, 64);
  add("ocean", "water.png", water);
  add("ocean", "shaft.png", shaft);
  add("ocean", "surface.png", surface);
  add("ocean", "seabed.png", seabed);
  add("ocean", "kelp.png", kelp);
  add("ocean", "bubble.png", bubble);
  add("ocean", "fish.png", fish);
  add("ocean", "logo.png",
      Logo(water, {{&surface, {0, 0, 256, 40}},
                   {&shaft, {50, 0, 70, 120}},
                   {&shaft, {132.5f, 0, 157.5f, 128}},
                   {&swimmer, {150, 44, 198, 68}},
                   {&seabed, {0, 70, 256, 128}},
                   {&strand, {8, 56, 30, 132}},
                   {&strand, {222, 48, 248, 132}},
                   {&bubble, {36, 70, 44, 78}},
                   {&bubble, {40, 52, 46, 58}},
                   {&bubble, {34, 34, 40, 40}}}));
  return out;
}
