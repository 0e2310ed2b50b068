/*
 * Turns an image file into a device texture with a full or partial mip chain. LoadTextureFile
 * reads the file and checks that it is or is not a cube map as asked. It sizes the surface with
 * SurfaceEdge and the chain with ChainLength, then creates the texture. UploadChain then fills
 * each face: FitToSurface makes level 0, the colour key and the optional normal map are applied to
 * it, and each further level is taken from the file or halved from the one above.
 */
#include "render/texture_loader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <glm/glm.hpp>

using platform::image::Image;

namespace {

// Caps every surface edge, whether asked for or rounded up from the image.
constexpr uint32_t kMaxEdge = 8192;

// Default or 0 rounds the image edge up to a power of two, capped at kMaxEdge: 300 gives 512 and
// 9000 gives 8192. An explicit size such as 1024 is used as asked.
uint32_t SurfaceEdge(uint32_t asked, int image_edge) {
  const uint32_t edge =
      asked == kTextureDefault || asked == 0 ? std::bit_ceil(static_cast<uint32_t>(image_edge)) : asked;
  return std::min(edge, kMaxEdge);
}

// Level 0 of the surface from the image, by the filter rule.
Image FitToSurface(const Image& source, int width, int height, uint32_t filter) {
  // An exact fit is copied as is, whatever the filter.
  if (source.width == width && source.height == height) return source;
  // Every filter value except None (point, linear, triangle, box) goes through the same Resize.
  if (filter != kTextureFilterNone) return platform::image::Resize(source, width, height);
  // Unfiltered, the image sits at the top-left of a zeroed surface and is cropped where it is
  // larger. For a 300x200 image in 512x256, 200 rows of 1200 bytes are copied.
  Image surface;
  surface.width = width;
  surface.height = height;
  surface.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  const int rows = std::min(height, source.height), row_bytes = std::min(width, source.width) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(&surface.rgba[static_cast<size_t>(y) * width * 4], source.Pixel(0, y), static_cast<size_t>(row_bytes));
  return surface;
}

// The key is ARGB, but the pixels are RGBA bytes. 0xFFFF00FF becomes want {255, 0, 255, 255}. Only
// pixels equal in all four bytes become 0,0,0,0.
void ApplyColorKey(Image& image, uint32_t key) {
  if (key == 0) return;
  const uint8_t want[4] = {static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key),
                           static_cast<uint8_t>(key >> 24)};
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    if (std::memcmp(&image.rgba[i], want, 4) == 0) std::memset(&image.rgba[i], 0, 4);
}

// bit_width of the longer edge counts the levels down to 1x1: 512x256 gives 10. An asked count is
// clamped to 1..10 there, so 20 gives 10 and 3 gives 3.
int ChainLength(int width, int height, uint32_t asked) {
  const int full = std::bit_width(static_cast<uint32_t>(std::max(width, height)));
  if (asked == kTextureDefault || asked == 0) return full;
  return std::clamp(static_cast<int>(asked), 1, full);
}

// Uploads one face: level 0 from |levels|' first image fitted to the surface, further levels
// from the file when their size matches, else halved from the level above.
void UploadChain(platform::gfx::Texture& texture, int face, const std::vector<Image>& levels,
                 const TextureOptions& options) {
  // Only level 0 gets the colour key and the normal map; levels taken from the file go up
  // unchanged.
  Image level = FitToSurface(levels.front(), texture.width(), texture.height(), options.filter);
  ApplyColorKey(level, options.color_key);
  if (options.normal_map) level = ComputeNormalMap(level, options.amplitude);
  for (int n = 0; n < texture.levels(); ++n) {
    if (n > 0) {
      // Each level is halved from the level above, which may itself have come from the file.
      const Image halved = platform::image::HalveBox(level);
      const bool from_file = !options.normal_map && static_cast<size_t>(n) < levels.size() &&
                             levels[n].width == halved.width && levels[n].height == halved.height;
      level = from_file ? levels[n] : halved;
    }
    texture.Upload(face, n, level);
  }
}

}  // namespace

// Uses central differences of the red channel with wrapping neighbours. The normal (-dx, -dy, 1)
// is packed as n*127.5+128 and clamped. A flat area gives (0,0,1), which packs to 128,128,255.
Image ComputeNormalMap(const Image& heights, float amplitude) {
  Image out;
  out.width = heights.width;
  out.height = heights.height;
  out.rgba.resize(heights.rgba.size());
  const auto height_at = [&](int x, int y) {
    // Adding the edge first keeps x = -1 non-negative, so it wraps to width-1.
    x = (x + heights.width) % heights.width;
    y = (y + heights.height) % heights.height;
    return heights.Pixel(x, y)[0] / 255.0f;
  };
  for (int y = 0; y < heights.height; ++y) {
    for (int x = 0; x < heights.width; ++x) {
      const float dx = (height_at(x + 1, y) - height_at(x - 1, y)) * 0.5f * amplitude;
      const float dy = (height_at(x, y + 1) - height_at(x, y - 1)) * 0.5f * amplitude;
      const glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
      uint8_t* p = &out.rgba[(static_cast<size_t>(y) * heights.width + x) * 4];
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::clamp(n[c] * 127.5f + 128.0f, 0.0f, 255.0f));
      p[3] = 255;
    }
  }
  return out;
}

bool LoadTextureFile(platform::gfx::Device& device, const std::string& path, const TextureOptions& options,
                     LoadedTexture& out, std::string& error) {
  platform::image::ImageFile file;
  if (!platform::image::LoadFile(path, file, error)) return false;
  // A mismatch fails in either direction.
  if (options.cube != file.cube) {
    error = options.cube ? "not a cube map" : "a cube map where a flat image was expected";
    return false;
  }
  const Image& top = file.Top();
  const int width = static_cast<int>(SurfaceEdge(options.width, top.width));
  // A cube map is square; options.height is not read for it.
  const int height = options.cube ? width : static_cast<int>(SurfaceEdge(options.height, top.height));
  const int levels = ChainLength(width, height, options.mip_levels);
  auto texture = options.cube ? device.CreateCubeTexture(width, levels) : device.CreateTexture(width, height, levels);
  if (!texture) {
    error = "the device refused the texture";
    return false;
  }
  for (size_t face = 0; face < file.faces.size(); ++face)
    UploadChain(*texture, static_cast<int>(face), file.faces[face], options);
  // |out| is written only on success.
  out.texture = std::move(texture);
  out.image_width = top.width;
  out.image_height = top.height;
  return true;
}
