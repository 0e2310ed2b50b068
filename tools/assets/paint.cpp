/*
 * Paint samples a shade function over a grid of points inside each pixel and averages them into
 * 8-bit RGBA rows, top row first. Dds writes a DDS header and then, for each face, its pixels and
 * every halved level beneath them. The shape helpers return straight-alpha colours that shade
 * functions stack with Over, each new layer laid on what came before.
 */
#include "paint.h"

#include <algorithm>
#include <cstdint>

using platform::image::Image;

Image Paint(int width, int height, int samples, const std::function<glm::vec4(glm::vec2)>& shade) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.reserve(static_cast<size_t>(width) * height * 4);
  const float step = 1.0f / static_cast<float>(samples);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      glm::vec3 colour(0.0f), plain(0.0f);
      float alpha = 0.0f;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // Sample points sit at (s + 0.5) / samples inside the pixel; with 4 samples the offsets
          // are 0.125, 0.375, 0.625 and 0.875.
          const glm::vec4 c = glm::clamp(shade({static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step,
                                                static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step}),
                                         0.0f, 1.0f);
          colour += glm::vec3(c) * c.a;
          plain += glm::vec3(c);
          alpha += c.a;
        }
      }
      const bool weigh = samples > 1 && alpha > 0;  // one sample's colour stands as it is
      // Example with two samples, opaque red and fully transparent black: colour / alpha stays
      // pure red while alpha comes out at half. Adding 0.5 rounds to nearest when casting, since
      // clamping keeps every value in 0..255.5.
      const glm::vec3 rgb = (weigh ? colour / alpha : plain * step * step) * 255.0f + 0.5f;
      const float a = alpha * step * step * 255.0f + 0.5f;
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(rgb.r), static_cast<uint8_t>(rgb.g),
                                           static_cast<uint8_t>(rgb.b), static_cast<uint8_t>(a)});
    }
  }
  return image;
}

Image Paint(int size, const std::function<glm::vec4(float, float)>& shade) {
  const float edge = static_cast<float>(size);
  // With one sample per pixel, pixel x is shaded at (x + 0.5) / size, so u and v never quite reach
  // 0 or 1.
  return Paint(size, size, 1, [&](glm::vec2 p) { return shade(p.x / edge, p.y / edge); });
}

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string Dds(const std::vector<Image>& faces) {
  const bool cube = faces.size() == 6;
  const int width = faces.front().width, height = faces.front().height;
  int levels = 0;
  // The count includes the 1-pixel level; for example, 512 gives 10 levels (512, 256, ..., 1).
  for (int e = std::max(width, height); e > 0; e /= 2)
    ++levels;
  std::string out = "DDS ";
  // size, flags (caps, height, width, pitch, pixel format, mip count), height, width, pitch,
  // depth, mip count, then eleven reserved words
  const uint32_t header[18] = {124,
                               0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x8,
                               static_cast<uint32_t>(height),
                               static_cast<uint32_t>(width),
                               static_cast<uint32_t>(width * 4),
                               0,
                               static_cast<uint32_t>(levels)};
  // Seven words are listed and aggregate initialisation zeroes the other eleven. Those 18 words,
  // the 8-word pixel format and the 5 caps words make 124 bytes, matching the size field.
  for (uint32_t value : header)
    Put32(out, value);
  // pixel format: size, RGB + alpha, no four-cc, 32 bits, masks R, G, B, A
  for (uint32_t value : {32u, 0x41u, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
    Put32(out, value);
  // caps: complex, mip map, texture; caps 2: a cube map with all six faces
  for (uint32_t value : {0x1000u | 0x8u | 0x400000u, cube ? 0x200u | 0xFC00u : 0u, 0u, 0u, 0u})
    Put32(out, value);
  // Taken by value, so halving replaces a copy and leaves |faces| untouched. Each face writes all
  // its levels before the next face starts.
  for (Image level : faces) {
    for (int n = 0; n < levels; ++n) {
      for (size_t i = 0; i < level.rgba.size(); i += 4) {
        // The bytes are written as B, G, R, A so that they match the masks above, where blue is
        // the lowest byte.
        out += static_cast<char>(level.rgba[i + 2]);
        out += static_cast<char>(level.rgba[i + 1]);
        out += static_cast<char>(level.rgba[i]);
        out += static_cast<char>(level.rgba[i + 3]);
      }
      if (n + 1 < levels) level = platform::image::HalveBox(level);
    }
  }
  return out;
}

float RoundedBoxDepth(glm::vec2 p, glm::vec2 low, glm::vec2 high, float radius) {
  const glm::vec2 centre = (low + high) * 0.5f, half = (high - low) * 0.5f - radius;
  const glm::vec2 d = glm::abs(p - centre) - half;
  // This is the signed distance to the box shrunk by |radius|. For a 10 x 10 box with radius 2,
  // its centre gives half 3 and outside -3, so depth is 5, the distance to the nearest side.
  const float outside = glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f);
  return radius - outside;
}

glm::vec4 Over(const glm::vec4& over, const glm::vec4& under) {
  const float alpha = over.a + under.a * (1 - over.a);
  // Two transparent layers return clear at once rather than dividing by zero.
  if (alpha <= 0) return glm::vec4(0.0f);
  const glm::vec3 rgb = (glm::vec3(over) * over.a + glm::vec3(under) * under.a * (1 - over.a)) / alpha;
  return {rgb, alpha};
}

glm::vec4 Glow(glm::vec2 p, glm::vec2 centre, float radius, glm::vec3 colour, float strength) {
  // The falloff is quadratic: halfway to |radius| the alpha is a quarter of |strength|.
  const float t = std::max(0.0f, 1 - glm::length(p - centre) / radius);
  return {colour, t * t * strength};
}

glm::vec4 Block(glm::vec2 p, glm::vec2 low, float size, glm::vec3 colour) {
  const float depth = RoundedBoxDepth(p, low, low + size, size * 0.12f);
  if (depth <= 0) return glm::vec4(0.0f);
  const glm::vec2 t = (p - low) / size;
  const float bevel = size * 0.16f;
  float light = 0.85f;
  if (depth < bevel) {
    // The rim's four slopes.
    const float left = t.x, right = 1 - t.x, top = t.y, bottom = 1 - t.y;
    const float nearest = std::min({left, right, top, bottom});
    // The nearest side decides the slope's light: left and top slopes are lit, right and bottom
    // ones shaded.
    light = nearest == left || nearest == top ? 1.25f : 0.45f;
  }
  // The sheen spot is centred at (0.32, 0.3) of the block and fades out about 0.42 of its size
  // away.
  const float sheen = std::max(0.0f, 1 - glm::length(t - glm::vec2(0.32f, 0.3f)) * 2.4f);
  return {colour * light + glm::vec3(sheen * 0.35f), std::min(depth, 1.0f)};
}
