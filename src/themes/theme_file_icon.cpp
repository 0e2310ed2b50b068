/*
 * Registers the theme archive file type with a freedesktop desktop for a game run from its own
 * folder. The one-argument function gathers the wanted contents of three kinds of files: the MIME
 * type definition, one icon per size folder under the game's data/icons/hicolor, and a hidden
 * desktop entry that runs the game with --install-theme. It then writes only the files whose
 * current contents differ, and rebuilds the databases when anything was written. The overload with
 * no arguments derives these folders from the running process and returns early when the program
 * does not lie in its working folder.
 */
#include "themes/theme_file_icon.h"

#include <string>
#include <system_error>
#include <vector>

#include "common/player_folders.h"
#include "platform/fs/fs.h"
#include "platform/system/shell.h"

namespace stdfs = std::filesystem;

namespace {

constexpr size_t kMaxSourceSize = size_t{4} << 20;
constexpr const char* kMimeFile = "cubrix-theme.xml";
constexpr const char* kIconFile = "application-x-cubrix-theme.png";

// A path as a desktop entry's Exec key takes it: quoted, with the characters the quotes do not
// protect escaped.
std::string ExecQuoted(const std::string& path) {
  // Inside double quotes a desktop entry still treats these four characters specially, so each
  // gets a backslash, e.g. a path holding "$HOME" gives "\$HOME".
  std::string text = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

struct WantedFile {
  stdfs::path path;
  std::string contents;
};

}  // namespace

ThemeFileRegistration RegisterThemeFileIcon(const ThemeFileDesktop& where) {
  std::vector<WantedFile> wanted;
  std::string text;
  const stdfs::path data = where.game_folder / "data";
  // Without the type definition nothing can be registered, so its absence fails at once; icons
  // below are optional.
  if (platform::fs::ReadRegularFile(data / "mime" / kMimeFile, kMaxSourceSize, text) != platform::fs::ReadStatus::kRead)
    return ThemeFileRegistration::kFailed;
  wanted.push_back({where.data_home / "mime" / "packages" / kMimeFile, text});
  std::error_code ec;
  // Each entry under hicolor is taken as a size folder; one lacking the icon file is skipped.
  for (stdfs::directory_iterator it(data / "icons" / "hicolor", ec), end; !ec && it != end; it.increment(ec)) {
    const stdfs::path icon = it->path() / "mimetypes" / kIconFile;
    if (platform::fs::ReadRegularFile(icon, kMaxSourceSize, text) == platform::fs::ReadStatus::kRead)
      wanted.push_back({where.data_home / "icons" / "hicolor" / it->path().filename() / "mimetypes" / kIconFile, text});
  }
  wanted.push_back(
      {where.data_home / "applications" / "cubrix-install-theme.desktop",
       "[Desktop Entry]\nType=Application\nName=cubrix theme installer\nExec=" + ExecQuoted(where.executable.string()) +
           " --install-theme %f\nPath=" + where.game_folder.string() +
           "\nTerminal=false\nNoDisplay=true\nMimeType=application/x-cubrix-theme;\n"});

  bool changed = false;
  // Comparing with what is already there lets a repeated start write nothing and report
  // kAlreadyDone.
  for (const WantedFile& file : wanted) {
    std::string present;
    if (platform::fs::ReadRegularFile(file.path, kMaxSourceSize, present) == platform::fs::ReadStatus::kRead &&
        present == file.contents)
      continue;
    // A failure to make the folder is not checked here; it surfaces as the failed write on the
    // next line.
    stdfs::create_directories(file.path.parent_path(), ec);
    if (!platform::fs::ReplaceFileAtomically(file.path, file.contents)) return ThemeFileRegistration::kFailed;
    changed = true;
  }
  if (!changed) return ThemeFileRegistration::kAlreadyDone;
  // The type counts as registered only once the MIME database rebuild exits with 0.
  if (platform::RunProgram({"update-mime-database", (where.data_home / "mime").string()}) != 0)
    return ThemeFileRegistration::kFailed;
  // Lets file managers find the handler by type; desktops without the tool scan the folder.
  platform::RunProgram({"update-desktop-database", "-q", (where.data_home / "applications").string()});
  return ThemeFileRegistration::kRegistered;
}

ThemeFileRegistration RegisterThemeFileIcon() {
  std::error_code ec;
  const stdfs::path game_folder = stdfs::current_path(ec);
  const stdfs::path executable = platform::fs::RunningProgram();
  // A program outside the working folder, or a working folder that cannot be read, is treated as
  // an installed game that needs nothing.
  if (ec || executable.parent_path() != game_folder) return ThemeFileRegistration::kAlreadyDone;
  // The desktop's own data folder: the one that holds cubrix's.
  const stdfs::path data = PlayerFolders::Xdg(PlayerFolders::Sources::OfThisProcess()).data();
  if (data.empty()) return ThemeFileRegistration::kFailed;
  return RegisterThemeFileIcon({game_folder, executable, data.parent_path()});
}
