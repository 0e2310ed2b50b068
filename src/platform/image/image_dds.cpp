/*
 * Reads a DDS file into an ImageFile. The 128-byte header gives the size, pixel format, mip count
 * and cube flags, and each face's chain of levels follows it in order. ReadPixelFormat picks a
 * DXT1/3/5 block layout or a masked layout of 16, 24 or 32 bits. LevelBytes sizes each level from
 * that format, so DecodeDds can check the bytes are there before DecodeLevel turns them into RGBA.
 */
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/image/image_local.h"

namespace platform::image {

namespace {

constexpr size_t kHeaderSize = 128;  // magic + header
// Bits of the header flags, pixel format flags and caps2 fields as tested below: a cube needs all
// six face bits (0xFC00) as well as the cube bit.
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kCaps2Cube = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kMaxEdge = 16384;

uint32_t Read32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

enum class Layout { kDxt1, kDxt3, kDxt5, kMasked };

struct PixelFormat {
  Layout layout = Layout::kMasked;
  uint32_t bits = 0;
  uint32_t masks[4] = {};  // R, G, B, A
};

// Block layouts round each side up to whole 4x4 blocks: a 5x3 DXT1 level is 2x1 blocks, 16 bytes.
// Masked rows are packed without padding.
size_t LevelBytes(const PixelFormat& format, uint32_t width, uint32_t height) {
  switch (format.layout) {
    case Layout::kDxt1:
      return static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * 8;
    case Layout::kDxt3:
    case Layout::kDxt5:
      return static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * 16;
    case Layout::kMasked:
      return static_cast<size_t>((width * format.bits + 7) / 8) * height;
  }
  return 0;
}

// Scales a masked field to 0-255 with rounding. Mask 0xF800 gives top 31, so a field of 16 becomes
// (4080 + 15) / 31 = 132. A zero mask gives 255 and never reaches countr_zero, whose 32 would be
// an invalid shift.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 255;
  const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
  const uint32_t top = mask >> std::countr_zero(mask);
  return static_cast<uint8_t>((value * 255 + top / 2) / top);
}

void Expand565(uint16_t c, uint8_t out[4]) {
  out[0] = static_cast<uint8_t>(((c >> 11) & 31) * 255 / 31);
  out[1] = static_cast<uint8_t>(((c >> 5) & 63) * 255 / 63);
  out[2] = static_cast<uint8_t>((c & 31) * 255 / 31);
  out[3] = 255;
}

// One 4x4 block: the colour half (8 bytes) and, for DXT3/5, the alpha half before it.
void DecodeBlock(const PixelFormat& format, const uint8_t* block, uint8_t texels[16][4]) {
  const uint8_t* color_block = format.layout == Layout::kDxt1 ? block : block + 8;
  const uint16_t c0 = Read16(color_block), c1 = Read16(color_block + 2);
  uint8_t palette[4][4];
  Expand565(c0, palette[0]);
  Expand565(c1, palette[1]);
  // A DXT1 block with c0 <= c1 has three colours and transparent black; DXT3 and DXT5 always have
  // four opaque colours.
  const bool four_colors = format.layout != Layout::kDxt1 || c0 > c1;
  for (int c = 0; c < 3; ++c) {
    if (four_colors) {
      palette[2][c] = static_cast<uint8_t>((2 * palette[0][c] + palette[1][c] + 1) / 3);
      palette[3][c] = static_cast<uint8_t>((palette[0][c] + 2 * palette[1][c] + 1) / 3);
    } else {
      palette[2][c] = static_cast<uint8_t>((palette[0][c] + palette[1][c]) / 2);
      palette[3][c] = 0;
    }
  }
  palette[2][3] = 255;
  palette[3][3] = four_colors ? 255 : 0;
  const uint32_t indices = Read32(color_block + 4);
  for (int i = 0; i < 16; ++i)
    std::memcpy(texels[i], palette[(indices >> (2 * i)) & 3], 4);

  // DXT3 keeps 4 bits of alpha per texel, low nibble first; multiplying by 17 maps 15 to 255.
  if (format.layout == Layout::kDxt3) {
    for (int i = 0; i < 16; ++i)
      texels[i][3] = static_cast<uint8_t>(((block[i / 2] >> (4 * (i % 2))) & 15) * 17);
  } else if (format.layout == Layout::kDxt5) {
    uint8_t alpha[8] = {block[0], block[1]};
    // With alpha0 > alpha1, six values lie between the two ends, e.g. index 2 is (6 * a0 + a1) /
    // 7. Otherwise four lie between them and indices 6 and 7 are 0 and 255.
    for (int i = 2; i < 8; ++i) {
      if (alpha[0] > alpha[1])
        alpha[i] = static_cast<uint8_t>(((8 - i) * alpha[0] + (i - 1) * alpha[1]) / 7);
      else if (i < 6)
        alpha[i] = static_cast<uint8_t>(((6 - i) * alpha[0] + (i - 1) * alpha[1]) / 5);
      else
        alpha[i] = i == 6 ? 0 : 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
      bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
      texels[i][3] = alpha[(bits >> (3 * i)) & 7];
  }
}

Image DecodeLevel(const PixelFormat& format, const uint8_t* data, uint32_t width, uint32_t height) {
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba.resize(static_cast<size_t>(width) * height * 4);
  // Each pixel is assembled little-endian from bits / 8 bytes, at the packed pitch LevelBytes
  // used, so the reads stay within what DecodeDds checked.
  if (format.layout == Layout::kMasked) {
    const uint32_t bytes_per_pixel = format.bits / 8;
    const size_t pitch = (width * format.bits + 7) / 8;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = data + y * pitch + x * bytes_per_pixel;
        uint32_t pixel = 0;
        for (uint32_t b = 0; b < bytes_per_pixel; ++b)
          pixel |= static_cast<uint32_t>(p[b]) << (8 * b);
        uint8_t* out = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
        for (int c = 0; c < 4; ++c)
          out[c] = Channel(pixel, format.masks[c]);
      }
    }
    return image;
  }
  // Edge blocks hang past a side that is not a multiple of 4: in a 6-wide level the second column
  // of blocks keeps only its first two texels.
  const size_t block_size = format.layout == Layout::kDxt1 ? 8 : 16;
  const uint32_t blocks_x = (width + 3) / 4;
  for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < blocks_x; ++bx) {
      uint8_t texels[16][4];
      DecodeBlock(format, data + (static_cast<size_t>(by) * blocks_x + bx) * block_size, texels);
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        if (x < width && y < height) std::memcpy(&image.rgba[(static_cast<size_t>(y) * width + x) * 4], texels[i], 4);
      }
    }
  }
  return image;
}

bool ReadPixelFormat(const uint8_t* pf, PixelFormat& format, std::string& error) {
  const uint32_t flags = Read32(pf + 4);
  // A FourCC is compared as Read32 of its four characters, i.e. as the file stores it; bits stays
  // 0, which block layouts never use.
  if (flags & kPixelFourCc) {
    const uint32_t code = Read32(pf + 8);
    if (code == Read32(reinterpret_cast<const uint8_t*>("DXT1"))) {
      format.layout = Layout::kDxt1;
    } else if (code == Read32(reinterpret_cast<const uint8_t*>("DXT3"))) {
      format.layout = Layout::kDxt3;
    } else if (code == Read32(reinterpret_cast<const uint8_t*>("DXT5"))) {
      format.layout = Layout::kDxt5;
    } else {
      error = "unsupported DDS compression";
      return false;
    }
    return true;
  }
  format.bits = Read32(pf + 12);
  if (!(flags & kPixelRgb) || (format.bits != 16 && format.bits != 24 && format.bits != 32)) {
    error = "unsupported DDS pixel format";
    return false;
  }
  for (int c = 0; c < 3; ++c)
    format.masks[c] = Read32(pf + 16 + 4 * c);
  // Without the alpha flag the mask is 0, so Channel makes every pixel opaque.
  format.masks[3] = (flags & kPixelAlpha) ? Read32(pf + 28) : 0;
  return true;
}

}  // namespace

bool DecodeDds(const std::vector<uint8_t>& data, ImageFile& out, std::string& error) {
  if (data.size() < kHeaderSize || Read32(data.data() + 4) != 124) {
    error = "truncated DDS header";
    return false;
  }
  const uint8_t* header = data.data() + 4;
  const uint32_t height = Read32(header + 8), width = Read32(header + 12);
  if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge) {
    error = "DDS size out of range";
    return false;
  }
  PixelFormat format;
  if (!ReadPixelFormat(header + 72, format, error)) return false;

  // A chain runs down to 1x1 on the longest side, so 256x64 allows bit_width(256) = 9 levels. With
  // no mip flag, or a count of 0, there is one level; a larger count is cut to the full chain.
  const uint32_t full_chain = static_cast<uint32_t>(std::bit_width(std::max(width, height)));
  uint32_t levels = (Read32(header + 4) & kFlagMipCount) ? Read32(header + 24) : 1;
  levels = std::clamp(levels, 1u, full_chain);
  const uint32_t caps2 = Read32(header + 108);
  const bool cube = (caps2 & kCaps2Cube) != 0;
  if (cube && ((caps2 & kCaps2AllFaces) != kCaps2AllFaces || width != height)) {
    error = "DDS cube map without six square faces";
    return false;
  }

  ImageFile file;
  file.cube = cube;
  // Faces follow one another in the file, each with its whole chain of levels.
  size_t at = kHeaderSize;
  for (int face = 0; face < (cube ? 6 : 1); ++face) {
    std::vector<Image> chain;
    for (uint32_t level = 0; level < levels; ++level) {
      const uint32_t w = std::max(1u, width >> level), h = std::max(1u, height >> level);
      const size_t bytes = LevelBytes(format, w, h);
      // at never passes data.size(), so this subtraction cannot wrap.
      if (data.size() - at < bytes) {
        error = "DDS data shorter than its header says";
        return false;
      }
      chain.push_back(DecodeLevel(format, data.data() + at, w, h));
      at += bytes;
    }
    file.faces.push_back(std::move(chain));
  }
  // out changes only here, once every level has been decoded, so any failure leaves it as it was.
  out = std::move(file);
  return true;
}

}  // namespace platform::image
