/*
 * Starts a test's child program with posix_spawnp in a chosen working folder, with an environment
 * built from the test's own, and then polls for its end. The constructor copies environ, drops
 * SDL_VIDEODRIVER and every entry whose name an override also sets, appends the overrides, and
 * hands the spawn pointers into those strings; pid_ stays -1 when the spawn fails. Wait keeps the
 * first status it reaps in status_, so later calls and the destructor see the end without reaping
 * again. WaitForText polls a file's contents in the same way.
 */
#include "child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/fs/fs.h"
#include "scratch_dir.h"

extern char** environ;

namespace testing_support {

Process::Process(std::vector<std::string> argv, const std::filesystem::path& folder,
                 const std::vector<std::string>& overrides, const posix_spawn_file_actions_t* files) {
  std::vector<std::string> env;
  for (char** var = environ; *var; ++var) {
    const std::string entry = *var;
    // SDL_VIDEODRIVER is always dropped, so a child gets one only through the overrides.
    bool replaced = entry.rfind("SDL_VIDEODRIVER=", 0) == 0;
    for (const std::string& o : overrides)
      replaced = replaced || entry.rfind(o.substr(0, o.find('=') + 1), 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  std::vector<char*> envp, args;
  // envp and args point into the buffers of env and argv, so neither vector may change until the
  // spawn; argv is taken by value so its strings live through the call.
  for (std::string& entry : env)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  for (std::string& arg : argv)
    args.push_back(arg.data());
  args.push_back(nullptr);
  // The child starts in the working directory that is current at the spawn, so the folder must be
  // entered before posix_spawnp.
  const platform::fs::WorkingFolderGuard in_folder(folder);
  // A nonzero return means no child was made; pid_ is then -1, so started() is false.
  if (posix_spawnp(&pid_, args[0], files, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
}

Process::~Process() {
  // Wait(0) polls once; only a child that has not been reaped is killed, and the blocking waitpid
  // then reaps it.
  if (pid_ > 0 && !Wait(0)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Process::Signal(int signal) const {
  kill(pid_, signal);
}

std::optional<int> Process::Wait(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!status_) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs. A normal exit with 3 stores 3, and an
    // end by signal 9 stores 137.
    if (waitpid(pid_, &status, WNOHANG) == pid_)
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else if (std::chrono::steady_clock::now() >= until)
      break;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

bool WaitForText(const std::filesystem::path& file, const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The whole file is reread on every round, and it is checked at least once even when seconds is
  // 0.
  while (ReadFile(file).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace testing_support
