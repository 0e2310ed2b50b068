#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform::fs {

// Turns a game file name ("data\\textures\\font.png") into this system's form:
// backslashes become the native separator.
std::filesystem::path ToNativePath(std::string_view game_path);

// Finds |game_path| (relative to the working folder, or absolute) on disk. Each part that does
// not exist with its exact case is matched case-insensitively in its folder, since game data is
// often written with other letter cases. Returns the native path of the file found, or the
// exact native path when nothing matches (so that the caller's open fails and logs it).
std::filesystem::path ResolvePath(std::string_view game_path);

// std::fopen for a path: Windows paths are wide, so there it opens through _wfopen.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// The full path of the running program; empty when the system does not say.
std::filesystem::path RunningProgram();

// Whether this process may create and replace files in |folder| (access(2): a read-only mount
// says no even to the superuser, permission bits do not stop the superuser).
bool CanWriteIn(const std::filesystem::path& folder);

// Compares two names ignoring ASCII letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Makes |folder| the working folder for the life of the guard and restores the previous one
// on scope exit. ok() is false when the change failed; the working folder is untouched then.
class WorkingFolderGuard {
 public:
  explicit WorkingFolderGuard(const std::filesystem::path& folder);
  ~WorkingFolderGuard();
  WorkingFolderGuard(const WorkingFolderGuard&) = delete;
  WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;

  bool ok() const { return ok_; }

 private:
  std::filesystem::path previous_;
  bool ok_ = false;
};

// Writes |contents| to |path| so that readers see either the old file or the new one, never a
// part: a temporary file in the same folder is written, flushed to disk and renamed over the
// target. Keeps the permissions of an existing target; a link is followed and the file it names
// replaced, the link kept. Returns false on failure; the target is untouched then.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view contents);

// Removes the temporary files that ReplaceFileAtomically leaves in |folder| when the process
// dies before its rename ("<name>.tmp-" and six letters or digits); no other file matches that
// form. Returns the files removed. Call it only while no replacement can be under way. (On
// Windows the temporary has one fixed name, which the next replacement of that file reuses.)
std::vector<std::filesystem::path> RemoveInterruptedReplacements(const std::filesystem::path& folder);

// Swaps the entries |a| and |b| (files or folders, on one file system) in one step where the
// system can (Linux), so that a reader finds the old entry or the new one under each name, never
// none; elsewhere in three renames, undone on failure. False with |error| set when it could not
// be done; both are as they were then.
bool ExchangePaths(const std::filesystem::path& a, const std::filesystem::path& b, std::error_code& error);

enum class ReadStatus {
  kRead,        // |out| holds the whole file
  kMissing,     // nothing by that name (or a link to nothing)
  kNotRegular,  // a folder, a device, a pipe or a socket, even behind a link
  kTooLarge,    // more than the limit could be read
  kFailed,      // it exists but could not be opened or read
};
// Reads the whole of |path| into |out| when it is a regular file (after links) of at most
// |max_size| bytes. Never blocks on a pipe and never reads a device, so a name that stands for
// an endless source cannot hold the caller. |out| is empty unless the status is kRead.
ReadStatus ReadRegularFile(const std::filesystem::path& path, size_t max_size, std::string& out);

}  // namespace platform::fs
