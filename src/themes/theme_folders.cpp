/*
 * Lists and looks up theme folders across an ordered list of roots, where a folder in an earlier
 * root hides a folder of the same name in a later root.
 */
#include "themes/theme_folders.h"

#include <algorithm>
#include <system_error>

#include "common/player_folders.h"
#include "platform/fs/fs.h"

namespace stdfs = std::filesystem;

std::vector<stdfs::path> ThemeRoots() {
  // Absolute: a scan enters one root after the other.
  std::error_code ec;
  const stdfs::path shipped = stdfs::absolute(platform::fs::ResolvePath("themes"), ec);
  const stdfs::path players = PlayerFolders::Current().themes();
  // With no player data folder the player's themes folder is left out and only the game's own root
  // is searched.
  if (PlayerFolders::Current().data().empty()) return {shipped};
  return {players, shipped};
}

std::vector<ThemeFolder> FindThemeFolders(const std::vector<stdfs::path>& roots) {
  std::vector<ThemeFolder> folders;
  for (const stdfs::path& root : roots) {
    std::error_code ec;
    // A root that cannot be opened sets ec and yields no entries, so a missing root is skipped.
    for (const stdfs::directory_entry& entry : stdfs::directory_iterator(root, ec)) {
      std::string name = entry.path().filename().string();
      // is_directory follows links, so a link to a folder counts as a theme folder.
      if (!entry.is_directory(ec) || name.empty() || name.front() == '.') continue;
      const bool shadowed =
          std::any_of(folders.begin(), folders.end(), [&](const ThemeFolder& f) { return f.name == name; });
      if (!shadowed) folders.push_back({std::move(name), root});
    }
  }
  // Names compare as std::string, byte by byte, so the order does not depend on the locale.
  std::sort(folders.begin(), folders.end(), [](const ThemeFolder& a, const ThemeFolder& b) { return a.name < b.name; });
  return folders;
}

stdfs::path FindThemeFolder(const std::vector<stdfs::path>& roots, const std::string& name) {
  for (const stdfs::path& root : roots) {
    stdfs::path folder = platform::fs::ResolvePath((root / name).string());
    std::error_code ec;
    // The first root where the name is a directory wins; a plain file of that name in an earlier
    // root does not stop the search.
    if (stdfs::is_directory(folder, ec)) return folder;
  }
  return {};
}
