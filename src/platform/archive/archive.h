#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ZIP archives with folder names and the traditional (PKWARE) encryption, read member by member
// so that a caller can look at every name, kind and size before it writes anything.
namespace platform::archive {

enum class MemberKind {
  kFile,
  kFolder,
  kLink,   // a symbolic link (Unix mode in the external attributes)
  kOther,  // a device, a pipe, a socket
};

struct Member {
  std::string name;  // as stored, '/' between folders; a folder's name ends in '/'
  MemberKind kind = MemberKind::kFile;
  uint64_t size = 0;         // unpacked size the archive declares
  uint64_t packed_size = 0;  // bytes it takes in the archive
  bool encrypted = false;
};

// Receives the unpacked bytes of a member piece by piece; false stops the read.
using ChunkSink = std::function<bool(std::string_view chunk)>;

class ZipReader {
 public:
  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Opens |path| for reading, checking that its central directory and local headers agree;
  // |password| decrypts the encrypted members. False with error() on failure.
  bool Open(const std::filesystem::path& path, std::string password);

  // Every member in archive order; empty before a successful Open.
  const std::vector<Member>& members() const { return members_; }

  // Unpacks member |index| into |sink|. Fails (false, error()) when the password is wrong, the
  // data is damaged, more than |limit| bytes come out (a member that unpacks to more than it
  // declares), or |sink| returns false.
  bool Read(size_t index, uint64_t limit, const ChunkSink& sink);

  // Why the last call failed.
  const std::string& error() const { return error_; }

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::vector<Member> members_;
  std::string error_;
};

// Writes a new ZIP archive; used by the theme packer and by tests that need odd archives.
class ZipWriter {
 public:
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts |path| (replacing a file there once Close succeeds). Members added afterwards are
  // encrypted with |password| unless it is empty. False with error() on failure.
  bool Create(const std::filesystem::path& path, std::string password);
  // Adds a file, deflated. The name is stored as given, odd or not.
  bool AddFile(std::string_view name, std::string data);
  // Adds a folder entry (|name| without the trailing '/').
  bool AddFolder(std::string_view name);
  // Adds a symbolic link to |target| with the Unix mode bits that mark it.
  bool AddLink(std::string_view name, std::string target);
  // Writes the archive; false with error() when it could not be written.
  bool Close();

  const std::string& error() const { return error_; }

 private:
  struct Handle;
  bool Add(std::string_view name, std::string data, uint32_t unix_mode);
  std::unique_ptr<Handle> handle_;
  std::string password_;
  std::string error_;
};

}  // namespace platform::archive
