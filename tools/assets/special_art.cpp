#include "special_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "paint.h"

using platform::image::Image;

Image PaintFireParticle() {
  return Paint(64, [](float u, float v) {
    const float r = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2);
    const float glow = std::pow(1 - r, 1.6f);
    const float core = std::pow(std::max(0.0f, 1 - r * 3.0f), 1.5f);
    return glm::vec4(1.0f, 0.75f + 0.25f * core, 0.4f + 0.6f * core, glow);
  });
}

Image PaintSpark(int frame) {
  constexpr int kSize = 64;
  constexpr int kRays = 6;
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
      const float off = std::abs(std::remainder(a - ray_angle, 2 * kPi));
      const float width = 0.05f + 0.1f * std::max(0.0f, 1 - r / length);
      if (r < length) rays = std::max(rays, std::max(0.0f, 1 - off / width) * (1 - r / length));
    }
    const float core = std::pow(std::max(0.0f, 1 - r * 2.2f), 2.0f);
    const float halo = std::pow(std::max(0.0f, 1 - r), 3.0f) * 0.5f;
    const float light = std::min(1.0f, core + rays + halo);
    const glm::vec3 colour = glm::mix(glm::vec3(1.0f, 0.55f, 0.15f), glm::vec3(1.0f, 1.0f, 0.9f), core + rays * 0.5f);
    return glm::vec4(glm::clamp(colour, 0.0f, 1.0f) * light, 1.0f);
  });
}

std::string BmpFile(const Image& image) {
  const int row = (image.width * 3 + 3) & ~3;
  const uint32_t pixels = static_cast<uint32_t>(row * image.height);
  std::string out;
  const auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  out += "BM";
  put(54 + pixels, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(image.width), 4);
  put(static_cast<uint32_t>(image.height), 4);  // rows bottom first
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(pixels, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.Pixel(x, y);
      out.push_back(static_cast<char>(p[2]));
      out.push_back(static_cast<char>(p[1]));
      out.push_back(static_cast<char>(p[0]));
    }
    out.append(static_cast<size_t>(row - image.width * 3), '\0');
  }
  return out;
}
