/*
 * Decides where the player's files go, from the environment and from whether the game folder can
 * be written. The chosen folders are kept in one process-wide instance. Decide falls back to the
 * game folder, with all paths empty, unless all three XDG folders resolve. InFolder, Owns, Create
 * and SeedSettings all work from these paths, where an empty path means the working folder.
 */
#include "common/player_folders.h"

#include <cstdlib>
#include <system_error>

#include "common/log.h"
#include "platform/fs/fs.h"

namespace stdfs = std::filesystem;

namespace {

constexpr const char* kGameName = "cubrix";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// $|variable|/cubrix, or $HOME/|fallback|/cubrix when the variable is unset or relative.
stdfs::path BaseFolder(const std::string& variable, const std::string& home, const char* fallback) {
  // Only an absolute variable counts: XDG_CONFIG_HOME=/x gives /x/cubrix, while a relative one
  // falls back to $HOME, as in /home/p/.config/cubrix.
  if (!variable.empty() && variable.front() == '/') return stdfs::path(variable) / kGameName;
  if (!home.empty()) return stdfs::path(home) / fallback / kGameName;
  return {};
}

PlayerFolders& CurrentFolders() {
  static PlayerFolders folders;
  return folders;
}

}  // namespace

PlayerFolders::Sources PlayerFolders::Sources::OfThisProcess() {
  Sources sources;
  // Only the exact string "1" marks the folder read-only; otherwise a write test on the working
  // folder decides.
  sources.game_folder_writable = Variable("CUBRIX_READ_ONLY_GAME_FOLDER") != "1" && platform::fs::CanWriteIn(".");
  sources.xdg_config_home = Variable("XDG_CONFIG_HOME");
  sources.xdg_data_home = Variable("XDG_DATA_HOME");
  sources.xdg_state_home = Variable("XDG_STATE_HOME");
  sources.home = Variable("HOME");
  return sources;
}

PlayerFolders PlayerFolders::Xdg(const Sources& sources) {
  PlayerFolders folders;
  folders.settings_ = BaseFolder(sources.xdg_config_home, sources.home, ".config");
  folders.data_ = BaseFolder(sources.xdg_data_home, sources.home, ".local/share");
  folders.logs_ = BaseFolder(sources.xdg_state_home, sources.home, ".local/state");
  return folders;
}

PlayerFolders PlayerFolders::Decide(const Sources& sources) {
  if (sources.game_folder_writable) return {};
  PlayerFolders xdg = Xdg(sources);
  // An empty folder here means no home was found, and a mix of folders is never used: everything
  // then goes to the game folder.
  if (xdg.settings_.empty() || xdg.data_.empty() || xdg.logs_.empty()) return {};
  return xdg;
}

const PlayerFolders& PlayerFolders::Current() {
  return CurrentFolders();
}

void PlayerFolders::Use(const PlayerFolders& folders) {
  CurrentFolders() = folders;
}

stdfs::path PlayerFolders::InFolder(const stdfs::path& folder, std::string_view game_path) {
  // With no folder, or with an absolute name, the name resolves as given; otherwise it is joined
  // to the folder with '/' before ResolvePath.
  if (folder.empty() || platform::fs::ToNativePath(game_path).is_absolute())
    return platform::fs::ResolvePath(game_path);
  return platform::fs::ResolvePath(folder.string() + "/" + std::string(game_path));
}

bool PlayerFolders::Owns(const stdfs::path& path) const {
  if (in_game_folder()) return true;
  std::error_code ec;
  // Normalised so that '..' parts cannot step out of a folder: /d/cubrix/../x becomes /d/x, which
  // relative to /d/cubrix starts with '..' and is refused.
  const stdfs::path file = stdfs::absolute(path, ec).lexically_normal();
  for (const stdfs::path* folder : {&settings_, &data_, &logs_}) {
    const stdfs::path inside = file.lexically_relative(*folder);
    // An empty result means no relative path exists. A file equal to the folder itself gives ".",
    // which counts as inside.
    if (!inside.empty() && *inside.begin() != "..") return true;
  }
  return false;
}

bool PlayerFolders::Create() const {
  for (const stdfs::path* folder : {&settings_, &data_, &logs_}) {
    std::error_code ec;
    if (folder->empty()) continue;
    stdfs::create_directories(*folder, ec);
    if (ec) {
      LogMessage("Error, couldn't make the folder %s: %s", folder->string().c_str(), ec.message().c_str());
      return false;
    }
  }
  return true;
}

void PlayerFolders::SeedSettings(const stdfs::path& game_folder, const std::vector<std::string>& files) const {
  if (settings_.empty()) return;
  for (const std::string& file : files) {
    const stdfs::path target = settings_ / file;
    std::error_code ec;
    // symlink_status also sees a dangling link, so a link the player placed is never replaced.
    if (stdfs::exists(stdfs::symlink_status(target, ec))) continue;
    const stdfs::path shipped = game_folder / file;
    if (!stdfs::is_regular_file(shipped, ec)) {
      LogMessage("Error, no shipped %s to start the player's settings from", shipped.string().c_str());
      continue;
    }
    // copy_file reads through a link: the player gets the shipped file's contents.
    if (!stdfs::copy_file(shipped, target, ec) || ec) {
      LogMessage("Error, couldn't copy %s to %s: %s", shipped.string().c_str(), target.string().c_str(),
                 ec.message().c_str());
      continue;
    }
    // Adds owner read and write so that a read-only shipped file still gives a writable copy; a
    // failure here is ignored.
    stdfs::permissions(target, stdfs::perms::owner_read | stdfs::perms::owner_write, stdfs::perm_options::add, ec);
    LogMessage("player's %s started from %s", target.string().c_str(), shipped.string().c_str());
  }
}
