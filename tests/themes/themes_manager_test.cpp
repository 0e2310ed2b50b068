#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/player_folders.h"
#include "themes/theme_folders.h"
#include "themes_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class ThemesManagerTest : public ThemesFixture {
 protected:
  // The three folders loads change, as they should be whenever no load runs.
  void ExpectGameFolders() {
    EXPECT_EQ(std::filesystem::current_path(), game_.path());
    EXPECT_EQ(CTextureManager::Instance()->path(), "data\\textures");
    EXPECT_EQ(CSoundEngine::Instance()->audio_path(), "data\\audio\\");
  }
};

// Only folders whose info.ini names them are themes; dot-folders are not looked at; a name
// met twice keeps its first folder; names sort byte by byte (capitals first).
TEST_F(ThemesManagerTest, ScanListsNamedFoldersByName) {
  AddTheme("b_folder", "beta");
  AddTheme("a_folder", "Zeta");
  AddTheme(".hidden", "hidden");
  AddTheme("unnamed", nullptr);
  AddTheme("dup1", "Same");
  AddTheme("dup2", "Same");
  std::filesystem::create_directories(game_.path() / "themes" / "no_info");
  testing_support::WriteFile(game_.path() / "themes" / "loose_file", "[general]\nname=loose\n");
  testing_support::LogWatch log;

  CThemesManager* themes = CThemesManager::Instance();

  const std::map<std::string, std::string> expected = {{"Same", "dup1"}, {"Zeta", "a_folder"}, {"beta", "b_folder"}};
  EXPECT_EQ(themes->Themes(), expected);
  for (const auto& [name, folder] : expected)
    EXPECT_NE(themes->Logo(name), nullptr) << name;
  EXPECT_EQ(themes->Logo("hidden"), nullptr);
  // One logo per listed theme: neither the unnamed folder's nor the second "Same" one's.
  EXPECT_EQ(CTextureManager::Instance()->size(), expected.size());
  EXPECT_THAT(log.Lines(), HasSubstr("Scan for themes:"));
  EXPECT_THAT(log.Lines(), HasSubstr("set current directory to: (themes)"));
  EXPECT_THAT(log.Lines(), HasSubstr("theme folder: (unnamed)"));
  EXPECT_THAT(log.Lines(), HasSubstr("name r: ()"));
  EXPECT_THAT(log.Lines(), HasSubstr("-= beta =-"));
  EXPECT_THAT(log.Lines(), Not(HasSubstr(".hidden")));
  ExpectGameFolders();
  EXPECT_FALSE(themes->loaded());
}

// Every system meets the folders in the same order, byte by byte (capitals first), whatever
// order the file system lists them in: the folders go in scrambled, and all share one display
// name, so the first one in that order is the one kept.
TEST_F(ThemesManagerTest, ScanMeetsTheFoldersInByteOrder) {
  const std::vector<std::string> created = {"delta", "Hotel", "alpha", "golf", "Bravo", "echo", "Charlie", "foxtrot"};
  for (const std::string& folder : created)
    AddTheme(folder, "Same");
  testing_support::LogWatch log;

  CThemesManager* themes = CThemesManager::Instance();

  EXPECT_EQ(themes->Themes(), (std::map<std::string, std::string>{{"Same", "Bravo"}}));
  std::vector<std::string> met;
  const std::string lines = log.Lines();
  const std::string mark = "theme folder: (";
  for (size_t at = lines.find(mark); at != std::string::npos; at = lines.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    met.push_back(lines.substr(start, lines.find(')', start) - start));
  }
  EXPECT_EQ(met, (std::vector<std::string>{"Bravo", "Charlie", "Hotel", "alpha", "delta", "echo", "foxtrot", "golf"}));
}

TEST_F(ThemesManagerTest, WithoutAThemesFolderThereAreNoThemes) {
  CThemesManager* themes = CThemesManager::Instance();
  EXPECT_TRUE(themes->Themes().empty());
  EXPECT_FALSE(themes->LoadFirstTheme());
  EXPECT_FALSE(themes->Load("anything", false));
  ExpectGameFolders();
}

// The random pick avoids the fallback theme while there is another; alone, it is the pick, and
// so is any spelling of it when every folder is one (two of them once made the pick spin for
// ever).
TEST_F(ThemesManagerTest, RandomPickAvoidsTheDefaultFolderWhileAnotherExists) {
  const struct {
    std::vector<std::pair<const char*, const char*>> folders;  // folder, display name
    std::set<std::string> expected;
  } cases[] = {
      {{{"default", "Fallback"}, {"other", "Other"}}, {"Other"}},
      {{{"Default", "Fallback"}, {"other", "Other"}}, {"Other"}},
      {{{"default", "Fallback"}}, {"Fallback"}},
      {{{"default", "Fallback"}, {"DEFAULT", "Shouting"}}, {"Fallback", "Shouting"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folders.size() > 1 ? c.folders[1].first : c.folders[0].first);
    std::filesystem::remove_all(game_.path() / "themes");
    for (const auto& [folder, name] : c.folders)
      AddTheme(folder, name);
    CThemesManager::SetRandomPick(true);
    CThemesManager* themes = CThemesManager::Instance();
    ASSERT_EQ(themes->Themes().size(), c.folders.size());
    for (int scan = 0; scan < 20; ++scan) {
      CurrentThemeName().clear();
      themes->Scan();
      EXPECT_EQ(c.expected.count(CurrentThemeName()), 1u) << CurrentThemeName();
    }
    CThemesManager::Delete();
  }
}

TEST_F(ThemesManagerTest, WithoutTheRandomPickTheScanLeavesTheCurrentNameAlone) {
  AddTheme("other", "Other");
  CurrentThemeName() = "Chosen";
  CThemesManager::Instance();
  EXPECT_EQ(CurrentThemeName(), "Chosen");
}

// A name that is not installed falls back to the first theme by name, and says so. No name
// at all is a first start ([game] theme still empty): the same theme loads, and nothing about
// it is an alarm.
TEST_F(ThemesManagerTest, UnknownOrNoNameLoadsTheFirstThemeByName) {
  const struct {
    const char* name;
    bool logged_missing;
  } cases[] = {{"Missing", true}, {"", false}};
  AddTheme("z_folder", "Alpha");
  AddTheme("a_folder", "Beta");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentThemeName().clear();
    testing_support::LogWatch log;
    CThemesManager* themes = CThemesManager::Instance();

    EXPECT_TRUE(themes->Load(c.name, false));

    EXPECT_TRUE(themes->loaded());
    EXPECT_EQ(CurrentThemeName(), "Alpha");
    EXPECT_EQ(log.Lines().find("couldn't find theme: (" + std::string(c.name) + ")") != std::string::npos,
              c.logged_missing);
    EXPECT_THAT(log.Lines(), HasSubstr("loading from theme folder: (z_folder)"));
    EXPECT_THAT(log.Lines(), HasSubstr("test theme init: z_folder"));
    EXPECT_THAT(log.Lines(), HasSubstr("loading theme complete"));
    // The theme's own picture came from its folder while it started; the game's folders are back.
    EXPECT_THAT(log.Lines(), Not(HasSubstr("Error")));
    ExpectGameFolders();
    CThemesManager::Delete();
  }
}

// Each refusal leaves no theme running, also when one ran before, and the folders as they were.
TEST_F(ThemesManagerTest, RefusedThemesLeaveNoThemeAndTheGameFolders) {
  const struct {
    Library library;
    const char* log;
  } cases[] = {
      {Library::kNone, "Theme: couldn't load library "},
      {Library::kNotALibrary, "Theme: couldn't load library "},
      {Library::kNoRelease, "Theme: couldn't get theme_Release function from "},
      {Library::kInitFails, "Theme: couldn't init theme"},
  };
  AddTheme("good", "Good");
  int index = 0;
  for (const auto& c : cases) {
    const std::string folder = "bad" + std::to_string(index++);
    AddTheme(folder, folder.c_str(), c.library);
    CThemesManager* themes = CThemesManager::Instance();
    const size_t logos = CTextureManager::Instance()->size();
    ASSERT_TRUE(themes->Load("Good", false));
    testing_support::LogWatch log;

    EXPECT_FALSE(themes->Load(folder, false)) << folder;

    EXPECT_FALSE(themes->loaded()) << folder;
    EXPECT_EQ(themes->game(), nullptr) << folder;
    EXPECT_THAT(log.Lines(), HasSubstr(c.log)) << folder;
    EXPECT_THAT(log.Lines(), HasSubstr("test theme release: good")) << folder;
    EXPECT_THAT(log.Lines(), Not(HasSubstr("loading theme complete"))) << folder;
    // A refusing theme's sprite gave its picture back with it.
    EXPECT_EQ(CTextureManager::Instance()->size(), logos) << folder;
    ExpectGameFolders();
    themes->Update();
    themes->Draw();
    CThemesManager::Delete();
  }
}

// The old theme ends before the new one starts, on a switch and at the end of the game.
TEST_F(ThemesManagerTest, SwitchReleasesTheOldThemeBeforeTheNewOneLoads) {
  AddTheme("first", "First");
  AddTheme("second", "Second");
  CThemesManager* themes = CThemesManager::Instance();
  ASSERT_TRUE(themes->Load("First", false));
  for (int i = 0; i < 3; ++i)
    themes->Update();
  testing_support::LogWatch log;

  ASSERT_TRUE(themes->SwitchTo("second"));
  themes->Update();
  CThemesManager::Delete();

  const std::string lines = log.Lines();
  const size_t release_first = lines.find("test theme release: first after 3 updates");
  const size_t init_second = lines.find("test theme init: second");
  const size_t release_second = lines.find("test theme release: second after 1 updates");
  ASSERT_NE(release_first, std::string::npos);
  ASSERT_NE(init_second, std::string::npos);
  ASSERT_NE(release_second, std::string::npos);
  EXPECT_LT(release_first, init_second);
  EXPECT_LT(init_second, release_second);
}

// The port the menu uses reaches the same themes and switches by folder.
TEST_F(ThemesManagerTest, PortListsAndSwitches) {
  AddTheme("first", "First");
  SetThemesPort(CThemesManager::Instance());
  EXPECT_EQ(ThemesPort().Themes().size(), 1u);
  EXPECT_NE(ThemesPort().Logo("First"), nullptr);
  EXPECT_TRUE(ThemesPort().SwitchTo("first"));
  EXPECT_FALSE(ThemesPort().SwitchTo("absent"));
  EXPECT_FALSE(CThemesManager::Instance()->loaded());
  SetThemesPort(nullptr);
}

// The world behind the well is cleared to black, and a theme draws over it.
TEST_F(ThemesManagerTest, DrawClearsThenTheThemeDraws) {
  AddTheme("first", "First");
  CThemesManager* themes = CThemesManager::Instance();
  // The calls of one Draw that begin with "Clear" or "Draw", in order.
  const auto draw = [&] {
    device_.ClearCalls();
    themes->Draw();
    std::vector<std::string> calls;
    for (const std::string& call : device_.calls())
      if (call.rfind("Clear", 0) == 0 || call.rfind("Draw", 0) == 0) calls.push_back(call.substr(0, 5));
    return calls;
  };
  EXPECT_EQ(draw(), std::vector<std::string>{"Clear"});
  ASSERT_TRUE(themes->Load("First", false));
  EXPECT_EQ(draw(), (std::vector<std::string>{"Clear", "DrawI"}));
}

// Without a playlist of the player's own, a theme's playlist plays, from the theme's folder.
TEST_F(ThemesManagerTest, ThemePlaylistPlaysWhenThePlayerHasNone) {
  AddTheme("music", "Music");
  AddTheme("quiet", "Quiet");
  testing_support::WriteFile(game_.path() / "themes" / "music" / "playlist.ini", "[playlist]\nnum=1\nsong1=song.ogg\n");
  testing_support::WriteFile(game_.path() / "themes" / "music" / "song.ogg", "sound");
  CThemesManager* themes = CThemesManager::Instance();

  ASSERT_TRUE(themes->Load("Music", false));
  ASSERT_NE(CSoundEngine::Instance()->music_box(), nullptr);
  EXPECT_EQ(CSoundEngine::Instance()->music_box()->entries().size(), 1u);
  ExpectGameFolders();

  // The next theme brings none: the music of the last one ends with it.
  ASSERT_TRUE(themes->SwitchTo("quiet"));
  EXPECT_EQ(CSoundEngine::Instance()->music_box(), nullptr);
}

}  // namespace

// An installed game finds the player's themes beside the bundled ones; a theme the player
// installed in a folder of a bundled theme's name is the one listed and loaded.
TEST_F(ThemesManagerTest, ThePlayersThemeStandsInForABundledOneOfTheSameFolder) {
  testing_support::ScratchDir home;
  PlayerFolders::Sources sources;
  sources.game_folder_writable = false;
  sources.home = home.path().string();
  const PlayerFolders player = PlayerFolders::Decide(sources);
  PlayerFolders::Use(player);
  AddTheme("ocean", "Ocean");
  AddTheme("deep", "Deep space");
  AddTheme("ocean", "My ocean", Library::kWhole, player.themes());
  AddTheme("mine", "Mine", Library::kWhole, player.themes());

  const std::vector<ThemeFolder> folders = FindThemeFolders(ThemeRoots());
  CThemesManager* themes = CThemesManager::Instance();
  const bool loaded = themes->Load("My ocean", false);
  const std::filesystem::path running = themes->theme_folder();
  PlayerFolders::Use({});

  const std::vector<ThemeFolder> expected = {
      {"deep", game_.path() / "themes"}, {"mine", player.themes()}, {"ocean", player.themes()}};
  EXPECT_EQ(folders, expected);
  EXPECT_EQ(themes->Themes(),
            (std::map<std::string, std::string>{{"Deep space", "deep"}, {"Mine", "mine"}, {"My ocean", "ocean"}}));
  EXPECT_NE(themes->Logo("Mine"), nullptr);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(running, player.themes() / "ocean");
  ExpectGameFolders();
}
