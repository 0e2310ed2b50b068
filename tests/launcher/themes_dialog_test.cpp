// The themes dialog on the desktop toolkit (the test's DISPLAY), used through its controls, over
// an installed game: bundled themes in the game folder, the player's in their own folder.
#include "launcher/themes_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/config.h"
#include "common/player_folders.h"
#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "scripted_player.h"
#include "test_log.h"
#include "themes/theme_archive.h"
#include "themes/theme_install.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform::dialogs;
using testing_support::WriteFile;

constexpr int kList = 1029, kAdd = 1018, kRemove = 1019, kRandom = 1034, kClose = 1027, kDownload = 1028;

std::vector<std::string> Items(const Dialog& dialog) {
  std::vector<std::string> items;
  for (int i = 0; i < dialog.ItemCount(kList); ++i)
    items.push_back(dialog.GetItem(kList, i));
  return items;
}

class ThemesDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << "the dialog tests need a DISPLAY";
    testing_support::MakeGameFolder(game_.path());
    // The bundled theme "default" with its logo, and the keys the build signs its archives with.
    const stdfs::path shipped = stdfs::path(CUBRIX_GAME_DIR) / "themes" / "default";
    stdfs::create_directories(game_ / "themes" / "default");
    for (const char* file : {"info.ini", "logo.bmp"})
      stdfs::copy_file(shipped / file, game_ / "themes" / "default" / file);
    stdfs::create_directory_symlink(stdfs::path(CUBRIX_GAME_DIR) / "keys", game_ / "keys");
    PlayerFolders::Sources sources;
    sources.game_folder_writable = false;
    sources.home = home_.path().string();
    player_folders_ = PlayerFolders::Decide(sources);
    ASSERT_TRUE(player_folders_.Create());
    PlayerFolders::Use(player_folders_);
    stdfs::copy_file(game_ / "config.ini", player_folders_.settings() / "config.ini");
    default_name_ = ReadIniString("themes\\default\\info.ini", "general", "name");
  }
  void TearDown() override { PlayerFolders::Use({}); }

  testing_support::LogWatch log_;
  testing_support::ScratchDir game_, home_;
  platform::fs::WorkingFolderGuard guard_{game_.path()};
  PlayerFolders player_folders_;
  std::string default_name_;
  testing_support::ScriptedPlayer player_;
};

// The fallback theme cannot be removed; a removal the player cancels keeps the theme; closing
// stores the selected name even when nothing changed, and the random box is stored as it is
// switched.
TEST_F(ThemesDialogTest, DefaultStaysCancelKeepsAndCloseStoresTheChoice) {
  WriteIniString("config.ini", "game", "theme", "a theme no longer installed");
  const stdfs::path mine_dir = player_folders_.themes() / "mine";
  WriteFile(player_folders_.themes() / "mine" / "info.ini", "[general]\nname=Mine\n");
  player_.answers = {Answer::kNo};
  player_.scripts["themes"].push_back([&](Dialog& dialog) {
    EXPECT_EQ(dialog.GetCaption(), "Themes");
    EXPECT_EQ(Items(dialog), (std::vector<std::string>{default_name_, "Mine"}));
    // An unknown stored name selects the first theme: the fallback, which stays.
    EXPECT_EQ(dialog.GetSelection(kList), 0);
    EXPECT_FALSE(dialog.IsEnabled(kRemove));
    EXPECT_TRUE(dialog.HasFocus(kList));
    dialog.Choose(kList, 1);
    EXPECT_TRUE(dialog.IsEnabled(kRemove));
    dialog.Press(kRemove);
    EXPECT_TRUE(stdfs::exists(mine_dir));
    EXPECT_FALSE(dialog.IsChecked(kRandom));
    dialog.Press(kRandom);  // a click on the box switches it, then its action runs
    dialog.Close();
  });
  ShowThemesDialog(nullptr);
  EXPECT_EQ(player_.messages,
            std::vector<std::string>{"Warning !|" + ReadIniString("config.ini", "preloader_themes", "are_you_sure")});
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), "Mine");
  EXPECT_EQ(ReadIniString("config.ini", "preloader_themes", "random"), "1");

  // Nothing chosen this time: the name selected at the start is stored all the same. The page of
  // more themes opens through the desktop.
  WriteIniString("config.ini", "game", "theme", nullptr);
  const stdfs::path opened = home_ / "opened";
  WriteFile(home_ / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > " + opened.string() + "\n");
  stdfs::permissions(home_ / "bin" / "xdg-open", stdfs::perms::owner_all);
  const std::string path = std::getenv("PATH");
  setenv("PATH", ((home_ / "bin").string() + ":" + path).c_str(), 1);
  player_.scripts["themes"].push_back([](Dialog& dialog) {
    dialog.Press(kDownload);
    dialog.Press(kClose);
  });
  ShowThemesDialog(nullptr);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), default_name_);
  // Started on its own: it may still be on its way.
  for (int i = 0; i < 100 && testing_support::ReadFile(opened).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(testing_support::ReadFile(opened), ReadIniString("config.ini", "preloader_themes", "download_url"));
}

// A signed archive installs into the player's themes and is listed and selected at once; the
// player may remove it again. An unsigned archive is refused with the reason, the list as it was.
TEST_F(ThemesDialogTest, InstallsSignedArchivesRefusesOthersAndRemoves) {
  const stdfs::path unsigned_archive = home_ / "unsigned.cbn";
  std::string error;
  ASSERT_TRUE(WriteThemeArchive(
      {{"mine", PackMember::Kind::kFolder, ""}, {"mine/info.ini", PackMember::Kind::kFile, "[general]\nname=Mine\n"}},
      "", "", kDefaultArchivePassword, unsigned_archive, error))
      << error;
  player_.files = {std::string(THEME_ARCHIVE_DIR) + "/ocean.cbn", unsigned_archive.string(), std::nullopt};
  player_.answers = {Answer::kOk, Answer::kYes};  // the refusal, then the removal question
  std::vector<std::string> after_install, after_refusal, after_cancel, after_remove;
  bool removable = false;
  player_.scripts["themes"].push_back([&](Dialog& dialog) {
    dialog.Press(kAdd);
    after_install = Items(dialog);
    removable = dialog.IsEnabled(kRemove) && dialog.GetItem(kList, dialog.GetSelection(kList)) == "Ocean";
    dialog.Press(kAdd);
    after_refusal = Items(dialog);
    dialog.Press(kAdd);
    after_cancel = Items(dialog);
    dialog.Press(kRemove);
    after_remove = Items(dialog);
    dialog.Close();
  });
  ShowThemesDialog(nullptr);

  EXPECT_EQ(after_install, (std::vector<std::string>{default_name_, "Ocean"}));
  EXPECT_TRUE(removable);
  EXPECT_EQ(after_refusal, after_install);
  EXPECT_EQ(after_cancel, after_install);
  EXPECT_EQ(after_remove, std::vector<std::string>{default_name_});
  EXPECT_FALSE(stdfs::exists(player_folders_.themes() / "ocean"));
  EXPECT_FALSE(stdfs::exists(player_folders_.themes() / "mine"));
  ASSERT_EQ(player_.file_requests.size(), 3u);
  ASSERT_EQ(player_.file_requests[0].filters.size(), 2u);
  EXPECT_EQ(player_.file_requests[0].filters[0].patterns, "*.cbn");
  ASSERT_EQ(player_.messages.size(), 2u);
  EXPECT_EQ(player_.messages[0], "Error|Error !\nthe archive is not signed: it has no manifest.txt|error");
  EXPECT_EQ(player_.messages[1], "Warning !|" + ReadIniString("config.ini", "preloader_themes", "are_you_sure"));
  // The selection after the removal falls back on the last theme left: the one stored.
  EXPECT_EQ(ReadIniString("config.ini", "game", "theme"), default_name_);
}

}  // namespace
