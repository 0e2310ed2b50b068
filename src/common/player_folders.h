#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Where the player's own files live. The game folder (the working folder the game starts in)
// holds what is shipped: data, plug-ins, keys, the bundled themes and the default settings.
// When the game may write there (the build's game folder, a copy of the game) the player's
// files live there too, as they always have. An installed game's folder is not the player's:
// then the settings go to $XDG_CONFIG_HOME/cubrix, score files and installed themes to
// $XDG_DATA_HOME/cubrix and the logs to $XDG_STATE_HOME/cubrix (with the XDG fallbacks below
// $HOME), the settings seeded from the shipped ones.
class PlayerFolders {
 public:
  // What the decision depends on; "" stands for an unset variable.
  struct Sources {
    bool game_folder_writable = true;
    std::string xdg_config_home, xdg_data_home, xdg_state_home, home;

    // This process's: the working folder's writability, unless CUBRIX_READ_ONLY_GAME_FOLDER=1
    // declares it read-only (the superuser may write anywhere, so a test or a packager that
    // runs as root says so instead), and the environment.
    static Sources OfThisProcess();
  };

  // The player's folders: everything in the game folder when it is writable, else the XDG
  // folders. A relative XDG variable is ignored, as the XDG base directory rules ask; without any way to
  // a home the game folder is used after all (its writes then fail with log lines).
  static PlayerFolders Decide(const Sources& sources);
  // The XDG folders of |sources| for cubrix ("" when neither the variable nor $HOME is set),
  // whether the game folder is writable or not.
  static PlayerFolders Xdg(const Sources& sources);

  // The folders of this process; until Use() is called, the game folder.
  static const PlayerFolders& Current();
  static void Use(const PlayerFolders& folders);

  // Each is empty for the working folder.
  const std::filesystem::path& settings() const { return settings_; }  // config.ini, playlist.ini, ...
  const std::filesystem::path& data() const { return data_; }          // score files, installed themes
  const std::filesystem::path& logs() const { return logs_; }          // log.txt, log1.txt, log2.txt
  bool in_game_folder() const { return settings_.empty() && data_.empty() && logs_.empty(); }

  // |game_path|, a name relative to the game folder ("data\\local_scores.dat", from the
  // settings), in the settings or the data folder; an absolute name stays as it is. Letter case
  // is matched as ResolvePath matches it.
  std::filesystem::path SettingsFile(std::string_view game_path) const { return InFolder(settings_, game_path); }
  std::filesystem::path DataFile(std::string_view game_path) const { return InFolder(data_, game_path); }

  // The player's themes folder: where archives install and where the player's own themes are
  // found first.
  std::filesystem::path themes() const { return data_ / "themes"; }

  // Whether the game may write |path| as the player's: anything while the player's files are in
  // the game folder, else only what lies in one of the three folders (never a shipped file,
  // such as the playlist of a bundled theme).
  bool Owns(const std::filesystem::path& path) const;

  // Makes the three folders (nothing in the game folder). False, with a log line, when one
  // cannot be made.
  bool Create() const;
  // Copies each of |files| from |game_folder| into the settings folder unless the player has one
  // already, so the player's own edits are never written over. A copy, never a link: the
  // game replaces its settings files and must not reach the shipped ones. A shipped file that
  // is missing or cannot be copied is logged and the others are still seeded. The copy is the
  // player's to write, whatever the shipped file's permissions.
  void SeedSettings(const std::filesystem::path& game_folder, const std::vector<std::string>& files) const;

  bool operator==(const PlayerFolders&) const = default;

 private:
  static std::filesystem::path InFolder(const std::filesystem::path& folder, std::string_view game_path);

  std::filesystem::path settings_, data_, logs_;
};

// The settings files the game writes, seeded from the shipped ones.
inline const std::vector<std::string> kPlayerSettingsFiles = {"config.ini", "playlist.ini", "satisfaction.ini"};
