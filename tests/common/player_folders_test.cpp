#include "common/player_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/config.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "test_log.h"

using testing::HasSubstr;
using testing_support::LogWatch;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace stdfs = std::filesystem;

namespace {

struct Expected {
  std::string settings, data, logs;  // "" for the game folder
};

PlayerFolders::Sources Sources(bool writable, const char* config, const char* data, const char* state,
                               const char* home) {
  PlayerFolders::Sources sources;
  sources.game_folder_writable = writable;
  sources.xdg_config_home = config;
  sources.xdg_data_home = data;
  sources.xdg_state_home = state;
  sources.home = home;
  return sources;
}

// The player's folders of this process for one test, back to the game folder afterwards.
class UsePlayerFolders {
 public:
  explicit UsePlayerFolders(const PlayerFolders& folders) { PlayerFolders::Use(folders); }
  ~UsePlayerFolders() { PlayerFolders::Use({}); }
};

}  // namespace

TEST(PlayerFoldersTest, DecidedByTheGameFolderAndTheXdgVariables) {
  const struct {
    const char* what;
    PlayerFolders::Sources sources;
    Expected expected;
  } cases[] = {
      {"a writable game folder keeps everything", Sources(true, "/x/config", "/x/data", "/x/state", "/home/p"), {}},
      {"read-only, the XDG variables",
       Sources(false, "/x/config", "/x/data", "/x/state", "/home/p"),
       {"/x/config/cubrix", "/x/data/cubrix", "/x/state/cubrix"}},
      {"read-only, no XDG variables",
       Sources(false, "", "", "", "/home/p"),
       {"/home/p/.config/cubrix", "/home/p/.local/share/cubrix", "/home/p/.local/state/cubrix"}},
      {"a relative variable is ignored",
       Sources(false, "rel/config", "/x/data", "", "/home/p"),
       {"/home/p/.config/cubrix", "/x/data/cubrix", "/home/p/.local/state/cubrix"}},
      {"no home but every variable",
       Sources(false, "/x/config", "/x/data", "/x/state", ""),
       {"/x/config/cubrix", "/x/data/cubrix", "/x/state/cubrix"}},
      {"one folder without a way to it stays in the game folder", Sources(false, "/x/config", "/x/data", "", ""), {}},
  };
  for (const auto& c : cases) {
    const PlayerFolders folders = PlayerFolders::Decide(c.sources);
    EXPECT_EQ(folders.settings(), stdfs::path(c.expected.settings)) << c.what;
    EXPECT_EQ(folders.data(), stdfs::path(c.expected.data)) << c.what;
    EXPECT_EQ(folders.logs(), stdfs::path(c.expected.logs)) << c.what;
    EXPECT_EQ(folders.in_game_folder(), c.expected.settings.empty()) << c.what;
  }
  // The XDG folders themselves do not depend on the game folder (the player's keys live there).
  EXPECT_EQ(PlayerFolders::Xdg(Sources(true, "", "", "", "/home/p")).settings(), stdfs::path("/home/p/.config/cubrix"));
}

TEST(PlayerFoldersTest, ForcedReadOnlyEvenWhereThisProcessMayWrite) {
  ScratchDir dir;
  const platform::fs::WorkingFolderGuard in_dir(dir.path());
  ASSERT_EQ(setenv("CUBRIX_READ_ONLY_GAME_FOLDER", "1", 1), 0);
  const bool forced = PlayerFolders::Sources::OfThisProcess().game_folder_writable;
  ASSERT_EQ(setenv("CUBRIX_READ_ONLY_GAME_FOLDER", "0", 1), 0);
  const bool unforced = PlayerFolders::Sources::OfThisProcess().game_folder_writable;
  unsetenv("CUBRIX_READ_ONLY_GAME_FOLDER");
  EXPECT_FALSE(forced);
  EXPECT_TRUE(unforced);
}

// The player's settings start as copies of the shipped ones, once: a file the player has (edited
// or not) is never written over, a missing shipped file is logged and the others still come.
TEST(PlayerFoldersTest, SeedingCopiesOnceAndKeepsThePlayersFiles) {
  ScratchDir game, home;
  WriteFile(game / "config.ini", "[game]\ntheme=Ocean\n");
  WriteFile(game / "shipped_playlist.ini", "[playlist]\nnum=0\n");
  // A shipped file may be a link (a sandbox, a package's alternatives), and read-only.
  stdfs::create_symlink(game / "shipped_playlist.ini", game / "playlist.ini");
  stdfs::permissions(game / "shipped_playlist.ini", stdfs::perms::owner_read);
  const PlayerFolders folders = PlayerFolders::Decide(Sources(false, "", "", "", home.path().c_str()));
  ASSERT_TRUE(folders.Create());
  LogWatch log;

  folders.SeedSettings(game.path(), kPlayerSettingsFiles);

  EXPECT_EQ(ReadFile(folders.settings() / "config.ini"), "[game]\ntheme=Ocean\n");
  EXPECT_EQ(ReadFile(folders.settings() / "playlist.ini"), "[playlist]\nnum=0\n");
  EXPECT_FALSE(stdfs::is_symlink(folders.settings() / "playlist.ini"));
  EXPECT_TRUE((stdfs::status(folders.settings() / "playlist.ini").permissions() & stdfs::perms::owner_write) !=
              stdfs::perms::none);
  EXPECT_FALSE(stdfs::exists(folders.settings() / "satisfaction.ini"));
  EXPECT_THAT(log.Lines(), HasSubstr("Error, no shipped " + (game / "satisfaction.ini").string()));

  WriteFile(folders.settings() / "config.ini", "[game]\ntheme=Deep space\n");
  WriteFile(game / "config.ini", "[game]\ntheme=a newer shipped one\n");
  folders.SeedSettings(game.path(), kPlayerSettingsFiles);
  EXPECT_EQ(ReadFile(folders.settings() / "config.ini"), "[game]\ntheme=Deep space\n");
}

// With the player's folders in use, the settings named without a folder and the score files are
// the player's; a name with a folder is still the game folder's.
TEST(PlayerFoldersTest, SettingsAndScoreFilesResolveIntoThePlayersFolders) {
  ScratchDir game, home;
  const platform::fs::WorkingFolderGuard in_game(game.path());
  const PlayerFolders folders = PlayerFolders::Decide(Sources(false, "", "", "", home.path().c_str()));
  ASSERT_TRUE(folders.Create());
  const UsePlayerFolders use(folders);
  WriteFile(game / "config.ini", "[game]\ntheme=shipped\n");
  stdfs::create_directories(game / "themes" / "ocean");
  WriteFile(game / "themes" / "ocean" / "info.ini", "[general]\nname=Ocean\n");

  ASSERT_TRUE(WriteIniString("config.ini", "game", "theme", "mine"));
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "mine");
  EXPECT_EQ(ReadFile(game / "config.ini"), "[game]\ntheme=shipped\n");
  EXPECT_EQ(ReadIniString("themes\\ocean\\info.ini", "general", "name"), "Ocean");
  EXPECT_EQ(ResolveSettingsFile("config.ini"), folders.settings() / "config.ini");

  EXPECT_EQ(folders.DataFile("data\\local_scores.dat"), folders.data() / "data" / "local_scores.dat");
  EXPECT_EQ(folders.DataFile("/elsewhere/scores.dat"), stdfs::path("/elsewhere/scores.dat"));
  EXPECT_EQ(folders.themes(), folders.data() / "themes");
  // In the game folder everything stays where it always was.
  EXPECT_EQ(PlayerFolders().DataFile("data\\local_scores.dat"), stdfs::path("data/local_scores.dat"));
  EXPECT_EQ(PlayerFolders().themes(), stdfs::path("themes"));
}

// An installed game writes only into the player's folders; the shipped files are left alone.
TEST(PlayerFoldersTest, OwnsOnlyWhatLiesInThePlayersFolders) {
  const PlayerFolders folders = PlayerFolders::Decide(Sources(false, "/x/config", "/x/data", "/x/state", ""));
  EXPECT_TRUE(folders.Owns("/x/config/cubrix/config.ini"));
  EXPECT_TRUE(folders.Owns("/x/data/cubrix/themes/ocean/playlist.ini"));
  EXPECT_TRUE(folders.Owns("/x/state/cubrix/log.txt"));
  EXPECT_FALSE(folders.Owns("/x/data/cubrix-other/playlist.ini"));
  EXPECT_FALSE(folders.Owns("/x/data/cubrix/../shipped/playlist.ini"));
  EXPECT_FALSE(folders.Owns("/usr/share/cubrix/themes/ocean/playlist.ini"));
  EXPECT_TRUE(PlayerFolders().Owns("/usr/share/cubrix/themes/ocean/playlist.ini"));
}
