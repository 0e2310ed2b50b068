#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The mark of a running copy of the game. On Windows the named mutex |name| of the user's
// session. Elsewhere an advisory lock on a file named after |name| in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a folder named for the user in the temporary folder, made with mode
// 0700); the folder must be the user's own and closed to everyone else, and neither it nor the
// file may be a link, otherwise no lock is taken. The system drops the lock when the process
// ends, however it ends.
class InstanceLock {
 public:
  explicit InstanceLock(const std::string& name);
  // The lock an earlier image of this process held and kept open across exec() in descriptor
  // |inherited| (its handle()), taken over as it is; when that descriptor is not |name|'s lock
  // file (or on Windows), the lock is taken as by the constructor above.
  InstanceLock(const std::string& name, int inherited);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another process holds the lock; this one then holds nothing and wrote nothing.
  // A lock file that cannot be made at all does not stop the game.
  bool AlreadyExists() const { return exists_; }
  // Gives the lock up (the clean end of a run).
  void Close();
  // The descriptor that holds the lock, for a new image of this process to take over; -1 for
  // none (and on Windows).
  int handle() const;

#ifdef _WIN32
 private:
  void* mutex_ = nullptr;  // HANDLE
#else
  // Where the lock files live, and the lock file of |name|.
  static std::filesystem::path Folder();
  static std::filesystem::path FileFor(const std::string& name);

 private:
  int fd_ = -1;
#endif
  bool exists_ = false;
};

}  // namespace platform
