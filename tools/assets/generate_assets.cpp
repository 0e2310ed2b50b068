// Writes the game's generated meshes, textures and window icon into <game data folder>/meshes,
// /textures and /icons, the launcher's logo into /launcher and tell's icons into /tell: the blocks and the well frame
// among the meshes; the game font, the statistics panel's pictures, the pointer, the loading screen and the in-game
// menu's pictures among the textures. Everything is computed from fixed numbers and the given outline font, so the
// bytes are the same on every run.
//
//   cubrix_assets <data folder> <outline font file>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frame_meshes.h"
#include "game_font.h"
#include "launcher_art.h"
#include "menu_art.h"
#include "mesh_file.h"
#include "paint.h"
#include "panel_art.h"
#include "platform/image/image.h"
#include "special_art.h"
#include "special_meshes.h"

namespace fs = std::filesystem;
using platform::image::Image;

namespace {

// ---- meshes

// A block as the field draws it: the field scales it by 0.1 and packs cells 0.96 apart, so the
// mesh spans 9.6 units minus a hair, its edges and corners rounded with radius kBlockRadius.
constexpr float kBlockHalf = 4.75f;
constexpr float kBlockRadius = 1.1f;

MeshOut RoundedBlock(int bands) {
  return RoundedBox(glm::vec3(kBlockHalf), bands > 0 ? kBlockRadius : 0.0f, bands);
}

// ---- textures

// Smooth value noise on a wrapping lattice of |cells| per side, from a fixed integer hash.
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float u, float v, int cells, int seed) {
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const auto at = [&](int i, int j) {
    return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

float Fractal(float u, float v, int cells, int octaves, int seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o, cells *= 2, weight *= 0.5f) {
    sum += Noise(u, v, cells, seed + o) * weight;
    total += weight;
  }
  return sum / total;
}

// The relief of a block face (0 low .. 1 high): a raised panel with a chamfered rim, a groove
// around it, four rivets in the corners and a fine hammered grain.
float Relief(float u, float v) {
  const float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  float height = 0.55f;
  if (edge < 0.06f)
    height = 0.75f;  // the rim
  else if (edge < 0.09f)
    height = 0.75f - (edge - 0.06f) / 0.03f * 0.55f;  // the rim's inner slope
  else if (edge < 0.12f)
    height = 0.2f;  // the groove
  else if (edge < 0.16f)
    height = 0.2f + (edge - 0.12f) / 0.04f * 0.35f;  // rising to the panel
  for (float cu : {0.2f, 0.8f}) {
    for (float cv : {0.2f, 0.8f}) {
      const float d = std::hypot(u - cu, v - cv) / 0.035f;
      if (d < 1) height = std::max(height, 0.55f + 0.4f * std::sqrt(1 - d * d));
    }
  }
  return std::clamp(height + (Fractal(u, v, 16, 4, 7) - 0.5f) * 0.12f, 0.0f, 1.0f);
}

Image BlockDiffuse() {
  return Paint(256, [](float u, float v) {
    const float relief = Relief(u, v);
    const float streaks = Fractal(u * 0.25f, v, 32, 3, 21);  // brushed along u
    const float grime = Fractal(u, v, 4, 3, 42);
    float light = 0.62f + relief * 0.3f + (streaks - 0.5f) * 0.18f - std::max(0.0f, grime - 0.6f) * 0.5f;
    if (relief < 0.3f) light *= 0.55f;  // dirt in the groove
    return glm::vec4(light, light * 0.98f, light * 0.95f, 1.0f);
  });
}

Image BlockBump() {
  return Paint(256, [](float u, float v) {
    const float h = Relief(u, v);
    return glm::vec4(h, h, h, 1.0f);
  });
}

// An outdoor environment: sky fading from a pale horizon to deep blue, a warm sun, a dark ground
// with a bright horizon line; enough contrast that glossy blocks show it.
glm::vec3 Environment(const glm::vec3& d) {
  const glm::vec3 dir = glm::normalize(d);
  glm::vec3 color;
  if (dir.y >= 0) {
    color = glm::mix(glm::vec3(0.85f, 0.9f, 1.0f), glm::vec3(0.12f, 0.28f, 0.65f), std::pow(dir.y, 0.6f));
    const float clouds = Fractal(dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f, 6, 4, 5);
    color = glm::mix(color, glm::vec3(1.0f), std::max(0.0f, clouds - 0.55f) * 1.6f * dir.y);
  } else {
    color = glm::mix(glm::vec3(0.35f, 0.33f, 0.3f), glm::vec3(0.08f, 0.07f, 0.06f), std::pow(-dir.y, 0.5f));
  }
  const float sun = glm::dot(dir, glm::normalize(glm::vec3(-0.4f, 0.5f, -0.75f)));
  color += glm::vec3(1.0f, 0.9f, 0.7f) *
           (std::pow(std::max(sun, 0.0f), 200.0f) * 3.0f + std::pow(std::max(sun, 0.0f), 8.0f) * 0.3f);
  return color;
}

// Directions of the six cube faces (+X, -X, +Y, -Y, +Z, -Z) for face coordinates s, t in -1..1, t down.
glm::vec3 CubeDirection(int face, float s, float t) {
  switch (face) {
    case 0:
      return {1, -t, -s};
    case 1:
      return {-1, -t, s};
    case 2:
      return {s, 1, t};
    case 3:
      return {s, -1, -t};
    case 4:
      return {s, -t, 1};
    default:
      return {-s, -t, -1};
  }
}

// The environment as a cube map of |edge| texels a side.
std::string CubeDds(int edge) {
  std::vector<Image> faces;
  faces.reserve(6);
  for (int face = 0; face < 6; ++face) {
    faces.push_back(Paint(edge, [face](float u, float v) {
      return glm::vec4(glm::min(Environment(CubeDirection(face, u * 2 - 1, v * 2 - 1)), glm::vec3(1.0f)), 1.0f);
    }));
  }
  return Dds(faces);
}

Image Particle() {
  return Paint(64, [](float u, float v) {
    const float r = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2);
    const float glow = std::pow(1 - r, 2.2f);
    const float core = std::pow(std::max(0.0f, 1 - r * 2.5f), 2.0f);
    return glm::vec4(1.0f, 1.0f - 0.1f * (1 - core), 1.0f - 0.25f * (1 - core), glow);
  });
}

// ---- the window icon

// A cube of eight blocks seen from a corner, each block in one of the field's colours with a
// bevelled rim and dark grooves between the blocks, lit from the upper left; transparent around
// the cube.
Image Icon(int size) {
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

bool Write(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) std::fprintf(stderr, "cubrix_assets: couldn't write %s\n", path.c_str());
  return static_cast<bool>(file);
}

std::string Bytes(const std::vector<uint8_t>& data) {
  return {data.begin(), data.end()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cubrix_assets <data folder> <outline font file>\n");
    return 2;
  }
  const fs::path data = argv[1];
  std::error_code ec;
  fs::create_directories(data / "meshes", ec);
  fs::create_directories(data / "textures", ec);
  fs::create_directories(data / "icons", ec);
  bool ok = true;
  // Low detail is a plain box; more than one ring would not show at the field's scale, so
  // medium and high share one ring.
  for (auto [name, bands] : {std::pair{"block_low", 0}, {"block_medium", 1}, {"block_high", 1}, {"block_high_0", 1}})
    ok &= Write(data / "meshes" / (std::string(name) + ".x"), XFile(RoundedBlock(bands), name));
  for (auto [name, level] : {std::pair{"segment_low", 0}, {"segment_medium", 1}, {"segment_high", 2}})
    ok &= Write(data / "meshes" / (std::string(name) + ".x"), XFile(FrameSegment(level), name));
  ok &= Write(data / "meshes" / "frame.x", XFile(SolidFrame(), "frame"));
  for (const auto& [name, mesh] : {std::pair{"bomb", BombBody()},
                                   {"fitil", BombFuse()},
                                   {"res_p1", BounceBombBody()},
                                   {"res_p2", BounceBombShell()},
                                   {"saw", SawBlade()},
                                   {"saw_part_1", SawPart(0)},
                                   {"saw_part_2", SawPart(1)},
                                   {"saw_part_3", SawPart(2)}})
    ok &= Write(data / "meshes" / (std::string(name) + ".x"), XFile(mesh, name));
  ok &= Write(data / "textures" / "block_diffuse.jpg", Bytes(platform::image::EncodeJpeg(BlockDiffuse(), 92)));
  ok &= Write(data / "textures" / "block_bump.jpg", Bytes(platform::image::EncodeJpeg(BlockBump(), 95)));
  ok &= Write(data / "textures" / "cube.dds", CubeDds(128));
  ok &= Write(data / "textures" / "particle.png", Bytes(platform::image::EncodePng(Particle())));
  // The window's icon: the resource number start-up asks for (see platform::Window::SetIcon).
  ok &= Write(data / "icons" / "113.png", Bytes(platform::image::EncodePng(Icon(64))));
  const fs::path textures = data / "textures";
  const auto png = [&](const char* name, const Image& image) {
    ok &= Write(textures / name, Bytes(platform::image::EncodePng(image)));
  };
  for (auto [icon, name] :
       {std::pair{BonusIcon::kBadFigure, "figure"}, {BonusIcon::kBomb, "bomb"}, {BonusIcon::kSaw, "saw"}}) {
    png((std::string(name) + "_on.png").c_str(), PaintBonusIcon(icon, true));
    png((std::string(name) + "_off.png").c_str(), PaintBonusIcon(icon, false));
  }
  png("bounce_bomb.png", PaintBounceBomb());
  png("particle2.png", PaintFireParticle());
  fs::create_directories(textures / "spark", ec);
  for (int frame = 0; frame < 10; ++frame) {
    char name[8];
    std::snprintf(name, sizeof(name), "%02d.bmp", frame);
    ok &= Write(textures / "spark" / name, Bytes(platform::image::EncodeBmp(PaintFuseSpark(frame))));
  }
  png("score_line.png", PaintScoreLine(false));
  png("score_line_full.png", PaintScoreLine(true));
  ok &= Write(textures / "time_rule.dds", Dds({PaintTimeRuleSheet()}));
  ok &= Write(textures / "cursor.dds", Dds({PaintCursor()}));
  png("menu.png", PaintMenuPanel());
  png("menu_line.png", PaintMenuLine());
  png("light.png", PaintMenuLight());
  png("scroll.png", PaintSliderTrack());
  png("scroller.png", PaintSliderKnob());
  ok &= Write(textures / "next_theme.tga", Bytes(platform::image::EncodeTga(PaintThemeArrow(true))));
  ok &= Write(textures / "prev_theme.tga", Bytes(platform::image::EncodeTga(PaintThemeArrow(false))));
  // The menu asks for "spark\ffN.bmp", which the game finds in a folder of that name.
  fs::create_directories(textures / "spark", ec);
  for (int frame = 0; frame < kSparkFrames; ++frame) {
    const std::string name = "ff" + std::to_string(frame) + ".bmp";
    ok &= Write(textures / "spark" / name, Bytes(platform::image::EncodeBmp(PaintSpark(frame))));
  }
  // tell's icons, beside its message texts.
  fs::create_directories(data / "tell", ec);
  for (int kind = 0; kind < kTellKinds; ++kind)
    ok &= Write(data / "tell" / ("icon" + std::to_string(kind + 1) + ".png"),
                Bytes(platform::image::EncodePng(PaintTellIcon(kind))));
  ok &= Write(data / "tell" / "tell.png", Bytes(platform::image::EncodePng(PaintTellMainIcon())));
  Image font;
  std::string error;
  if (PaintGameFont(argv[2], font, error)) {
    png("font.png", font);
    ok &= Write(textures / "intro.jpg", Bytes(platform::image::EncodeJpeg(PaintIntro(Icon(400), font), 90)));
    // The launcher shows its logo as the bitmap it always was.
    fs::create_directories(data / "launcher", ec);
    ok &= Write(data / "launcher" / "logo.bmp", Bytes(platform::image::EncodeBmp(PaintLauncherLogo(font))));
  } else {
    std::fprintf(stderr, "cubrix_assets: %s\n", error.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
