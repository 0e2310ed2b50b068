#include "platform/instance/instance_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#endif

namespace platform {

#ifdef _WIN32

InstanceLock::InstanceLock(const std::string& name) {
  mutex_ = CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex_ && GetLastError() == ERROR_ALREADY_EXISTS) {
    exists_ = true;
    Close();
  }
}

// A new image of the process is a new process on Windows, which holds the mutex anew.
InstanceLock::InstanceLock(const std::string& name, int /*inherited*/) : InstanceLock(name) {}

void InstanceLock::Close() {
  if (mutex_) CloseHandle(mutex_);
  mutex_ = nullptr;
}

int InstanceLock::handle() const {
  return -1;
}

#else

namespace {

// $XDG_RUNTIME_DIR, or null when the session has none.
const char* RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? runtime : nullptr;
}

// The descriptors of the locks this process holds, plus one (0: a free slot). A lock belongs to
// the open file, which a child forked without starting a new program shares (closing on exec
// does not touch it): SDL shows its message boxes from such a child, which would otherwise
// keep the lock for as long as it lives, after the game itself has ended.
std::atomic<int> g_held[8];

void CloseHeldInChild() {
  for (const std::atomic<int>& slot : g_held)
    if (const int held = slot.load(); held > 0) close(held - 1);
}

void RememberHeld(int fd) {
  static const int registered = pthread_atfork(nullptr, nullptr, CloseHeldInChild);
  static_cast<void>(registered);
  for (std::atomic<int>& slot : g_held) {
    int free = 0;
    if (slot.compare_exchange_strong(free, fd + 1)) return;
  }
}

void ForgetHeld(int fd) {
  for (std::atomic<int>& slot : g_held) {
    int held = fd + 1;
    if (slot.compare_exchange_strong(held, 0)) return;
  }
}

// Only this user may enter it: a folder of ours that grants nothing to group or others.
bool IsPrivateFolder(const struct stat& folder) {
  return S_ISDIR(folder.st_mode) && folder.st_uid == geteuid() && (folder.st_mode & 077) == 0;
}

}  // namespace

std::filesystem::path InstanceLock::Folder() {
  if (const char* runtime = RuntimeFolder()) return runtime;
  // A folder named for the user: under a name shared by all, another user could hold the lock
  // first and keep this one from ever starting.
  std::error_code ec;
  std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  return temp / ("cubrix-" + std::to_string(geteuid()));
}

std::filesystem::path InstanceLock::FileFor(const std::string& name) {
  return Folder() / name;
}

InstanceLock::InstanceLock(const std::string& name) : InstanceLock(name, -1) {}

InstanceLock::InstanceLock(const std::string& name, int inherited) {
  const std::filesystem::path folder = Folder();
  // The session makes its runtime folder; the fallback is ours to make (it may exist already).
  if (!RuntimeFolder()) mkdir(folder.c_str(), 0700);
  // Links are not followed, neither for the folder nor for the file: a link planted by someone
  // else could point the lock, or the file it creates, anywhere.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  struct stat status {};
  // The file itself is never written; it only carries the lock.
  if (fstat(dir, &status) == 0 && IsPrivateFolder(status))
    fd_ = openat(dir, name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  close(dir);
  struct stat ours {
  }, held{};
  if (fd_ >= 0 && inherited >= 0 && fstat(fd_, &ours) == 0 && fstat(inherited, &held) == 0 &&
      ours.st_dev == held.st_dev && ours.st_ino == held.st_ino) {
    // The earlier image's open file still holds the lock; it is ours again, closed on exec.
    close(fd_);
    fd_ = inherited;
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
  } else if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    exists_ = errno == EWOULDBLOCK;
    Close();
  }
  if (fd_ >= 0) RememberHeld(fd_);
}

void InstanceLock::Close() {
  if (fd_ >= 0) {
    ForgetHeld(fd_);
    close(fd_);
  }
  fd_ = -1;
}

int InstanceLock::handle() const {
  return fd_;
}

#endif

InstanceLock::~InstanceLock() {
  Close();
}

}  // namespace platform
