// What the headers of PNG, JPEG, BMP and TGA files promise, checked against the file before the
// decoder sees it: the decoder allocates for the declared size first and fills what the data
// lacks with zeros, so a few bytes claiming a huge picture would cost seconds and gigabytes
// and a file cut short would pass as whole.
#include <cstdlib>
#include <cstring>

#include "platform/image/image_local.h"

namespace platform::image {

namespace {

uint32_t Le16(const uint8_t* p) {
  return p[0] | p[1] << 8;
}
uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint32_t Be16(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] << 8 | p[1]);
}
uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

bool SidesFit(uint64_t width, uint64_t height, std::string& error) {
  if (width == 0 || height == 0) return Fail(error, "image without pixels");
  if (width > kMaxSide || height > kMaxSide) return Fail(error, "image larger than 16384 pixels on a side");
  return true;
}

// Walks the chunks to the end-of-image chunk: a chunk that passes the end of the data, or data
// that ends before the last chunk, is a file cut short. Deflate turns at most 1032 bytes out
// of one, so the rows need at least their size over 1032 in image data; the decoder finds
// rows that are missing. An empty image-data chunk, which no encoder writes, is refused as well:
// the decoder would use its buffer before making it.
bool CheckPng(const std::vector<uint8_t>& data, std::string& error) {
  uint64_t width = 0, height = 0, row_bytes = 0, image_data = 0;
  for (size_t at = 8; at + 12 <= data.size();) {
    const uint32_t length = Be32(&data[at]);
    const uint8_t* type = &data[at + 4];
    if (length > 0x7FFFFFFF || length > data.size() - at - 12) return Fail(error, "PNG cut short");
    const bool header = std::memcmp(type, "IHDR", 4) == 0;
    if ((at == 8) != header) return Fail(error, "PNG without its header");
    if (header) {
      if (length != 13) return Fail(error, "PNG without its header");
      width = Be32(&data[at + 8]);
      height = Be32(&data[at + 12]);
      if (!SidesFit(width, height, error)) return false;
      const uint64_t depth = data[at + 16];
      const uint8_t color_type = data[at + 17];
      const uint64_t channels = color_type == 2 ? 3 : color_type == 4 ? 2 : color_type == 6 ? 4 : 1;
      row_bytes = 1 + (width * channels * depth + 7) / 8;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (length == 0) return Fail(error, "PNG with an empty data chunk");
      image_data += length;
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      if (row_bytes * height > image_data * 1032 + 1032) return Fail(error, "PNG data too short for its size");
      return true;
    }
    at += 12 + length;
  }
  return Fail(error, "PNG cut short");
}

bool IsStartOfFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the markers to the end of the image. Every 8 x 8 block of the fullest component costs
// at least one bit of the first scan, so a file holds at most 512 pixels a byte; the end-of-
// image marker shows that no scan was cut short.
bool CheckJpeg(const std::vector<uint8_t>& data, std::string& error) {
  size_t at = 2;
  bool have_frame = false;
  while (at + 1 < data.size()) {
    if (data[at] != 0xFF) {
      ++at;  // entropy-coded data of a scan
      continue;
    }
    const uint8_t marker = data[at + 1];
    if (marker == 0xD9) return have_frame ? true : Fail(error, "JPEG without a frame");
    // Stuffed zero bytes, restart markers and fill bytes stand inside scans.
    if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
      at += marker == 0xFF ? 1 : 2;
      continue;
    }
    if (at + 4 > data.size()) break;
    const size_t length = Be16(&data[at + 2]);
    if (length < 2 || at + 2 + length > data.size()) break;
    if (IsStartOfFrame(marker)) {
      if (length < 8) return Fail(error, "JPEG frame header too short");
      const uint64_t height = Be16(&data[at + 5]), width = Be16(&data[at + 7]);
      if (!SidesFit(width, height, error)) return false;
      if (width * height > static_cast<uint64_t>(data.size()) * 512)
        return Fail(error, "JPEG data too short for its size");
      have_frame = true;
    }
    at += 2 + length;
  }
  return Fail(error, "JPEG cut short");
}

// Uncompressed rows, padded to 4 bytes, from the pixel data's offset.
bool CheckBmp(const std::vector<uint8_t>& data, std::string& error) {
  if (data.size() < 26) return Fail(error, "BMP without its header");
  const uint32_t header = Le32(&data[14]);
  uint64_t width, height, bits, compression = 0;
  if (header == 12) {
    width = Le16(&data[18]);
    height = Le16(&data[20]);
    bits = Le16(&data[24]);
  } else {
    if (data.size() < 34) return Fail(error, "BMP without its header");
    width = Le32(&data[18]);
    const auto signed_height = static_cast<int32_t>(Le32(&data[22]));
    // A negative height stores the rows top first.
    height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(signed_height)));
    bits = Le16(&data[28]);
    compression = Le32(&data[30]);
  }
  if (static_cast<int32_t>(width) < 0) return Fail(error, "BMP of a negative width");
  if (!SidesFit(width, height, error)) return false;
  // Plain rows (with or without colour masks) only: the decoder takes any other value for
  // plain rows too and would read the rest of the file as pixels.
  if (compression != 0 && compression != 3) return Fail(error, "BMP of a kind not read");
  const uint64_t stride = (width * bits + 31) / 32 * 4;
  if (Le32(&data[10]) + stride * height > data.size()) return Fail(error, "BMP data cut short");
  return true;
}

// Uncompressed pixels follow the header, the identification and the colour map; run-length
// packets are walked to their end.
bool CheckTga(const std::vector<uint8_t>& data, std::string& error) {
  if (data.size() < 18) return Fail(error, "TGA without its header");
  const uint64_t width = Le16(&data[12]), height = Le16(&data[14]);
  if (!SidesFit(width, height, error)) return false;
  const uint8_t type = data[2];
  const uint64_t pixel_bytes = (data[16] + 7u) / 8;
  if (pixel_bytes == 0) return Fail(error, "TGA without a pixel size");
  const uint64_t map_bytes = data[1] ? Le16(&data[5]) * ((data[7] + 7u) / 8) : 0;
  uint64_t at = 18 + data[0] + map_bytes;
  const uint64_t pixels = width * height;
  if (type < 9) {
    if (at + pixels * pixel_bytes > data.size()) return Fail(error, "TGA data cut short");
    return true;
  }
  for (uint64_t done = 0; done < pixels;) {
    if (at >= data.size()) return Fail(error, "TGA data cut short");
    const uint8_t packet = data[at++];
    const uint64_t count = (packet & 0x7Fu) + 1;
    at += (packet & 0x80) ? pixel_bytes : count * pixel_bytes;
    done += count;
  }
  if (at > data.size()) return Fail(error, "TGA data cut short");
  return true;
}

}  // namespace

bool CheckEncodedImage(const std::vector<uint8_t>& data, std::string& error) {
  const auto starts = [&](const char* magic, size_t size) {
    return data.size() >= size && std::memcmp(data.data(), magic, size) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return CheckPng(data, error);
  if (starts("\xFF\xD8", 2)) return CheckJpeg(data, error);
  if (starts("BM", 2)) return CheckBmp(data, error);
  // TGA has no magic: the decoder takes what is left as one if its header makes sense.
  return CheckTga(data, error);
}

}  // namespace platform::image
