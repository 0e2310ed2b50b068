/*
 * Test helpers for files. ScratchDir makes a temporary folder with mkdtemp and removes it
 * recursively in its destructor, but only in the process that made it. MakeGameFolder writes the
 * shipped config with its preloader line switched off and links each entry of the built data
 * folder into place. ReadFile and WriteFile move whole files in binary mode, and WriteFile creates
 * the missing parent folders first.
 */
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

// The creating process id is kept so that a forked child's destructor leaves the folder alone.
ScratchDir::ScratchDir() : owner_(getpid()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "cubrix-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside the string's own buffer, so the pattern holds the real
  // folder name afterwards.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot create a scratch folder";
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  if (getpid() != owner_) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void MakeGameFolder(const std::filesystem::path& folder) {
  namespace stdfs = std::filesystem;
  // The shipped settings, with the launcher left out: tests run the game unattended.
  std::string config = ReadFile(stdfs::path(CUBRIX_SOURCE_DIR) / "data" / "config.ini");
  // The newlines on both sides make the search match the whole line only.
  const std::string shown = "\nshow_preloader=1\n";
  const size_t at = config.find(shown);
  if (at == std::string::npos) throw std::runtime_error("the shipped config.ini has no show_preloader=1 line");
  config.replace(at, shown.size(), "\nshow_preloader=0\n");
  WriteFile(folder / "config.ini", config);
  stdfs::create_directories(folder / "data");
  // Each entry is linked on its own, not the folder as a whole, so the game can replace a single
  // entry without touching the build's data.
  for (const stdfs::directory_entry& entry : stdfs::directory_iterator(stdfs::path(CUBRIX_GAME_DIR) / "data"))
    stdfs::create_symlink(entry.path(), folder / "data" / entry.path().filename());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

}  // namespace testing_support
