#pragma once

#include <filesystem>

// Teaching the desktop about theme archives: the file type of "*.cbn" with its icon, opened by
// "cubrix --install-theme". An installed game's package brings all of it; a game run from its
// own folder registers it in the player's data folder.

enum class ThemeFileRegistration {
  kAlreadyDone,  // everything was in place: nothing written, nothing run
  kRegistered,
  kFailed,
};

struct ThemeFileDesktop {
  std::filesystem::path game_folder;  // holds data/mime/cubrix-theme.xml and data/icons/hicolor
  std::filesystem::path executable;   // the game program that installs opened archives
  std::filesystem::path data_home;    // $XDG_DATA_HOME
};

// Writes the type, the icons at every size the game folder has and a hidden desktop entry below
// |where|.data_home, each only when it differs from what is there, and rebuilds the player's
// file-type database when anything changed.
ThemeFileRegistration RegisterThemeFileIcon(const ThemeFileDesktop& where);
// The same for the running game (its working folder, its program, $XDG_DATA_HOME or
// ~/.local/share); called by the launcher at start. Does nothing (kAlreadyDone) for an installed
// game, whose program does not lie in its game folder.
ThemeFileRegistration RegisterThemeFileIcon();
