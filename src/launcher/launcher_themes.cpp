/*
 * Builds the launcher's list of themes by reading each theme folder's info.ini name, and deletes a
 * theme's folder on request. A std::map keyed by name both drops duplicate names and sorts the
 * entries, so the returned vector is in byte-wise name order; ThemePosition's indices refer to
 * that order. Removal renames the folder away in one step before deleting it.
 */
#include "launcher/launcher_themes.h"

#include <map>
#include <system_error>

#include "common/config.h"
#include "common/log.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"

namespace stdfs = std::filesystem;

namespace {

constexpr const char* kDefaultFolder = "default";

// The logo file when it is a picture the dialog can show; empty, logged, otherwise.
stdfs::path ShowableLogo(const stdfs::path& folder) {
  stdfs::path logo = platform::fs::ResolvePath((folder / "logo.bmp").string());
  platform::image::ImageFile image;
  std::string error;
  if (platform::image::LoadFile(logo.string(), image, error)) return logo;
  LogMessage("failed to load logo file(%s)", logo.string().c_str());
  return {};
}

}  // namespace

std::vector<LauncherTheme> ScanLauncherThemes() {
  LogMessage("Scan for themes:");
  const std::vector<stdfs::path> roots = ThemeRoots();
  std::map<std::string, LauncherTheme> by_name;
  for (const ThemeFolder& folder : FindThemeFolders(roots)) {
    const std::string name = ReadIniString((folder.path() / "info.ini").string().c_str(), "general", "name");
    // A folder whose name is already taken is skipped, so the first folder FindThemeFolders yields
    // for a name wins.
    if (name.empty() || by_name.count(name)) continue;
    LogMessage("-= %s =-", name.c_str());
    // The first root is the player's: what is there was installed and may go again.
    const bool removable = folder.root == roots.front() && !platform::fs::EqualsNoCase(folder.name, kDefaultFolder);
    by_name.emplace(name, LauncherTheme{name, folder, ShowableLogo(folder.path()), removable});
  }
  std::vector<LauncherTheme> themes;
  themes.reserve(by_name.size());
  for (auto& [name, theme] : by_name)
    themes.push_back(std::move(theme));
  return themes;
}

size_t ThemePosition(const std::vector<LauncherTheme>& themes, const std::string& name) {
  for (size_t i = 0; i < themes.size(); ++i)
    if (themes[i].name == name) return i;
  // An unknown name gives the same 0 as the first theme, so the result alone cannot tell the two
  // apart.
  return 0;
}

bool RemoveLauncherTheme(const LauncherTheme& theme) {
  if (!theme.removable) {
    LogMessage("Launcher: the theme %s cannot be removed", theme.name.c_str());
    return false;
  }
  // A leftover ".removing-" folder from an earlier attempt is cleared first, because it could make
  // the rename fail.
  const stdfs::path leaving = theme.folder.root / (".removing-" + theme.folder.name);
  std::error_code ec;
  stdfs::remove_all(leaving, ec);
  // The rename overwrites ec, so only the rename's failure decides whether removal stops here.
  stdfs::rename(theme.folder.path(), leaving, ec);
  if (ec) {
    LogMessage("Launcher: couldn't remove the theme folder %s: %s", theme.folder.path().string().c_str(),
               ec.message().c_str());
    return false;
  }
  // Once the rename has succeeded, a failed delete still counts as removed; only a log line notes
  // the leftover folder.
  stdfs::remove_all(leaving, ec);
  if (ec) LogMessage("Launcher: %s is left behind: %s", leaving.string().c_str(), ec.message().c_str());
  LogMessage("Launcher: removed the theme %s", theme.name.c_str());
  return true;
}
