#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/gfx.h"

// The image-file loading rules the game's textures rely on: a default size rounds the image
// up to a power of two; without filtering the image is copied to the top-left of the surface
// (so it covers u_max x v_max of it), with filtering it is scaled to fill it; mip chains are
// built by halving with a box filter unless the file brings its own levels.

constexpr uint32_t kTextureDefault = 0xFFFFFFFF;  // "take it from the file" for sizes and mip levels

enum TextureFilter : uint32_t {
  kTextureFilterNone = 1,
  kTextureFilterPoint = 2,
  kTextureFilterLinear = 3,
  kTextureFilterTriangle = 4,
  kTextureFilterBox = 5,
};

struct TextureOptions {
  bool cube = false;
  uint32_t width = kTextureDefault;  // a cube map's edge
  uint32_t height = kTextureDefault;
  uint32_t mip_levels = kTextureDefault;  // 0 or default: the whole chain
  uint32_t filter = kTextureFilterTriangle;
  uint32_t mip_filter = kTextureFilterBox;
  uint32_t color_key = 0;   // opaque ARGB colour that becomes transparent black; 0 for none
  bool normal_map = false;  // replace the image by the normal map of its red channel
  float amplitude = 1.0f;
};

struct LoadedTexture {
  std::unique_ptr<platform::gfx::Texture> texture;
  int image_width = 0, image_height = 0;
};

// Reads |path| (a native path) into a new device texture. False with |error| set when the file
// cannot be read or decoded, or a cube map is asked of a file without six faces.
bool LoadTextureFile(platform::gfx::Device& device, const std::string& path, const TextureOptions& options,
                     LoadedTexture& out, std::string& error);

// The normal map of a height image (heights from the red channel, scaled by |amplitude|),
// neighbours wrapping around the edges; alpha 255.
platform::image::Image ComputeNormalMap(const platform::image::Image& heights, float amplitude);
