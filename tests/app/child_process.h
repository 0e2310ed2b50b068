#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A child process in |folder| with the test's environment, SDL_VIDEODRIVER removed and
// |overrides| ("NAME=value") applied; killed when the test lets go of it still running.
class Process {
 public:
  Process(std::vector<std::string> argv, const std::filesystem::path& folder, const std::vector<std::string>& overrides,
          const posix_spawn_file_actions_t* files = nullptr);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  void Signal(int signal) const;
  // The exit code (128 + the signal's number after a signal) once the process has ended within |seconds|.
  std::optional<int> Wait(double seconds);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Whether |file| holds |text| within |seconds|.
bool WaitForText(const std::filesystem::path& file, const std::string& text, double seconds);

}  // namespace testing_support
