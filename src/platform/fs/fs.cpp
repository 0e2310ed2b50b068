/*
 * Helpers that let game file names work on any system: backslash names are made native, and any
 * part whose letter case differs on disk is found by scanning its folder. Files are read only when
 * regular and within a size limit, and replaced atomically through a temporary written, flushed
 * and renamed over the target. Two entries can also be swapped. The POSIX replacement and the
 * sweep in RemoveInterruptedReplacements share kTemporaryInfix and kTemporaryUniqueLength, so the
 * sweep matches exactly the names that replacement creates.
 */
#include "platform/fs/fs.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

namespace platform::fs {

namespace stdfs = std::filesystem;

stdfs::path ToNativePath(std::string_view game_path) {
  std::string native(game_path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return stdfs::path(native);
}

std::FILE* OpenFile(const stdfs::path& path, const char* mode) {
#ifdef _WIN32
  const std::string_view narrow(mode);
  // The mode is widened one char at a time, which holds only for ASCII mode letters such as "rb".
  return _wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

namespace {

// Names compare in the system's own characters (wide on Windows), so a file name that the
// narrow code page cannot hold never has to be converted.
template <class Text>
bool SameNoCase(const Text& a, const Text& b) {
  // Only ASCII A-Z are folded; decltype(c) keeps the result a char or a wchar_t, so the same
  // lambda serves narrow and wide names.
  auto lower = [](auto c) { return c >= 'A' && c <= 'Z' ? static_cast<decltype(c)>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](auto x, auto y) { return lower(x) == lower(y); });
}

}  // namespace

stdfs::path RunningProgram() {
#ifdef _WIN32
  std::wstring name(32768, L'\0');
  // GetModuleFileNameW returns the number of characters copied (0 on failure), so the resize trims
  // the padding and a failure yields an empty path.
  name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
  return name;
#else
  std::error_code ec;
  stdfs::path program = stdfs::read_symlink("/proc/self/exe", ec);
  return ec ? stdfs::path() : program;
#endif
}

bool CanWriteIn(const stdfs::path& folder) {
#ifdef _WIN32
  return _waccess(folder.c_str(), 2) == 0;
#else
  // Creating or renaming entries in a folder needs both write and search permission on it.
  return access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return SameNoCase(a, b);
}

stdfs::path ResolvePath(std::string_view game_path) {
  stdfs::path exact = ToNativePath(game_path);
  std::error_code ec;
  if (stdfs::exists(exact, ec)) return exact;

  // Each part is appended as it stands when it exists exactly (or is "." or ".."), else matched in
  // its folder. Example: "Data/Textures/font.png" on a disk holding "data/textures/Font.PNG" scans
  // ".", then "data", then "data/textures".
  stdfs::path found = exact.root_path();
  for (const stdfs::path& part : exact.relative_path()) {
    const stdfs::path candidate = found / part;
    if (part == "." || part == ".." || stdfs::exists(candidate, ec)) {
      found = candidate;
      continue;
    }
    // An empty |found| means a relative path with nothing resolved yet, so the working folder is
    // scanned.
    const stdfs::path folder = found.empty() ? stdfs::path(".") : found;
    bool matched = false;
    // The first entry equal but for case wins; an iteration error ends the scan as if nothing
    // matched.
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (SameNoCase(it->path().filename().native(), part.native())) {
        found /= it->path().filename();
        matched = true;
        break;
      }
    }
    // Returning the exact path, not the partial match, makes the caller's open fail under the name
    // it asked for.
    if (!matched) return exact;
  }
  return found;
}

WorkingFolderGuard::WorkingFolderGuard(const stdfs::path& folder) {
  std::error_code ec;
  previous_ = stdfs::current_path(ec);
  // When the current folder cannot be read, ok_ stays false and the destructor restores nothing.
  if (ec) return;
  stdfs::current_path(folder, ec);
  ok_ = !ec;
}

WorkingFolderGuard::~WorkingFolderGuard() {
  if (!ok_) return;
  std::error_code ec;
  stdfs::current_path(previous_, ec);
}

namespace {

// A replacement is written to "<target>.tmp-XXXXXX" (mkstemp fills in the six characters), a
// form distinct enough that a sweep cannot take a player's "config.ini.backup" for one.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr size_t kTemporaryUniqueLength = 6;

bool IsReplacementTemporary(std::string_view name) {
  // At least one character must come before ".tmp-": "a.tmp-Ab12cd" (12 characters) passes,
  // ".tmp-Ab12cd" (11) does not.
  if (name.size() <= kTemporaryInfix.size() + kTemporaryUniqueLength) return false;
  const std::string_view unique = name.substr(name.size() - kTemporaryUniqueLength);
  const std::string_view infix =
      name.substr(name.size() - kTemporaryUniqueLength - kTemporaryInfix.size(), kTemporaryInfix.size());
  auto alphanumeric = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  return infix == kTemporaryInfix && std::all_of(unique.begin(), unique.end(), alphanumeric);
}

// Appends what |read| gives (bytes into a buffer, 0 at the end, negative on an error) to |out|
// until the end or until more than |max_size| bytes have come.
template <class Read>
ReadStatus ReadAtMost(Read read, size_t max_size, std::string& out) {
  char buffer[1 << 16];
  for (;;) {
    const auto n = read(buffer, sizeof(buffer));
    if (n < 0) return ReadStatus::kFailed;
    if (n == 0) return ReadStatus::kRead;
    // Written as a subtraction so it cannot overflow; out.size() never exceeds max_size, because
    // bytes are appended only when they fit. With max_size 10, 8 bytes held and 3 read, 3 > 2
    // gives kTooLarge.
    if (static_cast<size_t>(n) > max_size - out.size()) return ReadStatus::kTooLarge;
    out.append(buffer, static_cast<size_t>(n));
  }
}

// A link is followed to the file it names, so that replacing a linked settings file writes where
// the player keeps it and leaves the link a link, instead of putting a plain file in its place.
stdfs::path FileBehindLinks(const stdfs::path& path) {
  std::error_code ec;
  if (!stdfs::is_symlink(path, ec)) return path;
  // weakly_canonical resolves every link in the chain; on failure the link itself is used, so the
  // rename would replace the link.
  stdfs::path target = stdfs::weakly_canonical(path, ec);
  return ec ? path : target;
}

}  // namespace

std::vector<stdfs::path> RemoveInterruptedReplacements(const stdfs::path& folder) {
  std::vector<stdfs::path> found;
  std::error_code ec;
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // symlink_status keeps links and folders that merely carry the temporary's name; an error
    // leaves a type other than regular, so the entry is skipped.
    if (IsReplacementTemporary(it->path().filename().string()) &&
        it->symlink_status(type_ec).type() == stdfs::file_type::regular)
      found.push_back(it->path());
  }
  // Removal waits until the scan is done, so the folder is not changed under the running iterator.
  std::vector<stdfs::path> removed;
  for (const stdfs::path& file : found)
    if (stdfs::remove(file, ec)) removed.push_back(file);
  return removed;
}

#ifdef _WIN32

ReadStatus ReadRegularFile(const stdfs::path& path, size_t max_size, std::string& out) {
  out.clear();
  std::error_code ec;
  const stdfs::file_status status = stdfs::status(path, ec);
  // Checked before |ec|, because status() also sets an error for a missing file.
  if (status.type() == stdfs::file_type::not_found) return ReadStatus::kMissing;
  if (ec) return ReadStatus::kFailed;
  if (status.type() != stdfs::file_type::regular) return ReadStatus::kNotRegular;
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return ReadStatus::kFailed;
  const ReadStatus result = ReadAtMost(
      [file](char* buffer, size_t size) {
        const size_t n = std::fread(buffer, 1, size, file);
        // fread returning 0 without the error flag set is the end of the file.
        return n == 0 && std::ferror(file) ? -1 : static_cast<long long>(n);
      },
      max_size, out);
  std::fclose(file);
  if (result != ReadStatus::kRead) out.clear();
  return result;
}

bool ReplaceFileAtomically(const stdfs::path& path, std::string_view contents) {
  const stdfs::path target = FileBehindLinks(path);
  stdfs::path temp = target;
  // One fixed temporary name per target, so a replacement after a crash overwrites the leftover.
  temp += ".tmp";
  std::FILE* file = _wfopen(temp.c_str(), L"wb");
  if (!file) return false;
  bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  // _commit forces the data to disk before the temporary can take the target's name.
  ok = ok && std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
  // fclose runs even after a failed write, so the handle is always released.
  ok = (std::fclose(file) == 0) && ok;
  // ReplaceFileW keeps the target's attributes and security; it needs a target, which a first
  // write does not have.
  ok = ok && (ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
              MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH));
  if (!ok) _wremove(temp.c_str());
  return ok;
}

#else

ReadStatus ReadRegularFile(const stdfs::path& path, size_t max_size, std::string& out) {
  out.clear();
  // The type is looked at before opening, since opening a device can have effects of its own;
  // and again on the open file, which may have been swapped in between.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kFailed;
  if (!S_ISREG(info.st_mode)) return ReadStatus::kNotRegular;
  // O_NONBLOCK keeps opening a FIFO from waiting for a writer; O_NOCTTY stops a terminal from
  // becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kFailed;
  ReadStatus result = ReadStatus::kFailed;
  if (fstat(fd, &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      result = ReadStatus::kNotRegular;
    } else if (static_cast<uintmax_t>(info.st_size) > max_size) {
      result = ReadStatus::kTooLarge;
    } else {
      out.reserve(static_cast<size_t>(info.st_size));
      result = ReadAtMost(
          [fd](char* buffer, size_t size) {
            ssize_t n;
            do {
              n = read(fd, buffer, size);
            } while (n < 0 && errno == EINTR);
            return n;
          },
          max_size, out);
    }
  }
  close(fd);
  if (result != ReadStatus::kRead) out.clear();
  return result;
}

bool ReplaceFileAtomically(const stdfs::path& path, std::string_view contents) {
  const stdfs::path target = FileBehindLinks(path);
  std::string temp = target.string() + std::string(kTemporaryInfix) + std::string(kTemporaryUniqueLength, 'X');
  // mkstemp replaces the trailing X's and creates the file beside the target, so the rename stays
  // on one file system.
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;

  struct stat existing {};
  mode_t mode = 0;
  if (stat(target.c_str(), &existing) == 0) {
    // 07777 keeps the setuid, setgid and sticky bits along with the permissions.
    mode = existing.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so it is put straight back; the mode is what a newly
    // created file would get.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  bool ok = fchmod(fd, mode) == 0;
  for (size_t done = 0; ok && done < contents.size();) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      // EINTR retries the write; any other error ends the loop with ok false.
      ok = errno == EINTR;
      continue;
    }
    done += static_cast<size_t>(n);
  }
  // Syncing before the rename ensures the target name never points at data that is not yet on
  // disk.
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  // On any failure the temporary is removed and the target keeps its old contents.
  if (!ok) unlink(temp.c_str());
  return ok;
}

#endif

#if defined(__linux__)

bool ExchangePaths(const stdfs::path& a, const stdfs::path& b, std::error_code& error) {
  // RENAME_EXCHANGE swaps both names in one step; it fails when either entry is missing.
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) {
    error.clear();
    return true;
  }
  error = std::error_code(errno, std::generic_category());
  return false;
}

#else

bool ExchangePaths(const stdfs::path& a, const stdfs::path& b, std::error_code& error) {
  // b moves aside, a takes b's name, and the aside copy takes a's name; each failure undoes the
  // renames before it.
  stdfs::path aside = b;
  aside += ".exchange";
  stdfs::rename(b, aside, error);
  if (error) return false;
  stdfs::rename(a, b, error);
  if (error) {
    std::error_code ignored;
    stdfs::rename(aside, b, ignored);
    return false;
  }
  stdfs::rename(aside, a, error);
  if (error) {
    std::error_code ignored;
    stdfs::rename(b, a, ignored);
    stdfs::rename(aside, b, ignored);
    return false;
  }
  return true;
}

#endif

}  // namespace platform::fs
