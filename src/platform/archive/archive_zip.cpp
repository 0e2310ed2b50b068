/*
 * Reads and writes ZIP archives through libzip. Open lists every member once, taking name and
 * sizes from zip_stat_index and the kind from the external attributes, and only then keeps the
 * open zip_t. Read checks the member's methods again, opens it with the stored password and hands
 * the bytes to the sink in 64 KiB pieces. A writer must be used in order: Create, then any adds,
 * then Close; each add's buffer lives in the handle until Close, because libzip only reads it when
 * the archive is written.
 */
#include "platform/archive/archive.h"

#include <zip.h>

#include <deque>

namespace platform::archive {

namespace {

// The file-type bits of a Unix mode, as ZIP tools store them in the top half of the external
// attributes (spelled out: Windows has no S_IFLNK).
constexpr uint32_t kTypeMask = 0170000;
// Compared against (attributes >> 16) & kTypeMask; AddFile, AddLink and AddFolder store these same
// values, so KindOf reads back what the writer wrote.
constexpr uint32_t kTypeLink = 0120000;
constexpr uint32_t kTypeFolder = 0040000;
constexpr uint32_t kTypeFile = 0100000;
// The MS-DOS folder attribute, which archives made on Windows carry instead.
constexpr uint32_t kDosFolder = 0x10;

// Used when zip_open fails, since there is then no zip_t whose error could be asked for.
std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Unix type bits decide first; a plain file or zero type bits fall back to the name. For example,
// attributes 0120777 << 16 give kLink, a DOS entry with bit 0x10 gives kFolder, and no attributes
// with name "a/" gives kFolder.
MemberKind KindOf(zip_t* zip, zip_uint64_t index, const std::string& name) {
  const bool folder_name = !name.empty() && name.back() == '/';
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) == 0) {
    if (system == ZIP_OPSYS_UNIX) {
      switch ((attributes >> 16) & kTypeMask) {
        case kTypeLink:
          return MemberKind::kLink;
        case kTypeFolder:
          return MemberKind::kFolder;
        case kTypeFile:
        case 0:
          break;
        default:
          return MemberKind::kOther;
      }
    } else if (system == ZIP_OPSYS_DOS && (attributes & kDosFolder)) {
      return MemberKind::kFolder;
    }
  }
  return folder_name ? MemberKind::kFolder : MemberKind::kFile;
}

}  // namespace

struct ZipReader::Handle {
  zip_t* zip = nullptr;
  std::string password;
  // zip_discard closes without writing anything, which is all a read-only archive needs.
  ~Handle() {
    if (zip) zip_discard(zip);
  }
};

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;

bool ZipReader::Open(const std::filesystem::path& path, std::string password) {
  // Cleared first, so a failed Open leaves no members and a null handle, and Read then refuses
  // every index.
  handle_.reset();
  members_.clear();
  int code = 0;
  zip_t* zip = zip_open(path.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!zip) {
    error_ = ErrorText(code);
    return false;
  }
  auto handle = std::make_unique<Handle>();
  handle->zip = zip;
  handle->password = std::move(password);
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    // One unreadable entry fails the whole Open; the local handle then discards the zip_t.
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
      error_ = zip_strerror(zip);
      return false;
    }
    Member member;
    member.name = stat.name;
    member.kind = KindOf(zip, index, member.name);
    // Fields that libzip does not report stay 0.
    member.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    member.packed_size = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    member.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    members_.push_back(std::move(member));
  }
  // The handle is installed only after every member has been listed.
  handle_ = std::move(handle);
  return true;
}

bool ZipReader::Read(size_t index, uint64_t limit, const ChunkSink& sink) {
  if (!handle_ || index >= members_.size()) {
    error_ = "no such member";
    return false;
  }
  // libzip 1.7 leaks what it set up when it meets a method it cannot undo: refuse those first.
  zip_stat_t stat;
  if (zip_stat_index(handle_->zip, index, 0, &stat) != 0) {
    error_ = zip_strerror(handle_->zip);
    return false;
  }
  if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0)) {
    error_ = "packed by a method this game does not read";
    return false;
  }
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
      !zip_encryption_method_supported(stat.encryption_method, 0)) {
    error_ = "encrypted by a method this game does not read";
    return false;
  }
  const char* password = handle_->password.empty() ? nullptr : handle_->password.c_str();
  zip_file_t* file = zip_fopen_index_encrypted(handle_->zip, index, 0, password);
  if (!file) {
    error_ = zip_strerror(handle_->zip);
    return false;
  }
  // Closes the file on every return from the loop below.
  struct Closer {
    zip_file_t* file;
    ~Closer() { zip_fclose(file); }
  } closer{file};
  char buffer[64 * 1024];
  uint64_t total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      error_ = zip_error_strerror(zip_file_get_error(file));
      return false;
    }
    if (got == 0) return true;
    total += static_cast<uint64_t>(got);
    // The check comes before the sink, so no byte past the limit reaches it. With limit 100000,
    // the first 65536-byte piece is passed on, and the second piece brings the total to 131072,
    // which fails.
    if (total > limit) {
      error_ = "unpacks to more than " + std::to_string(limit) + " bytes";
      return false;
    }
    if (!sink(std::string_view(buffer, static_cast<size_t>(got)))) {
      error_ = "stopped by its reader";
      return false;
    }
  }
}

struct ZipWriter::Handle {
  zip_t* zip = nullptr;
  std::deque<std::string> data;  // libzip reads the buffers only when the archive is closed
  ~Handle() {
    if (zip) zip_discard(zip);
  }
};

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

bool ZipWriter::Create(const std::filesystem::path& path, std::string password) {
  int code = 0;
  zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    error_ = ErrorText(code);
    return false;
  }
  handle_ = std::make_unique<Handle>();
  handle_->zip = zip;
  password_ = std::move(password);
  return true;
}

bool ZipWriter::Add(std::string_view name, std::string data, uint32_t unix_mode) {
  if (!handle_) {
    error_ = "no archive started";
    return false;
  }
  zip_t* zip = handle_->zip;
  // A deque does not move its elements when it grows at its end, so this pointer stays valid until
  // Close. The data is kept even when the add below fails.
  const std::string& kept = handle_->data.emplace_back(std::move(data));
  zip_source_t* source = zip_source_buffer(zip, kept.data(), kept.size(), 0);
  const std::string stored(name);
  const zip_int64_t index = source ? zip_file_add(zip, stored.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
  if (index < 0) {
    // libzip did not take the source, so it is freed here.
    if (source) zip_source_free(source);
    error_ = zip_strerror(zip);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  // Mode bits go in the top 16 bits, where KindOf looks. Encryption is set only when there is a
  // password. If a step fails, the member stays in the archive.
  const bool ok = zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 0) == 0 &&
                  zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, unix_mode << 16) == 0 &&
                  (password_.empty() || zip_file_set_encryption(zip, at, ZIP_EM_TRAD_PKWARE, password_.c_str()) == 0);
  if (!ok) error_ = zip_strerror(zip);
  return ok;
}

bool ZipWriter::AddFile(std::string_view name, std::string data) {
  return Add(name, std::move(data), kTypeFile | 0644);
}

bool ZipWriter::AddLink(std::string_view name, std::string target) {
  // The link's target is stored as the member's data.
  return Add(name, std::move(target), kTypeLink | 0777);
}

bool ZipWriter::AddFolder(std::string_view name) {
  if (!handle_) {
    error_ = "no archive started";
    return false;
  }
  const std::string stored(name);
  const zip_int64_t index = zip_dir_add(handle_->zip, stored.c_str(), ZIP_FL_ENC_UTF_8);
  // The folder mode is set so that a reader's KindOf finds kFolder through the Unix branch.
  if (index < 0 || zip_file_set_external_attributes(handle_->zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                    (kTypeFolder | 0755) << 16) != 0) {
    error_ = zip_strerror(handle_->zip);
    return false;
  }
  return true;
}

bool ZipWriter::Close() {
  if (!handle_) {
    error_ = "no archive started";
    return false;
  }
  if (zip_close(handle_->zip) != 0) {
    error_ = zip_strerror(handle_->zip);
    return false;  // the handle discards the half-made archive
  }
  // Cleared after a successful zip_close, which frees the zip_t, so that Handle's destructor does
  // not discard it again.
  handle_->zip = nullptr;
  handle_.reset();
  return true;
}

}  // namespace platform::archive
