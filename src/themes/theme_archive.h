#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/crypto.h"

// What makes a theme archive (.cbn) one the game trusts: beside its theme folders it carries a
// manifest with every file's size and SHA-256, and an Ed25519 signature of that manifest by a key
// the game trusts. The packer writes both, the installer checks both.

// The two members at the top of every theme archive, outside the theme folders.
inline constexpr std::string_view kManifestName = "manifest.txt";
inline constexpr std::string_view kSignatureName = "manifest.sig";

struct ManifestEntry {
  std::string name;  // member name, as stored in the archive
  uint64_t size = 0;
  platform::crypto::Digest digest{};
};

// The manifest's text: a header line, then "<sha-256 hex> <size> <name>" a line.
std::string FormatManifest(const std::vector<ManifestEntry>& entries);
// The entries of a manifest; nothing when the text is not one (a wrong header or line, a name
// listed twice).
std::optional<std::vector<ManifestEntry>> ParseManifest(std::string_view text);

// Key files hold the key as one line of hexadecimal digits: a public key in a "<name>.pub" file,
// a secret one in any file. Nothing when the file is missing or holds anything else.
std::optional<platform::crypto::PublicKey> ReadPublicKeyFile(const std::filesystem::path& path);
std::optional<platform::crypto::SecretKey> ReadSecretKeyFile(const std::filesystem::path& path);
// Writes a fresh key pair; the secret file is readable by its owner only. False with |error| set.
bool WriteNewKeyPair(const std::filesystem::path& secret_path, const std::filesystem::path& public_path,
                     std::string& error);
// Every public key in the "*.pub" files of |folders| (missing folders and unreadable files are
// skipped).
std::vector<platform::crypto::PublicKey> ReadTrustedKeys(const std::vector<std::filesystem::path>& folders);

// One member of an archive to be packed.
struct PackMember {
  enum class Kind { kFile, kFolder, kLink };
  std::string name;  // without a trailing '/' for folders
  Kind kind = Kind::kFile;
  std::string data;  // a file's bytes, or a link's target
};

// The members for the theme folders |folders|, each under its own folder name: its sub-folders
// and files in name order. False with |error| set when a folder cannot be read or holds a link.
bool CollectThemeFolders(const std::vector<std::filesystem::path>& folders, std::vector<PackMember>& members,
                         std::string& error);
// The signed manifest of |members|' files.
std::string ManifestOf(const std::vector<PackMember>& members);
std::string SignManifest(std::string_view manifest, const platform::crypto::SecretKey& secret_key);
// Writes |members| with their manifest signed by |secret_key| to |archive|, every member
// encrypted with |password|. False with |error| set.
bool PackThemeArchive(const std::vector<PackMember>& members, const platform::crypto::SecretKey& secret_key,
                      const std::string& password, const std::filesystem::path& archive, std::string& error);
// Writes |members| as they are, with |manifest| and |signature| members when not empty: the
// packer's last step, and a way for tests to make archives the packer would not.
bool WriteThemeArchive(const std::vector<PackMember>& members, std::string_view manifest, std::string_view signature,
                       const std::string& password, const std::filesystem::path& archive, std::string& error);
