// Every image file the game reads (PNG, JPEG, BMP, TGA, DDS): any bytes decode or are refused
// with a reason, and what decodes has the pixels its size says, no side past the largest.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::image::ImageFile file;
  std::string error;
  if (!platform::image::Decode(std::vector<uint8_t>(data, data + size), file, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(!file.faces.empty());
  for (const auto& levels : file.faces) {
    FUZZ_CHECK(!levels.empty());
    for (const platform::image::Image& image : levels) {
      FUZZ_CHECK(image.width > 0 && image.height > 0);
      FUZZ_CHECK(image.width <= platform::image::kMaxSide && image.height <= platform::image::kMaxSide);
      FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(image.width) * image.height * 4);
    }
  }
  return 0;
}
