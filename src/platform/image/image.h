#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::image {

// Pixels in memory, 8 bits per channel, rows top first, channels R, G, B, A.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// What an image file holds: one face (2D) or six (cube: +X, -X, +Y, -Y, +Z, -Z), each with
// its mip levels, largest first. Only DDS files carry more than one face or level.
struct ImageFile {
  bool cube = false;
  std::vector<std::vector<Image>> faces;  // faces[face][level]

  const Image& Top() const { return faces.front().front(); }
};

// The longest side of an image the game can use.
inline constexpr int kMaxSide = 16384;

// Decodes PNG, JPEG, TGA, BMP (by content) and DDS (2D and cube; 32/24/16-bit uncompressed,
// DXT1/3/5). Returns false and sets |error| when the data is not a complete image of a kind
// we read, or declares more than kMaxSide pixels on a side; such a file is refused before any
// pixel is decoded. |out| is untouched then.
bool Decode(const std::vector<uint8_t>& data, ImageFile& out, std::string& error);

// Reads and decodes a file; see Decode.
bool LoadFile(const std::string& path, ImageFile& out, std::string& error);

// Encoders for screenshots and generated assets; the bytes depend only on the pixels.
std::vector<uint8_t> EncodePng(const Image& image);
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality);
// A 24-bit BMP: the alpha is dropped, so the colours must stand on their own (black where the
// picture is meant to add nothing).
std::vector<uint8_t> EncodeBmp(const Image& image);
// A 32-bit run-length coded TGA, alpha kept.
std::vector<uint8_t> EncodeTga(const Image& image);
bool SavePng(const std::string& path, const Image& image);

// Scales |source| to |width| x |height| with a smooth filter.
Image Resize(const Image& source, int width, int height);
// The next level of a mip chain: half size (at least 1), each pixel the mean of its 2x2 box.
Image HalveBox(const Image& source);

}  // namespace platform::image
