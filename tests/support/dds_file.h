#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A DDS header for |width| x |height| with |levels| mip levels, in the compression |four_cc|
// (or 32-bit BGRA when null), optionally a cube map; no pixel data yet.
std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, uint32_t levels, const char* four_cc, bool cube);

}  // namespace testing_support
