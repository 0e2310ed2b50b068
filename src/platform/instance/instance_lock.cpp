#include "platform/instance/instance_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

void InstanceLock::Close() {
  if (mutex_) CloseHandle(mutex_);
  mutex_ = nullptr;
}

#else

namespace {

// $XDG_RUNTIME_DIR, or null when the session has none.
const char* RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? runtime : nullptr;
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

InstanceLock::InstanceLock(const std::string& name) {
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
  if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    exists_ = errno == EWOULDBLOCK;
    Close();
  }
}

void InstanceLock::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

#endif

InstanceLock::~InstanceLock() {
  Close();
}

}  // namespace platform
