/*
 * Packs theme folders into signed theme archives and reads the text formats around them. A pack
 * runs CollectThemeFolders, which walks each folder into name-ordered PackMembers.
 * PackThemeArchive then hashes every file member into manifest text with ManifestOf, signs that
 * text with SignManifest, and hands members, manifest and signature to WriteThemeArchive.
 * ParseManifest reads back what FormatManifest writes, and the key file helpers read and write
 * each key as one trimmed line of hex. Every step that can fail reports through its bool result
 * and an error string the caller passes in.
 */
#include "themes/theme_archive.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "platform/archive/archive.h"
#include "platform/fs/fs.h"

namespace crypto = platform::crypto;
namespace stdfs = std::filesystem;

namespace {

// ParseManifest refuses any text whose first line differs from this, byte for byte.
constexpr std::string_view kManifestHeader = "cubrix theme manifest 1";
// A theme file larger than this is no theme file; the packer refuses to read it.
constexpr size_t kMaxPackedFileSize = size_t{256} << 20;
// A 64-byte secret key is 128 hex digits plus a newline, well inside this cap, so a larger file
// cannot be a key file.
constexpr size_t kMaxKeyFileSize = 1024;

// Strips blanks from both ends only; a blank inside the text stays and is left to the hex parser.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Nothing unless the path reads as a regular file of at most kMaxKeyFileSize bytes whose trimmed
// text FromHex accepts as exactly N bytes.
template <size_t N>
std::optional<std::array<uint8_t, N>> ReadKeyFile(const stdfs::path& path) {
  std::string text;
  if (platform::fs::ReadRegularFile(path, kMaxKeyFileSize, text) != platform::fs::ReadStatus::kRead)
    return std::nullopt;
  return crypto::FromHex<N>(Trim(text));
}

bool WriteTextFile(const stdfs::path& path, std::string_view text, std::string& error) {
  if (!platform::fs::ReplaceFileAtomically(path, text)) {
    error = "couldn't write " + path.string();
    return false;
  }
  return true;
}

// Adds |folder|'s entries under |prefix| in name order, sub-folders before their contents.
bool CollectFolder(const stdfs::path& folder, const std::string& prefix, std::vector<PackMember>& members,
                   std::string& error) {
  // Entries are gathered first and sorted after, because a directory iterator yields them in no
  // set order; the loop stops at the first iteration error, which is then reported.
  std::error_code ec;
  std::vector<stdfs::directory_entry> entries;
  for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  if (ec) {
    error = "couldn't read " + folder.string() + ": " + ec.message();
    return false;
  }
  // Sorting by file name alone is enough, as all entries share one parent; this order makes the
  // member list, and so the manifest, the same for the same tree.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const stdfs::directory_entry& entry : entries) {
    // generic_string keeps '/' as the separator on every system, e.g. prefix "ocean" and file
    // "sky.png" give "ocean/sky.png".
    const std::string name = prefix + "/" + entry.path().filename().generic_string();
    // Checked before is_directory, which follows a link and would walk into its target.
    if (entry.is_symlink(ec)) {
      error = entry.path().string() + " is a link; theme archives hold files and folders only";
      return false;
    }
    if (entry.is_directory(ec)) {
      // The folder member goes in before the recursion, so it precedes everything inside it.
      members.push_back({name, PackMember::Kind::kFolder, {}});
      if (!CollectFolder(entry.path(), name, members, error)) return false;
      continue;
    }
    PackMember file{name, PackMember::Kind::kFile, {}};
    // Anything else must read as a regular file of at most kMaxPackedFileSize bytes, or the whole
    // collection fails.
    if (platform::fs::ReadRegularFile(entry.path(), kMaxPackedFileSize, file.data) != platform::fs::ReadStatus::kRead) {
      error = "couldn't read " + entry.path().string();
      return false;
    }
    members.push_back(std::move(file));
  }
  return true;
}

}  // namespace

// Each entry becomes one line, e.g. a 1234-byte "ocean/sky.png" gives "<64 hex digits> 1234
// ocean/sky.png".
std::string FormatManifest(const std::vector<ManifestEntry>& entries) {
  std::string text(kManifestHeader);
  text += '\n';
  for (const ManifestEntry& entry : entries)
    text += crypto::ToHex(entry.digest) + ' ' + std::to_string(entry.size) + ' ' + entry.name + '\n';
  return text;
}

std::optional<std::vector<ManifestEntry>> ParseManifest(std::string_view text) {
  // Takes the text up to the next '\n' and advances past it; the last line needs no trailing '\n'.
  const auto next_line = [&text]() {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return line;
  };
  if (next_line() != kManifestHeader) return std::nullopt;
  std::vector<ManifestEntry> entries;
  // A trailing '\n' leaves the text empty and ends the loop, but an empty line before the end
  // fails the check below.
  while (!text.empty()) {
    const std::string_view line = next_line();
    const size_t digest_end = line.find(' ');
    // The second space ends the size field; when the first space is missing, npos carries through
    // to the check below.
    const size_t size_end = digest_end == std::string_view::npos ? digest_end : line.find(' ', digest_end + 1);
    // Both spaces must exist and at least one byte of name must follow the second.
    if (size_end == std::string_view::npos || size_end + 1 >= line.size()) return std::nullopt;
    const auto digest = crypto::FromHex<32>(line.substr(0, digest_end));
    ManifestEntry entry;
    const char* size_first = line.data() + digest_end + 1;
    const char* size_last = line.data() + size_end;
    // The size must be a non-empty run of digits filling the whole field; a value beyond uint64_t
    // gives an error status and is refused.
    const auto [parsed_to, status] = std::from_chars(size_first, size_last, entry.size);
    if (!digest || status != std::errc() || parsed_to != size_last || size_first == size_last) return std::nullopt;
    entry.digest = *digest;
    // The name is the rest of the line, so it may itself contain spaces.
    entry.name = line.substr(size_end + 1);
    // A name listed twice refuses the whole manifest rather than letting one entry override the
    // other.
    if (std::any_of(entries.begin(), entries.end(), [&](const ManifestEntry& e) { return e.name == entry.name; }))
      return std::nullopt;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<crypto::PublicKey> ReadPublicKeyFile(const stdfs::path& path) {
  return ReadKeyFile<32>(path);
}

std::optional<crypto::SecretKey> ReadSecretKeyFile(const stdfs::path& path) {
  return ReadKeyFile<64>(path);
}

// The public key file is written only after the secret one has been created, restricted and
// filled; any failure stops before the next file.
bool WriteNewKeyPair(const stdfs::path& secret_path, const stdfs::path& public_path, std::string& error) {
  crypto::PublicKey public_key;
  crypto::SecretKey secret_key;
  crypto::NewKeyPair(public_key, secret_key);
  // The secret file exists, closed to others, before the key goes in.
  if (!WriteTextFile(secret_path, "", error)) return false;
  std::error_code ec;
  stdfs::permissions(secret_path, stdfs::perms::owner_read | stdfs::perms::owner_write, ec);
  if (ec) {
    error = "couldn't restrict " + secret_path.string() + ": " + ec.message();
    return false;
  }
  return WriteTextFile(secret_path, crypto::ToHex(secret_key) + '\n', error) &&
         WriteTextFile(public_path, crypto::ToHex(public_key) + '\n', error);
}

std::vector<crypto::PublicKey> ReadTrustedKeys(const std::vector<stdfs::path>& folders) {
  std::vector<crypto::PublicKey> keys;
  for (const stdfs::path& folder : folders) {
    std::error_code ec;
    // A folder that cannot be opened, or an iteration error, just ends that folder's scan; keys
    // come in folder order, and a key present in two files appears twice.
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".pub") continue;
      // A ".pub" file that is not a readable key is skipped without a message.
      if (auto key = ReadPublicKeyFile(it->path())) keys.push_back(*key);
    }
  }
  return keys;
}

bool CollectThemeFolders(const std::vector<stdfs::path>& folders, std::vector<PackMember>& members,
                         std::string& error) {
  for (const stdfs::path& folder : folders) {
    // The top member is named after the folder's last path component; a path whose normal form
    // ends in a separator has an empty file name and fails below.
    const std::string name = folder.lexically_normal().filename().generic_string();
    std::error_code ec;
    if (name.empty() || !stdfs::is_directory(folder, ec)) {
      error = folder.string() + " is no theme folder";
      return false;
    }
    members.push_back({name, PackMember::Kind::kFolder, {}});
    if (!CollectFolder(folder, name, members, error)) return false;
  }
  return true;
}

// Only file members are listed, in member order; folders and links leave no manifest line.
std::string ManifestOf(const std::vector<PackMember>& members) {
  std::vector<ManifestEntry> entries;
  for (const PackMember& member : members) {
    if (member.kind != PackMember::Kind::kFile) continue;
    crypto::Sha256 sha;
    sha.Update(member.data);
    entries.push_back({member.name, member.data.size(), sha.Final()});
  }
  return FormatManifest(entries);
}

std::string SignManifest(std::string_view manifest, const crypto::SecretKey& secret_key) {
  // The trailing newline is one the installer strips before parsing the hex.
  return crypto::ToHex(crypto::Sign(manifest, secret_key)) + '\n';
}

bool PackThemeArchive(const std::vector<PackMember>& members, const crypto::SecretKey& secret_key,
                      const std::string& password, const stdfs::path& archive, std::string& error) {
  // The signature covers exactly the manifest text that is written, so both come from this one
  // string.
  const std::string manifest = ManifestOf(members);
  return WriteThemeArchive(members, manifest, SignManifest(manifest, secret_key), password, archive, error);
}

bool WriteThemeArchive(const std::vector<PackMember>& members, std::string_view manifest, std::string_view signature,
                       const std::string& password, const stdfs::path& archive, std::string& error) {
  platform::archive::ZipWriter writer;
  // Each later step runs only while every earlier one succeeded; the manifest and signature go in
  // first, before any theme member.
  bool ok = writer.Create(archive, password);
  if (ok && !manifest.empty()) ok = writer.AddFile(kManifestName, std::string(manifest));
  if (ok && !signature.empty()) ok = writer.AddFile(kSignatureName, std::string(signature));
  for (size_t i = 0; ok && i < members.size(); ++i) {
    const PackMember& member = members[i];
    switch (member.kind) {
      case PackMember::Kind::kFile:
        ok = writer.AddFile(member.name, member.data);
        break;
      case PackMember::Kind::kFolder:
        ok = writer.AddFolder(member.name);
        break;
      case PackMember::Kind::kLink:
        // CollectFolder never produces links, so only a member list built by hand reaches this
        // case.
        ok = writer.AddLink(member.name, member.data);
        break;
    }
  }
  // Close runs only when every add succeeded; any failure is reported with the writer's own error
  // text.
  ok = ok && writer.Close();
  if (!ok) error = "couldn't write " + archive.string() + ": " + writer.error();
  return ok;
}
