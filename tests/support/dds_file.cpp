/*
 * Builds the 128-byte header of a DDS file in memory for tests, writing each field little-endian
 * at its fixed offset; callers append any pixel data after it.
 */
#include "dds_file.h"

#include <cstring>

namespace testing_support {

namespace {

// Writes value lowest byte first; data must have room for the bytes at through at+3, which the
// 128-byte buffer gives for every offset used below.
void Put32(std::vector<uint8_t>& data, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    data[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> DdsHeader(uint32_t width, uint32_t height, uint32_t levels, const char* four_cc, bool cube) {
  std::vector<uint8_t> data(128, 0);
  std::memcpy(data.data(), "DDS ", 4);
  // The header size field is 124 because the 4-byte "DDS " tag before it is not counted.
  Put32(data, 4, 124);
  Put32(data, 8, 0x1007 | 0x20000);
  // Height is stored before width, at offset 12 and 16 respectively.
  Put32(data, 12, height);
  Put32(data, 16, width);
  Put32(data, 28, levels);
  Put32(data, 76, 32);
  // four_cc must point to at least 4 bytes; exactly 4 are copied, with no terminator.
  if (four_cc) {
    Put32(data, 80, 0x4);
    std::memcpy(&data[84], four_cc, 4);
  } else {
    Put32(data, 80, 0x41);
    Put32(data, 88, 32);
    // The four channel masks each claim one byte of the 32-bit pixel.
    Put32(data, 92, 0x00FF0000);
    Put32(data, 96, 0x0000FF00);
    Put32(data, 100, 0x000000FF);
    Put32(data, 104, 0xFF000000);
  }
  if (cube) Put32(data, 112, 0x200 | 0xFC00);
  return data;
}

}  // namespace testing_support
