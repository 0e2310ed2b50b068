#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// What every harness shares: a folder of its own to write files in, and a log that does not
// grow with the runs.
namespace fuzz_support {

// Makes a fresh folder in memory (or under the system's temporary folder) the working folder,
// once per process, and removes it at exit; the files a harness writes go there.
void EnterScratchFolder();

// Writes |size| bytes to |path| (relative to the working folder), replacing it.
void WriteInput(const std::filesystem::path& path, const uint8_t* data, size_t size);

// Empties the game's log: a reader logs every file it refuses, and a million runs would fill
// the memory or the disk.
void DropLog();

// The seed of the key that signs the theme archive seeds and that the theme archive harness
// trusts, so that the fuzzer starts from archives that install.
inline constexpr std::array<uint8_t, 32> kThemeKeySeed = {7, 1, 2, 6, 3, 5, 4, 8};

}  // namespace fuzz_support

// Stops the run as a finding when a reader broke a promise of its header.
#define FUZZ_CHECK(condition)           \
  do {                                  \
    if (!(condition)) __builtin_trap(); \
  } while (false)
