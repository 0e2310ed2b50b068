// The menu tree as start-up builds it, driven through the window's keys.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audio/sound_engine.h"
#include "game/game_flow.h"
#include "game/states.h"
#include "game/themes_port.h"
#include "menu/menu_actions.h"
#include "menu/menu_controls.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "menu/menu_tree.h"
#include "menu/menu_widgets.h"
#include "menu_fixture.h"

namespace {

using testing_support::GameHarness;
using testing_support::Labels;
using testing_support::Selected;
using namespace testing_support;
using Rows = std::vector<std::string>;

TEST(MenuTreeTest, PagesAndRowsInTheOrderTheActionsRelyOn) {
  GameHarness game;
  const CMenuManager* menu = CMenuManager::Instance();
  const std::vector<CMenuPage*> order = {g_menu.main_page,        g_menu.new_game_page, g_menu.options_page,
                                         g_menu.high_scores_page, g_menu.credits_page,  g_menu.graphics_page,
                                         g_menu.sound_page,       g_menu.controls_page, g_menu.game_page,
                                         g_menu.themes_page,      g_menu.help_page};
  ASSERT_EQ(menu->pages.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(menu->pages[i].get(), order[i]) << "page " << i;

  struct Case {
    CMenuPage* page;
    Rows rows;
  };
  const Case cases[] = {
      {g_menu.main_page,
       {"Main menu", "new game", "themes", "options", "high scores", "credits", "help", "exit", "(return to game)"}},
      {g_menu.options_page, {"Options", "graphics", "sound", "controls", "game", "back"}},
      {g_menu.credits_page,
       {"Credits", "Developer: ", "the cubrix developers", "Design: ", "the cubrix developers",
        "Animated Background: ", "the cubrix developers", "Directed By: ", "the cubrix developers", "Back"}},
      {g_menu.graphics_page,
       {"Graphics", "Resolution:", "Color depth:", "Full screen:", "VSync:", "Frame details:", "Blocks details:",
        "Text details:", "Apply", "Back"}},
      {g_menu.sound_page, {"Sound", "background sounds: ", "game sounds: ", "music: ", "Back"}},
      {g_menu.controls_page, {"Controls", "mouse controls:", "keyboard sensitivity:", "mouse sensitivity:", "Back"}},
      {g_menu.game_page, {"Game", "frame type: ", "frame opacity: ", "lines destruction: ", "draw fps: ", "Back"}},
      // No installed theme: the title, both arrows, the logo and the four rows under them.
      {g_menu.themes_page,
       {"Choose theme:", "<image>", "<image>", "(<image>)", "Random theme on startup", "more themes", "Apply", "Back"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Labels(*c.page), c.rows);

  // The help lists every key of the game, the menu's and its own among them.
  const Rows help = Labels(*g_menu.help_page);
  ASSERT_EQ(help.size(), 24u);
  EXPECT_EQ(help[0], " Help:");
  EXPECT_EQ(help[1], "move left:");
  EXPECT_EQ(help[2], "left arrow");
  EXPECT_EQ(help[18], "pause(break) key");
  EXPECT_EQ(Rows(help.begin() + 19, help.end()), (Rows{"menu:", "escape", "help:", "F1", "back"}));
  // The shipped settings have no online table: "Back" is the page's first selectable row.
  ASSERT_EQ(g_menu.online_item, nullptr);
  g_menu.high_scores_page->Open();
  EXPECT_EQ(g_menu.high_scores_page->selected, g_menu.scores_back_item);
  EXPECT_EQ(g_menu.high_scores_page->items.size(), 1u + 30u + 2u);
}

TEST(MenuTreeTest, NewGamePageHidesTheAdvancedRowsOnEveryVisitAndArrowsSkipThem) {
  GameHarness game;
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    CMenuManager::Instance()->ShowPage(g_menu.main_page);
    game.Key(kVkReturn);  // "new game"
    ASSERT_EQ(CMenuManager::Instance()->current_page, g_menu.new_game_page);
    EXPECT_EQ(Labels(*g_menu.new_game_page),
              (Rows{"Choose your game", "game type: ", "difficulty: ", "Show advanced options >>>", "(style: )",
                    "(figure falls: )", "start", "back"}));
    EXPECT_EQ(Selected(*g_menu.new_game_page), "start");
    const char* downs[] = {"back", "game type: ", "difficulty: ", "Show advanced options >>>", "start"};
    for (const char* expected : downs) {
      game.Key(kVkDown);
      EXPECT_EQ(Selected(*g_menu.new_game_page), expected);
    }
    game.Key(kVkUp);
    game.Key(kVkReturn);  // shows the advanced rows until the next visit
    EXPECT_EQ(Selected(*g_menu.new_game_page), "Hide advanced options <<<");
    game.Key(kVkDown);
    EXPECT_EQ(Selected(*g_menu.new_game_page), "style: ");
  }
}

TEST(MenuTreeTest, ReturnToGameIsThereExactlyWhileAGameIsInProgress) {
  struct Case {
    int game_state;
    bool shown;
  };
  for (const Case c : {Case{CStates::kGameInProgress, true}, Case{CStates::kNoGame, false}}) {
    GameHarness game;
    CStates::Instance()->menu = CStates::kMenuHidden;
    CStates::Instance()->game = c.game_state;
    game.Key(kVkEscape);  // opens the menu and pauses
    ASSERT_EQ(CStates::Instance()->menu, CStates::kMenuAppearing);
    EXPECT_EQ(g_menu.return_item->shown, c.shown);
    EXPECT_EQ(g_menu.return_item->enabled, c.shown);
    game.Key(kVkEscape);  // the back row answers only while it is there
    EXPECT_EQ(CStates::Instance()->menu, c.shown ? CStates::kMenuDisappearing : CStates::kMenuAppearing);
    EXPECT_EQ(g_flow.paused, !c.shown) << "the pause ends only when the menu closes";
  }
}

TEST(MenuTreeTest, ThemesPageShowsFiveThemesAPageAndMarksAndAppliesOne) {
  StandInThemes themes(7);
  {
    GameHarness game;
    // Start-up installed the real theme manager, which finds no theme here: build the menu
    // again over seven.
    SetThemesPort(&themes);
    RebuildMenu();
    CurrentThemeName() = "theme b";
    CMenuManager::Instance()->ShowPage(g_menu.main_page);
    game.Key(kVkDown);
    game.Key(kVkReturn);  // "themes"
    ASSERT_EQ(CMenuManager::Instance()->current_page, g_menu.themes_page);
    const Rows first_page = {"Choose theme:", "(<image>)", "theme a",   "[ theme b ]",
                             "theme c",       "theme d",   "theme e",   "(theme f)",
                             "(theme g)",     "<image>",   "(<image>)", "Random theme on startup",
                             "more themes",   "Apply",     "Back"};
    EXPECT_EQ(Labels(*g_menu.themes_page), first_page);
    Click_NextTheme();
    EXPECT_EQ(Labels(*g_menu.themes_page)[7], "theme f");
    EXPECT_EQ(Labels(*g_menu.themes_page)[2], "(theme a)");
    EXPECT_FALSE(g_menu.theme_next_item->shown);
    EXPECT_TRUE(g_menu.theme_prev_item->shown);
    Click_PrevTheme();
    Click_PrevTheme();
    EXPECT_EQ(g_menu.current_themes_page, 0);
    EXPECT_EQ(Labels(*g_menu.themes_page), first_page);

    g_menu.themes_page->Select(g_menu.theme_items[3]);
    game.Key(kVkReturn);  // marks "theme d" only
    EXPECT_EQ(Labels(*g_menu.themes_page)[3], "theme b");
    EXPECT_EQ(Labels(*g_menu.themes_page)[5], "[ theme d ]");
    EXPECT_TRUE(themes.switched_to.empty());
    ApplyThemeClick();
    EXPECT_EQ(themes.switched_to, "folder_d");
    EXPECT_EQ(CurrentThemeName(), "theme d");
    EXPECT_EQ(CMenuManager::Instance()->current_page, g_menu.themes_page);
  }
}

TEST(MenuTreeTest, TheNextArrowHidesOnTheLastPageOfAWholeNumberOfPages) {
  struct Case {
    int themes, page;
    bool next, previous;
    const char *first_shown, *last_shown;
  };
  const Case cases[] = {
      {5, 0, false, false, "theme a", "theme e"}, {6, 0, true, false, "theme a", "theme e"},
      {6, 1, false, true, "theme f", "theme f"},  {10, 0, true, false, "theme a", "theme e"},
      {10, 1, false, true, "theme f", "theme j"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.themes << " themes, page " << c.page);
    StandInThemes themes(c.themes);
    GameHarness game;
    SetThemesPort(&themes);
    RebuildMenu();
    g_menu.current_themes_page = c.page;
    SetupValuesForThemes();
    EXPECT_EQ(g_menu.theme_next_item->shown, c.next);
    EXPECT_EQ(g_menu.theme_prev_item->shown, c.previous);
    Rows shown;
    for (const CMenuButton* item : g_menu.theme_items)
      if (item->shown) shown.push_back(item->text());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), c.first_shown);
    EXPECT_EQ(shown.back(), c.last_shown);
  }
}

TEST(MenuTreeTest, TheThemesSelectionNeverRestsOnAHiddenArrow) {
  StandInThemes themes(7);
  GameHarness game;
  SetThemesPort(&themes);
  RebuildMenu();
  CurrentThemeName() = "theme a";
  CMenuManager* menu = CMenuManager::Instance();
  menu->ShowPage(g_menu.main_page);
  game.Key(kVkDown);
  game.Key(kVkReturn);  // "themes": the previous arrow hides on the first page
  EXPECT_EQ(Selected(*g_menu.themes_page), "[ theme a ]");
  g_menu.themes_page->Select(g_menu.theme_next_item);
  game.Key(kVkReturn);  // to the last page, where the next arrow hides
  ASSERT_EQ(g_menu.current_themes_page, 1);
  EXPECT_EQ(Selected(*g_menu.themes_page), "theme g");
  game.Key(kVkReturn);  // marks "theme g", pages no further
  EXPECT_EQ(g_menu.current_themes_page, 1);
  EXPECT_EQ(Labels(*g_menu.themes_page)[8], "[ theme g ]");
}

TEST(MenuTreeTest, AClickedThemeIsTheOneMarkedWhateverTheKeysSelected) {
  StandInThemes themes(7);
  GameHarness game;
  SetThemesPort(&themes);
  LayoutFont font;
  CurrentThemeName() = "theme a";
  game.RunFor(1.1);  // the menu is open: the mouse reaches the page
  CMenuManager::Instance()->ShowPage(g_menu.themes_page);
  SetupValuesForThemes();
  // The pointer starts in the middle of the screen and moves 0.005 per device unit: onto
  // "theme c" (0.37, 0.53 down to about 0.55).
  game.input().Move(-22, 8);
  game.Frame(0.02);
  ASSERT_EQ(Selected(*g_menu.themes_page), "theme c");
  game.Key(kVkDown);  // the keys move on; the pointer stays on "theme c"
  ASSERT_EQ(Selected(*g_menu.themes_page), "theme d");
  game.input().SetButton(0, true);
  game.Frame(0.02);
  EXPECT_EQ(Labels(*g_menu.themes_page)[4], "[ theme c ]");
  EXPECT_EQ(Labels(*g_menu.themes_page)[5], "theme d");
  EXPECT_EQ(Selected(*g_menu.themes_page), "[ theme c ]");
}

TEST(MenuTreeTest, LeftAndRightMoveBetweenTheBottomButtons) {
  StandInThemes themes(3);
  GameHarness game;
  SetThemesPort(&themes);
  RebuildMenu();
  struct Case {
    CMenuPage* page;
    const char *from, *right, *left;
  };
  const Case cases[] = {{g_menu.new_game_page, "start", "back", "start"},
                        {g_menu.graphics_page, "Apply", "Back", "Apply"},
                        {g_menu.high_scores_page, "Back", "Reset", "Back"},
                        {g_menu.themes_page, "Apply", "Back", "Apply"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    CMenuManager::Instance()->ShowPage(c.page);
    for (const auto& item : c.page->items)
      if (Label(item.get()) == c.from) c.page->Select(item.get());
    ASSERT_EQ(Selected(*c.page), c.from);
    game.Key(kVkRight);
    EXPECT_EQ(Selected(*c.page), c.right);
    game.Key(kVkRight);
    EXPECT_EQ(Selected(*c.page), c.right);
    game.Key(kVkLeft);
    game.Key(kVkLeft);
    EXPECT_EQ(Selected(*c.page), c.left);
    EXPECT_EQ(CMenuManager::Instance()->current_page, c.page) << "nothing was run";
  }
  EXPECT_TRUE(themes.switched_to.empty());
  EXPECT_EQ(game.Log().find("Menu: ApplyClick"), std::string::npos);
  EXPECT_EQ(game.Log().find("Menu: Reset_Click"), std::string::npos);
}

TEST(MenuTreeTest, HighlightBarsStayOnThePanel) {
  StandInThemes themes(3);
  GameHarness game;
  SetThemesPort(&themes);
  LayoutFont font;
  // The light picture is 512 x 128; the panel's body runs from its glow line at 0.348 of the
  // screen to its right end at 0.95, and a bar's rounded head may rest on the line.
  constexpr float kLightWidth = 512;
  int bars = 0;
  for (const auto& page : CMenuManager::Instance()->pages) {
    for (const auto& item : page->items) {
      const auto* button = dynamic_cast<const CMenuButton*>(item.get());
      if (!button) continue;
      SCOPED_TRACE(button->text());
      const SpriteDesc bar = button->Bar({kLightWidth, 128});
      const float width = bar.scale_x * kLightWidth / 1024;
      const float left = bar.centred ? bar.x - width / 2 : bar.x;
      EXPECT_GE(left, 0.31f);
      EXPECT_LE(left + width, 0.95f + 1e-5f);
      ++bars;
    }
  }
  EXPECT_GT(bars, 60);
  // A bar that fits is left as it is: 0.05 left of its label.
  const auto* new_game = dynamic_cast<const CMenuButton*>(g_menu.main_page->items[1].get());
  ASSERT_EQ(new_game->text(), "new game");
  EXPECT_NEAR(new_game->Bar({kLightWidth, 128}).x, 0.372f - 0.05f, 1e-6f);
}

TEST(MenuTreeTest, GoingBackSelectsTheRowThePlayerCameFrom) {
  GameHarness game;
  CMenuManager* menu = CMenuManager::Instance();
  menu->ShowPage(g_menu.main_page);
  game.Key(kVkDown);
  game.Key(kVkDown);
  game.Key(kVkReturn);  // "options"
  game.Key(kVkDown);
  game.Key(kVkReturn);  // "sound"
  ASSERT_EQ(menu->current_page, g_menu.sound_page);
  menu->HandleKey(kMenuEscape);
  EXPECT_EQ(Selected(*g_menu.options_page), "sound");
  // Apply on the graphics page leads back up too; going down again starts at the first row.
  game.Key(kVkUp);
  game.Key(kVkReturn);  // "graphics"
  g_menu.graphics_page->Select(g_menu.graphics_page->items[8].get());
  ASSERT_EQ(Selected(*g_menu.graphics_page), "Apply");
  game.Key(kVkReturn);
  EXPECT_EQ(Selected(*g_menu.options_page), "graphics");
  game.Key(kVkReturn);
  EXPECT_EQ(Selected(*g_menu.graphics_page), "Resolution:");
  menu->HandleKey(kMenuEscape);
  menu->HandleKey(kMenuEscape);
  EXPECT_EQ(Selected(*g_menu.main_page), "options");
  game.Key(kVkDown);
  game.Key(kVkReturn);  // "high scores"
  game.Key(kVkReturn);  // "Back"
  EXPECT_EQ(Selected(*g_menu.main_page), "high scores");
  game.Key(kVkDown);
  game.Key(kVkDown);
  game.Key(kVkReturn);  // "help"
  ASSERT_EQ(menu->current_page, g_menu.help_page);
  EXPECT_EQ(Selected(*g_menu.help_page), "back");
  game.Key(kVkReturn);
  EXPECT_EQ(menu->current_page, g_menu.main_page);
  EXPECT_EQ(Selected(*g_menu.main_page), "help");
  // Opened afresh, the menu starts at its first row.
  menu->Open(nullptr);
  EXPECT_EQ(Selected(*g_menu.main_page), "new game");
}

TEST(MenuTreeTest, ReturnNeverMovesASlider) {
  GameHarness game;
  CMenuManager::Instance()->ShowPage(g_menu.options_page);
  g_menu.options_page->SelectNext();  // "sound"
  const float before = CSoundEngine::Instance()->volumes[CSoundEngine::kBackground].load();
  // A held Return repeats: the first press opens the page, the others land on its first row.
  for (int i = 0; i < 3; ++i)
    game.Key(kVkReturn);
  ASSERT_EQ(CMenuManager::Instance()->current_page, g_menu.sound_page);
  ASSERT_EQ(Selected(*g_menu.sound_page), "background sounds: ");
  EXPECT_EQ(g_menu.background_slider->value, before);
  EXPECT_EQ(CSoundEngine::Instance()->volumes[CSoundEngine::kBackground].load(), before);
  EXPECT_EQ(game.Log().find("Menu: BackgroundSound_Change"), std::string::npos);
  game.Key(kVkLeft);  // the slider's own keys
  EXPECT_NEAR(g_menu.background_slider->value, before - 0.05f, 1e-5f);
}

}  // namespace
