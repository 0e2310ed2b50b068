#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "scratch_dir.h"
#include "themes/theme_file_icon.h"

namespace {

namespace stdfs = std::filesystem;
using testing::HasSubstr;
using testing_support::ReadFile;

// A game run from its build folder registers the type once: the player's file-type database
// then knows *.cbn, the icons and the handler are there; a second start finds it all in place
// and writes nothing, not even the database.
TEST(ThemeFileIcon, RegistersOnceThenFindsItDone) {
  testing_support::ScratchDir game, home;
  stdfs::create_directories(game / "data" / "mime");
  stdfs::copy_file(stdfs::path(CUBRIX_SOURCE_DIR) / "data" / "mime" / "cubrix-theme.xml",
                   game / "data" / "mime" / "cubrix-theme.xml");
  stdfs::create_directory_symlink(stdfs::path(CUBRIX_GAME_DIR) / "data" / "icons", game / "data" / "icons");
  const ThemeFileDesktop where{game.path(), game / "cu\"brix", home.path()};

  ASSERT_EQ(RegisterThemeFileIcon(where), ThemeFileRegistration::kRegistered);

  EXPECT_THAT(ReadFile(home / "mime" / "globs2"), HasSubstr("application/x-cubrix-theme:*.cbn"));
  for (const char* size : {"16x16", "48x48", "256x256"})
    EXPECT_TRUE(stdfs::exists(home / "icons" / "hicolor" / size / "mimetypes" / "application-x-cubrix-theme.png"))
        << size;
  const std::string entry = ReadFile(home / "applications" / "cubrix-install-theme.desktop");
  EXPECT_THAT(entry, HasSubstr("Exec=\"" + game.path().string() + "/cu\\\"brix\" --install-theme %f\n"));
  EXPECT_THAT(entry, HasSubstr("MimeType=application/x-cubrix-theme;\n"));

  const auto database_time = stdfs::last_write_time(home / "mime" / "globs2");
  const auto entry_time = stdfs::last_write_time(home / "applications" / "cubrix-install-theme.desktop");
  EXPECT_EQ(RegisterThemeFileIcon(where), ThemeFileRegistration::kAlreadyDone);
  EXPECT_EQ(stdfs::last_write_time(home / "mime" / "globs2"), database_time);
  EXPECT_EQ(stdfs::last_write_time(home / "applications" / "cubrix-install-theme.desktop"), entry_time);

  // A registration by another copy of the game (elsewhere) is brought up to date.
  EXPECT_EQ(RegisterThemeFileIcon({game.path(), "/elsewhere/cubrix", home.path()}), ThemeFileRegistration::kRegistered);
  EXPECT_THAT(ReadFile(home / "applications" / "cubrix-install-theme.desktop"),
              HasSubstr("Exec=\"/elsewhere/cubrix\" --install-theme %f\n"));
}

}  // namespace
