#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/log.h"

namespace fuzz_support {

namespace {

std::filesystem::path& ScratchFolder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(ScratchFolder(), ec);
}

}  // namespace

void EnterScratchFolder() {
  if (!ScratchFolder().empty()) return;
  // In memory where the system offers it: the settings and score files are replaced with a
  // sync to the disk, which would take most of each run's time.
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string folder = (base / "cubrix-fuzz-XXXXXX").string();
  if (!mkdtemp(folder.data())) std::abort();
  ScratchFolder() = folder;
  std::atexit(RemoveScratchFolder);
  std::filesystem::current_path(folder);
}

void WriteInput(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void DropLog() {
  CLog& log = CLog::Instance();
  log.Flush();
  std::error_code ec;
  std::filesystem::resize_file(log.folder() / "log.txt", 0, ec);
}

}  // namespace fuzz_support
