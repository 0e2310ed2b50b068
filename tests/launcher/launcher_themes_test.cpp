// The launcher's theme list over the game's themes and the player's, without dialogs.
#include "launcher/launcher_themes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/player_folders.h"
#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "scratch_dir.h"
#include "test_log.h"

namespace {

namespace stdfs = std::filesystem;
using testing::HasSubstr;
using testing_support::WriteFile;

// An installed game: bundled themes in the game folder's "themes", the player's in their own.
class LauncherThemesTest : public testing::Test {
 protected:
  LauncherThemesTest() {
    PlayerFolders::Sources sources;
    sources.game_folder_writable = false;
    sources.home = home_.path().string();
    player_ = PlayerFolders::Decide(sources);
    PlayerFolders::Use(player_);
    AddTheme(game_ / "themes", "default", "Aurora", true);
    AddTheme(game_ / "themes", "ocean", "Ocean", true);
    AddTheme(player_.themes(), "ocean", "My ocean", true);
    AddTheme(player_.themes(), "mine", "Mine", false);
    AddTheme(player_.themes(), "broken", nullptr, true);
    // A theme folder that lost its library is still listed, as the game lists it.
    AddTheme(player_.themes(), "nolib", "No library", true);
    stdfs::remove(player_.themes() / "nolib" / "theme.so");
  }
  ~LauncherThemesTest() override { PlayerFolders::Use({}); }

  // |root|/|folder| with an info.ini naming it |name| (no name when null), a plug-in file and,
  // with |logo|, a logo.bmp.
  static void AddTheme(const stdfs::path& root, const char* folder, const char* name, bool logo) {
    const stdfs::path dir = root / folder;
    stdfs::create_directories(dir);
    WriteFile(dir / "info.ini", name ? std::string("[general]\nname=") + name + "\n" : "[general]\n");
    WriteFile(dir / "theme.so", "code");
    if (!logo) return;
    platform::image::Image image;
    image.width = image.height = 2;
    image.rgba.assign(16, 200);
    const auto bmp = platform::image::EncodeBmp(image);
    WriteFile(dir / "logo.bmp", std::string(bmp.begin(), bmp.end()));
  }

  static std::vector<std::string> Names(const std::vector<LauncherTheme>& themes) {
    std::vector<std::string> names;
    for (const LauncherTheme& theme : themes)
      names.push_back(theme.name + (theme.removable ? " (removable)" : ""));
    return names;
  }

  testing_support::ScratchDir game_, home_;
  platform::fs::WorkingFolderGuard in_game_{game_.path()};
  PlayerFolders player_;
};

TEST_F(LauncherThemesTest, ListsTheGamesAndThePlayersThemesByName) {
  testing_support::LogWatch log;
  const std::vector<LauncherTheme> themes = ScanLauncherThemes();

  // The player's ocean stands in for the bundled one; only the player's themes may go.
  EXPECT_EQ(Names(themes),
            (std::vector<std::string>{"Aurora", "Mine (removable)", "My ocean (removable)", "No library (removable)"}));
  EXPECT_EQ(themes[2].folder.path(), player_.themes() / "ocean");
  EXPECT_EQ(themes[0].logo, game_ / "themes" / "default" / "logo.bmp");
  EXPECT_TRUE(themes[1].logo.empty());
  EXPECT_THAT(log.Lines(), HasSubstr("Scan for themes:"));
  EXPECT_THAT(log.Lines(), HasSubstr("-= My ocean =-"));
  EXPECT_THAT(log.Lines(),
              HasSubstr("failed to load logo file(" + (player_.themes() / "mine" / "logo.bmp").string() + ")"));

  EXPECT_EQ(ThemePosition(themes, "My ocean"), 2u);
  EXPECT_EQ(ThemePosition(themes, "No library"), 3u);
  EXPECT_EQ(ThemePosition(themes, "Ocean"), 0u);
}

// Removing the player's ocean brings the bundled one back; a bundled theme, and one in the
// folder "default", are never removed.
TEST_F(LauncherThemesTest, RemovesOnlyThePlayersThemes) {
  AddTheme(player_.themes(), "default", "My default", true);
  std::vector<LauncherTheme> themes = ScanLauncherThemes();
  ASSERT_EQ(Names(themes), (std::vector<std::string>{"Mine (removable)", "My default", "My ocean (removable)",
                                                     "No library (removable)"}));
  EXPECT_FALSE(RemoveLauncherTheme(themes[1]));
  EXPECT_TRUE(stdfs::exists(player_.themes() / "default" / "info.ini"));

  EXPECT_TRUE(RemoveLauncherTheme(themes[2]));
  EXPECT_FALSE(stdfs::exists(player_.themes() / "ocean"));
  themes = ScanLauncherThemes();
  EXPECT_EQ(Names(themes),
            (std::vector<std::string>{"Mine (removable)", "My default", "No library (removable)", "Ocean"}));
  EXPECT_FALSE(RemoveLauncherTheme(themes[3]));
  EXPECT_TRUE(stdfs::exists(game_ / "themes" / "ocean" / "info.ini"));
  // Nothing of the removed folder is left beside the player's themes.
  for (const stdfs::directory_entry& entry : stdfs::directory_iterator(player_.themes()))
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// Run from a game folder the game may write, the one themes folder is the player's: every theme
// but "default" may be removed, as it always could.
TEST_F(LauncherThemesTest, InTheGameFolderEveryThemeButDefaultIsRemovable) {
  PlayerFolders::Use({});
  EXPECT_EQ(Names(ScanLauncherThemes()), (std::vector<std::string>{"Aurora", "Ocean (removable)"}));
}

}  // namespace
