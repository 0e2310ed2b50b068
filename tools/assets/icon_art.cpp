#include "icon_art.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "paint.h"

using platform::image::Image;

// A cube of eight blocks seen from a corner, each block in one of the field's colours with a
// bevelled rim and dark grooves between the blocks, lit from the upper left; transparent around
// the cube.
platform::image::Image PaintGameIcon(int size) {
  constexpr int kSamples = 4;
  constexpr float kGroove = 0.07f, kBevel = 0.16f;  // in a block face's width
  // The cube's axes on the screen, in pixels: a (down right), b (down left), c (up).
  const float edge = static_cast<float>(size) * 0.45f;
  const glm::vec2 centre(static_cast<float>(size) * 0.5f);
  const glm::vec2 ea(0.8660254f * edge, 0.5f * edge), eb(-0.8660254f * edge, 0.5f * edge), ec(0, -edge);
  const glm::vec3 red(0.93f, 0.16f, 0.12f), green(0.2f, 0.85f, 0.25f), yellow(1.0f, 0.82f, 0.1f),
      blue(0.14f, 0.38f, 1.0f), cyan(0.1f, 0.78f, 0.85f), magenta(0.85f, 0.2f, 0.8f);
  // The three faces in sight: the top (c = 1), the left (b = 1) and the right (a = 1). Each is
  // spanned on the screen by |first| and |second| from |corner|, which in space are |u| and |v|
  // (space x = a, y = c, z = b); it shows 2 x 2 blocks, listed row by row of (first, second), so
  // that a block seen on two faces has one colour on both.
  struct Face {
    glm::vec2 corner, first, second;
    glm::vec3 u, v, normal;
    glm::vec3 blocks[4];
  };
  const Face faces[3] = {
      {ec, ea, eb, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {red, cyan, green, yellow}},
      {eb, ea, ec, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {magenta, blue, green, yellow}},
      {ea, eb, ec, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {red, blue, cyan, yellow}},
  };
  const glm::vec3 light = glm::normalize(glm::vec3(0.3f, 1.0f, 0.6f));
  const glm::vec3 half = glm::normalize(light + glm::normalize(glm::vec3(1.0f)));
  const auto shade = [&](glm::vec2 p, glm::vec3& color) {
    for (const Face& face : faces) {
      const glm::vec2 at = glm::inverse(glm::mat2(face.first, face.second)) * (p - face.corner);
      if (at.x < 0 || at.x > 1 || at.y < 0 || at.y > 1) continue;
      const glm::vec2 cell = glm::min(glm::floor(at * 2.0f), glm::vec2(1.0f));
      const glm::vec2 t = at * 2.0f - cell;  // within the block's face
      const float rim = std::min({t.x, 1 - t.x, t.y, 1 - t.y});
      if (rim < kGroove) {
        color = glm::vec3(0.05f, 0.05f, 0.07f);
        return true;
      }
      // The bevel tilts the face towards its nearest edge.
      glm::vec2 inward(0.0f, -1.0f);
      if (rim == t.x)
        inward = {1, 0};
      else if (rim == 1 - t.x)
        inward = {-1, 0};
      else if (rim == t.y)
        inward = {0, 1};
      const float slope = rim < kGroove + kBevel ? std::cos((rim - kGroove) / kBevel * kPi / 2) * 1.6f : 0.0f;
      const glm::vec3 normal = glm::normalize(face.normal - (face.u * inward.x + face.v * inward.y) * slope);
      const float diffuse = std::max(0.0f, glm::dot(normal, light));
      const float specular = std::pow(std::max(0.0f, glm::dot(normal, half)), 40.0f);
      color = face.blocks[static_cast<int>(cell.y) * 2 + static_cast<int>(cell.x)] * (0.3f + 0.8f * diffuse) +
              glm::vec3(specular * 0.55f);
      return true;
    }
    return false;
  };
  return Paint(size, size, kSamples, [&](glm::vec2 p) {
    glm::vec3 color;
    return shade(p - centre, color) ? glm::vec4(glm::clamp(color, 0.0f, 1.0f), 1.0f) : glm::vec4(0.0f);
  });
}

// A sheet of paper with its top right corner folded over and the game's cube on it: the icon of
// a theme archive in a file manager.
platform::image::Image PaintThemeFileIcon(int size) {
  const float s = static_cast<float>(size);
  const glm::vec2 low(0.14f * s, 0.04f * s), high(0.86f * s, 0.96f * s);
  const float fold = 0.24f * s;
  const Image cube = PaintGameIcon(static_cast<int>(std::lround(0.66f * s)));
  const glm::vec2 cube_at(0.5f * s - 0.5f * static_cast<float>(cube.width),
                          0.6f * s - 0.5f * static_cast<float>(cube.height));
  return Paint(size, size, 4, [&](glm::vec2 p) {
    // Beyond the fold's diagonal the corner is gone; below it lies the folded-over flap.
    const glm::vec2 from_corner(high.x - p.x, p.y - low.y);
    const bool in_corner = from_corner.x < fold && from_corner.y < fold;
    if (in_corner && from_corner.x + from_corner.y < fold) return glm::vec4(0.0f);
    const float depth = RoundedBoxDepth(p, low, high, 0.04f * s);
    if (depth <= 0) return glm::vec4(0.0f);
    const float edge = std::max(1.0f, s / 48);
    glm::vec4 paper(0.96f, 0.96f, 0.98f, std::min(1.0f, depth));
    if (depth < edge || (in_corner && std::abs(from_corner.x + from_corner.y - fold) < edge))
      paper = {0.35f, 0.37f, 0.42f, paper.a};
    else if (in_corner)
      paper = {0.8f, 0.82f, 0.87f, paper.a};
    const glm::ivec2 texel = glm::ivec2(glm::floor(p - cube_at));
    if (texel.x < 0 || texel.y < 0 || texel.x >= cube.width || texel.y >= cube.height) return paper;
    const uint8_t* c = cube.Pixel(texel.x, texel.y);
    return Over(glm::vec4(c[0], c[1], c[2], c[3]) / 255.0f, paper);
  });
}
