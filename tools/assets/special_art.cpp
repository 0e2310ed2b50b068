/*
 * Paints two glow textures through Paint: a still fire particle and one frame of a rotating fuse
 * spark. Both measure distance r from the picture's centre, scaled so that r is 1 at the inscribed
 * circle's edge, and build brightness from falloff curves of r.
 */
#include "special_art.h"

#include <algorithm>
#include <cmath>

#include "paint.h"

using platform::image::Image;

Image PaintFireParticle() {
  return Paint(64, [](float u, float v) {
    // Clamping r to 1 makes the glow exactly 0 on and beyond the circle; the white core only
    // exists where r < 1/3.
    const float r = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2);
    const float glow = std::pow(1 - r, 1.6f);
    const float core = std::pow(std::max(0.0f, 1 - r * 3.0f), 1.5f);
    return glm::vec4(1.0f, 0.75f + 0.25f * core, 0.4f + 0.6f * core, glow);
  });
}

Image PaintFuseSpark(int frame) {
  constexpr int kSize = 64;
  constexpr int kRays = 6;
  // The rays rotate 0.37 radians further each frame.
  const float turn = static_cast<float>(frame) * 0.37f;
  return Paint(kSize, kSize, 3, [&](glm::vec2 p) {
    const glm::vec2 d = p / static_cast<float>(kSize) - 0.5f;
    const float r = glm::length(d) * 2.0f;
    const float a = std::atan2(d.y, d.x) + turn;
    float rays = 0.0f;
    for (int k = 0; k < kRays; ++k) {
      // Each ray has its own length, changing from frame to frame as a sparkler's do.
      const float length = 0.55f + 0.4f * std::abs(std::sin(static_cast<float>(frame * 7 + k * 13) * 0.9f));
      const float ray_angle = static_cast<float>(k) * 2 * kPi / kRays;
      // std::remainder wraps the difference into -pi..pi, so a ray near atan2's seam still gets a
      // small angular distance.
      const float off = std::abs(std::remainder(a - ray_angle, 2 * kPi));
      const float width = 0.05f + 0.1f * std::max(0.0f, 1 - r / length);
      // max keeps the strongest ray instead of summing, so crossing rays do not brighten.
      if (r < length) rays = std::max(rays, std::max(0.0f, 1 - off / width) * (1 - r / length));
    }
    const float core = std::pow(std::max(0.0f, 1 - r * 2.2f), 2.0f);
    const float halo = std::pow(std::max(0.0f, 1 - r), 3.0f) * 0.5f;
    const float light = std::min(1.0f, core + rays + halo);
    const glm::vec3 colour = glm::mix(glm::vec3(1.0f, 0.55f, 0.15f), glm::vec3(1.0f, 1.0f, 0.9f), core + rays * 0.5f);
    // Alpha is always 1; brightness lives only in the colour, which is black wherever nothing
    // glows.
    return glm::vec4(glm::clamp(colour, 0.0f, 1.0f) * light, 1.0f);
  });
}
