/*
 * Turns image file bytes into RGBA pixels, turns RGBA pixels back into PNG, JPEG, BMP or TGA
 * bytes, and rescales images. Decode picks a decoder from the first bytes: DDS goes straight to
 * DecodeDds; everything else is first screened by CheckEncodedImage, then JPEG goes to DecodeJpeg
 * and the rest to stb. Each decoded image becomes an ImageFile with one face. Images are taken as
 * 4 bytes per pixel with rows packed tightly.
 */
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/image/image_local.h"
#include "platform/image/stb_decode.h"

namespace platform::image {

namespace {

// stb's write callback: each chunk stb produces is appended, so the vector ends up holding the
// whole encoded file.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

namespace {

// PNG, BMP and TGA through stb.
bool DecodePngBmpTga(const std::vector<uint8_t>& data, Image& out, std::string& error) {
  int width = 0, height = 0;
  const char* failure = nullptr;
  // DecodeWithStb asks stb for STBI_rgb_alpha, so the buffer holds width * height * 4 bytes
  // whatever channels the file had, and the copy below relies on that.
  unsigned char* pixels = DecodeWithStb(data.data(), static_cast<int>(data.size()), &width, &height, &failure);
  if (!pixels) {
    // stb leaves some failures without a reason.
    error = failure && *failure ? failure : "unreadable image";
    return false;
  }
  out.width = width;
  out.height = height;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  FreeStbImage(pixels);
  return true;
}

}  // namespace

bool Decode(const std::vector<uint8_t>& data, ImageFile& out, std::string& error) {
  // The DDS test runs before the size checks, so DDS data skips CheckEncodedImage and the
  // INT32_MAX limit.
  if (data.size() >= 4 && std::memcmp(data.data(), "DDS ", 4) == 0) return DecodeDds(data, out, error);
  // stb takes the length as an int, so larger data is refused here rather than cut short by the
  // cast in DecodePngBmpTga.
  if (data.empty() || data.size() > static_cast<size_t>(INT32_MAX)) {
    error = "empty or oversized file";
    return false;
  }
  if (!CheckEncodedImage(data, error)) return false;
  Image image;
  // Reading data[0] is fine because empty data was refused above; FF D8 is the JPEG start-of-image
  // marker.
  const bool jpeg = data[0] == 0xFF && data.size() >= 2 && data[1] == 0xD8;
  if (!(jpeg ? DecodeJpeg(data, image, error) : DecodePngBmpTga(data, image, error))) return false;
  out = ImageFile{};
  out.faces.push_back({std::move(image)});
  return true;
}

bool LoadFile(const std::string& path, ImageFile& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "file not found";
    return false;
  }
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Decode(data, out, error);
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  return out;
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data(), quality);
  return out;
}

std::vector<uint8_t> EncodeBmp(const Image& image) {
  std::vector<uint8_t> rgb;
  // BMP is written with 3 channels, so alpha is dropped: a 2 × 1 image's 8 RGBA bytes become 6 RGB
  // bytes.
  rgb.reserve(image.rgba.size() / 4 * 3);
  for (size_t i = 0; i < image.rgba.size(); i += 4)
    rgb.insert(rgb.end(), {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
  std::vector<uint8_t> out;
  stbi_write_bmp_to_func(AppendBytes, &out, image.width, image.height, 3, rgb.data());
  return out;
}

std::vector<uint8_t> EncodeTga(const Image& image) {
  std::vector<uint8_t> out;
  stbi_write_tga_to_func(AppendBytes, &out, image.width, image.height, 4, image.rgba.data());
  return out;
}

bool SavePng(const std::string& path, const Image& image) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && static_cast<bool>(file);
}

Image Resize(const Image& source, int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<size_t>(width) * height * 4);
  // Channel 3 is named as alpha and the flags are 0, so stb weights colour by alpha while
  // filtering; edges clamp and values are filtered as linear, not sRGB.
  stbir_resize_uint8_generic(source.rgba.data(), source.width, source.height, source.width * 4, out.rgba.data(), width,
                             height, width * 4, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                             STBIR_COLORSPACE_LINEAR, nullptr);
  return out;
}

Image HalveBox(const Image& source) {
  Image out;
  // A side of 1 stays 1, and an odd side loses its last row or column: a width of 5 gives 2, built
  // from source columns 0 to 3.
  out.width = source.width > 1 ? source.width / 2 : 1;
  out.height = source.height > 1 ? source.height / 2 : 1;
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int x0 = std::min(x * 2, source.width - 1), x1 = std::min(x * 2 + 1, source.width - 1);
      const int y0 = std::min(y * 2, source.height - 1), y1 = std::min(y * 2 + 1, source.height - 1);
      for (int c = 0; c < 4; ++c) {
        const int sum =
            source.Pixel(x0, y0)[c] + source.Pixel(x1, y0)[c] + source.Pixel(x0, y1)[c] + source.Pixel(x1, y1)[c];
        // Rounded average of the 2 × 2 block: 10 + 11 + 12 + 13 = 46, and (46 + 2) / 4 = 12.
        out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

}  // namespace platform::image
