#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A text .x file ("xof 0303txt 0032") in the binary encoding: names, strings, braces and GUIDs
// as their tokens, runs of whole numbers as integer lists and runs of numbers with a point or
// an exponent as float lists, as exporters write them.
std::vector<uint8_t> XFileToBinary(const std::string& text);

// A text or binary .x file in the MSZIP-compressed encoding ("tzip" or "bzip"), cut into
// blocks of |block_size| (at most 32 KiB) bytes of output, each one free to refer back into the
// one before.
std::vector<uint8_t> XFileCompress(const std::vector<uint8_t>& file, size_t block_size = 32768);

}  // namespace testing_support
