#include "platform/system/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace platform {

namespace {

// |name| as execve needs it: itself when it holds a slash, else the first executable of that
// name on PATH; empty when there is none.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// |argv| as exec takes it: pointers to the strings, then a null.
std::vector<char*> ExecArguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

}  // namespace

bool ReplaceProcess(const std::vector<std::string>& argv, int keep, std::string& error) {
  // Descriptors the toolkits opened without closing them on exec would outlive their owners.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    error = std::string("close_range: ") + std::strerror(errno);
    return false;
  }
  if (keep >= 0) fcntl(keep, F_SETFD, 0);
  std::vector<char*> args = ExecArguments(argv);
  execv(args[0], args.data());
  error = argv[0] + ": " + std::strerror(errno);
  if (keep >= 0) fcntl(keep, F_SETFD, FD_CLOEXEC);
  return false;
}

bool StartDetached(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "nothing to start";
    return false;
  }
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) {
    error = argv[0] + ": no such program";
    return false;
  }
  std::vector<char*> args = ExecArguments(argv);
  // The exec's failure comes back through a pipe that a successful exec closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // A child starts the program and ends at once, so the program belongs to no one here and
  // leaves no zombie behind. Between fork and exec only async-signal-safe calls.
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (fork() == 0) {
      execve(program.c_str(), args.data(), environ);
      const int failure = errno;
      (void)!write(report[1], &failure, sizeof failure);
      _exit(127);
    }
    _exit(0);
  }
  close(report[1]);
  if (child < 0) {
    error = std::strerror(errno);
    close(report[0]);
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int failure = 0;
  ssize_t got;
  while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    error = program + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

bool OpenWithDesktop(const std::string& target, std::string& error) {
  return StartDetached({"xdg-open", target}, error);
}

int RunProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args = ExecArguments(argv);
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
