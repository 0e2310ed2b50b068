#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where themes are found: the player's themes folder first, then the game folder's "themes"
// (one folder when the player's files are kept in the game folder). A theme the player installed
// in a folder of the same name as a bundled one stands in for it.

// The folders that hold theme folders, the player's first, as absolute paths.
std::vector<std::filesystem::path> ThemeRoots();

struct ThemeFolder {
  std::string name;            // the folder's own name: how settings and the menu name it
  std::filesystem::path root;  // the entry of ThemeRoots() it was found in
  std::filesystem::path path() const { return root / name; }
  bool operator==(const ThemeFolder&) const = default;
};

// The folders below |roots| whose names do not begin with a dot, each name once (from the first
// root that has it), in byte-wise order of the names, so that every system meets them alike.
std::vector<ThemeFolder> FindThemeFolders(const std::vector<std::filesystem::path>& roots);

// The theme folder named |name| in the first root that has it; empty when none has.
std::filesystem::path FindThemeFolder(const std::vector<std::filesystem::path>& roots, const std::string& name);
