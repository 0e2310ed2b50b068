#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "themes/theme_folders.h"

// The launcher's own list of the installed themes (apart from the game's theme manager, which
// does not exist yet while the launcher runs): what the themes dialog shows and changes.

struct LauncherTheme {
  std::string name;  // display name, from the folder's info.ini
  ThemeFolder folder;
  std::filesystem::path logo;  // logo.bmp, empty when there is none that can be shown
  bool removable = false;      // the player's own, and not the fallback theme "default"
};

// The themes in name order (byte-wise; the first folder met for a name wins), logging
// "Scan for themes:", "-= <name> =-" for each theme and "failed to load logo file(<path>)"
// for a logo that is missing or no picture. A folder without a name in info.ini is no theme.
std::vector<LauncherTheme> ScanLauncherThemes();

// Where |name| stands in |themes|; 0 when it is not there.
size_t ThemePosition(const std::vector<LauncherTheme>& themes, const std::string& name);

// Deletes |theme|'s folder. It first leaves the list in one step (renamed to a dot-folder that
// no scan reads), so a failure half-way never leaves half a theme to load. False, logged, when
// the theme is not removable or its folder could not be moved.
bool RemoveLauncherTheme(const LauncherTheme& theme);
