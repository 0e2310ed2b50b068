#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/crypto/crypto.h"

// Installing theme archives (.cbn). A theme carries program code, so an archive is installed only
// when a trusted key signed its manifest and every member is what the manifest says; and it lands
// whole or not at all: a refusal or a failure at any step leaves the themes folder as it was.

// Bounds that keep a hostile archive from filling the disk or the memory (a zip bomb).
struct ThemeInstallLimits {
  size_t max_members = 4096;
  uint64_t max_member_size = uint64_t{64} << 20;
  uint64_t max_total_size = uint64_t{256} << 20;
  // A member of more than |ratio_floor| bytes may unpack to at most |max_ratio| times its
  // packed size; real pictures, sounds and code come nowhere near.
  uint64_t max_ratio = 100;
  uint64_t ratio_floor = uint64_t{1} << 20;
};

struct ThemeInstallSettings {
  std::string password;  // of the archive's encryption
  std::vector<platform::crypto::PublicKey> trusted_keys;
  ThemeInstallLimits limits;
};

struct InstalledTheme {
  std::string name;       // display name, from its info.ini
  std::string folder;     // below the themes folder
  bool replaced = false;  // a theme was there before in that folder
};

struct ThemeInstallReport {
  bool installed = false;
  std::string message;  // why it was refused or failed; empty when installed
  std::vector<InstalledTheme> themes;
};

// Installs the theme folders of |archive| into |destination|. Every member's name, kind and size
// is checked and the signed manifest verified against |settings| before anything is written;
// the folders are then unpacked into a temporary folder beside |destination|, checked again,
// and renamed into place (an installed folder of the same name is exchanged in one step, its
// files never written over, so a running copy of its plug-in keeps working). Writes no log.
ThemeInstallReport InstallThemeArchive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                                       const ThemeInstallSettings& settings);

// The password our own theme archives are encrypted with; config.ini [preloader_themes]
// archive_password holds it, and a config.ini of an older game without the key reads as it.
inline constexpr const char* kDefaultArchivePassword = "Cbx4Th3mesPk9Wz7";

// The game's settings for installing: the archive password of config.ini in the working folder; the keys in the working
// folder's "keys" and in the player's own key folder.
ThemeInstallSettings GameThemeInstallSettings();
// $XDG_CONFIG_HOME/cubrix/keys (~/.config/cubrix/keys without it): keys the player trusts.
std::filesystem::path PlayerKeyFolder();

// The player's install, from the launcher or the command line: |archive_path| into the player's
// themes folder (PlayerFolders; made when missing) with the game's settings. Writes no log: the
// command line must not start a new log over the game's.
ThemeInstallReport InstallPlayerTheme(const std::string& archive_path);

// "cubrix --install-theme FILE": InstallPlayerTheme, then says what it
// installed on standard output or why it refused on standard error. The process's exit status:
// 0 installed, 1 refused.
int RunInstallThemeCommand(const char* archive_path);
