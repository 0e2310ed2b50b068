#include "platform/instance/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

std::filesystem::path InstanceLock::FileFor(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path folder = runtime && *runtime ? runtime : "/tmp";
  return folder / name;
}

InstanceLock::InstanceLock(const std::string& name) {
  // The file itself is never written; it only carries the lock.
  fd_ = open(FileFor(name).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    exists_ = errno == EWOULDBLOCK;
    Close();
  }
}

InstanceLock::~InstanceLock() {
  Close();
}

void InstanceLock::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace platform
