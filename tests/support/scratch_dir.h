#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh empty folder for one test, removed with everything in it when the test ends; a
// process forked off a test (a death test) leaves it to the process that made it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
  int owner_;  // the process that made the folder
};

// Makes |folder| a game folder of this build: the shipped config.ini without the launcher, and a data folder whose
// entries link to the built game's data, so the game reads the real files while whatever it
// writes (score files, a replaced entry) stays in |folder|.
void MakeGameFolder(const std::filesystem::path& folder);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view contents);

}  // namespace testing_support
