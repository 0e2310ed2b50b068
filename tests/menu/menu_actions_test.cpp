// The menu's actions: what they take from the game and the display and what they write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_engine.h"
#include "common/config.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/high_scores.h"
#include "game/states.h"
#include "menu/menu_actions.h"
#include "menu/menu_controls.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "menu/menu_tree.h"
#include "menu/menu_widgets.h"
#include "menu_fixture.h"

namespace {

using testing_support::GameHarness;
using Mode = platform::gfx::DisplayMode;

// A display with two 16-bit and four 32-bit modes that records what it is asked to apply. The
// game runs in an 800 x 600 window on a desktop of unknown size.
class FakeDisplay final : public CMenuDisplay {
 public:
  FakeDisplay() {
    params_.width = 800;
    params_.height = 600;
    params_.bits = 32;
    params_.windowed = true;
    params_.vsync = false;
  }
  void RunWindow(int width, int height, int desktop_width, int desktop_height) {
    params_.width = width;
    params_.height = height;
    params_.desktop_width = desktop_width;
    params_.desktop_height = desktop_height;
  }
  void RunFullScreen() { params_.windowed = false; }
  const std::vector<Mode>& Modes(int bits) const override { return bits == 32 ? modes32 : modes16; }
  GeneralParams Params() const override { return params_; }
  bool Apply(const GeneralParams& params) override {
    applied.push_back(params);
    if (refuse_next) {
      refuse_next = false;
      return false;
    }
    params_ = params;
    params_.vsync = true;  // this display always waits for the vertical blank
    return true;
  }

  std::vector<Mode> modes16 = {{640, 480, 60, 16}, {800, 600, 60, 16}};
  std::vector<Mode> modes32 = {{640, 480, 60, 32}, {800, 600, 60, 32}, {1024, 768, 60, 32}, {1280, 1024, 60, 32}};
  std::vector<GeneralParams> applied;
  bool refuse_next = false;

 private:
  GeneralParams params_;
};

class MenuActionsTest : public testing::Test {
 protected:
  MenuActionsTest() { SetMenuDisplay(&display_); }
  ~MenuActionsTest() override { SetMenuDisplay(nullptr); }

  static std::string Config(const char* section, const char* key) { return ReadIniString("config.ini", section, key); }

  FakeDisplay display_;
  GameHarness game_;
};

// Picks "Full screen:" |index| as the player does, through the row.
void ChooseFullScreen(int index) {
  g_menu.fullscreen_list->index = index;
  ASSERT_NE(g_menu.fullscreen_list->owner->handler, nullptr);
  g_menu.fullscreen_list->owner->handler();
}

TEST_F(MenuActionsTest, ColorDepthFillsTheResolutionsOfThatDepth) {
  ChooseFullScreen(1);
  g_menu.color_depth_list->index = 1;
  g_menu.resolution_list->index = 3;
  Bits_Click();
  EXPECT_EQ(g_menu.resolution_list->values, (std::vector<std::string>{"640x480", "800x600", "1024x768", "1280x1024"}));
  EXPECT_EQ(g_menu.resolution_list->index, 0);
  g_menu.color_depth_list->Change(true);  // back to 16 through the row, as the player does
  g_menu.color_depth_list->owner->handler();
  EXPECT_EQ(g_menu.resolution_list->values, (std::vector<std::string>{"640x480", "800x600"}));
}

TEST_F(MenuActionsTest, ApplyWritesTheChosenModeAndReappliesIt) {
  SetupValuesForGraphics();
  ChooseFullScreen(1);
  EXPECT_EQ(g_menu.resolution_list->index, 1) << "800x600 is the second 32-bit mode";
  g_menu.resolution_list->index = 2;
  g_menu.vsync_list->index = 0;
  g_menu.frame_details_list->index = 2;
  g_menu.text_details_list->index = 0;
  ApplyClick();
  ASSERT_EQ(display_.applied.size(), 1u);
  EXPECT_EQ(display_.applied[0].width, 1024);
  EXPECT_EQ(display_.applied[0].height, 768);
  EXPECT_EQ(display_.applied[0].bits, 32);
  EXPECT_FALSE(display_.applied[0].windowed);
  EXPECT_FALSE(display_.applied[0].vsync);
  EXPECT_EQ(g_details.frame_details, 2);
  const std::pair<const char*, const char*> written[] = {
      {"screen_w", "1024"},   {"screen_h", "768"},   {"fullscreen", "1"}, {"bits", "32"},
      {"frame_details", "2"}, {"text_details", "0"}, {"vsync", "1"}};  // what the display runs with
  for (const auto& [key, value] : written)
    EXPECT_EQ(Config("graphics", key), value) << key;
}

TEST_F(MenuActionsTest, ARefusedModeFallsBackAndAnEmptyListKeepsTheSize) {
  SetupValuesForGraphics();
  ChooseFullScreen(1);
  g_menu.resolution_list->index = 3;
  display_.refuse_next = true;
  ApplyClick();
  ASSERT_EQ(display_.applied.size(), 2u);
  EXPECT_EQ(display_.applied[0].width, 1280);
  EXPECT_EQ(display_.applied[1].width, 800) << "the settings that ran before";
  // The next start asks for what runs, not for the mode the display refused.
  EXPECT_EQ(Config("graphics", "screen_w"), "800");
  EXPECT_EQ(Config("graphics", "screen_h"), "600");
  EXPECT_EQ(Config("graphics", "fullscreen"), "0");

  display_.modes32.clear();
  display_.applied.clear();
  SetupValuesForGraphics();
  ChooseFullScreen(1);
  EXPECT_TRUE(g_menu.resolution_list->values.empty());
  ApplyClick();
  ASSERT_EQ(display_.applied.size(), 1u);
  EXPECT_EQ(display_.applied[0].width, 800);
  EXPECT_EQ(display_.applied[0].height, 600);
}

TEST_F(MenuActionsTest, AWindowIsOfferedTheUsualSizesThatFitTheDesktop) {
  // The display knows only the desktop's own mode; the window is smaller.
  display_.modes16 = {{1280, 1024, 60, 16}};
  display_.modes32 = {{1280, 1024, 60, 32}};
  display_.RunWindow(1024, 768, 1280, 1024);
  SetupValuesForGraphics();
  const std::vector<std::string> window_sizes = {"640x480",  "800x600",  "1024x768", "1152x864",
                                                 "1280x720", "1280x800", "1280x960", "1280x1024"};
  EXPECT_EQ(g_menu.resolution_list->values, window_sizes) << "1280x1024 fits exactly; 1366x768 does not";
  EXPECT_EQ(g_menu.resolution_list->index, 2);
  // Frame details alone: the window is left as it is.
  g_menu.frame_details_list->index = 0;
  ApplyClick();
  EXPECT_TRUE(display_.applied.empty());
  EXPECT_EQ(g_details.frame_details, 0);
  EXPECT_EQ(Config("graphics", "screen_w"), "1024");
  EXPECT_EQ(Config("graphics", "screen_h"), "768");
  // Full screen offers the display's modes; the size chosen stays chosen where it can.
  ChooseFullScreen(1);
  EXPECT_EQ(g_menu.resolution_list->values, std::vector<std::string>{"1280x1024"});
  ChooseFullScreen(0);
  EXPECT_EQ(g_menu.resolution_list->values, window_sizes);
  EXPECT_EQ(g_menu.resolution_list->index, 7);

  // A window of a size of its own is offered that size, in its place.
  display_.RunWindow(1000, 700, 1024, 768);
  SetupValuesForGraphics();
  EXPECT_EQ(g_menu.resolution_list->values, (std::vector<std::string>{"640x480", "800x600", "1000x700", "1024x768"}));
  EXPECT_EQ(g_menu.resolution_list->index, 2);
}

TEST_F(MenuActionsTest, SettingsOutsideTheirRangeShowAValidChoice) {
  display_.modes32 = {{1024, 768, 60, 32}, {1280, 1024, 60, 32}};  // 800x600 is not among them
  display_.RunFullScreen();
  g_details.frame_details = 7;
  g_details.blocks_details = -3;
  g_controls.keyboard_sen = 1.7f;
  g_controls.mouse_sen = -0.5f;
  g_controls.control_device = 4;
  SetupValuesForGraphics();
  EXPECT_EQ(g_menu.resolution_list->index, 0);
  EXPECT_EQ(g_menu.frame_details_list->index, 2);
  EXPECT_EQ(g_menu.blocks_details_list->index, 0);
  SetupValuesForControls();
  EXPECT_EQ(g_menu.keyboard_sen_slider->value, 1.0f);
  EXPECT_EQ(g_menu.mouse_sen_slider->value, 0.0f);
  EXPECT_EQ(g_menu.mouse_controls_list->index, 1);
  EXPECT_TRUE(g_menu.mouse_sen_item->shown);
}

TEST_F(MenuActionsTest, NewGameStoresTheChosenGameAndStartsIt) {
  SetupValuesForNewGame();
  g_menu.game_type_list->index = 2;
  g_menu.difficulty_list->index = 3;
  g_menu.fall_list->index = 1;
  g_menu.style_list->index = 1;
  NewGame_Click();
  EXPECT_EQ(g_game_settings.game_type, 2);
  EXPECT_EQ(g_game_settings.difficulty, 3);
  const std::pair<const char*, const char*> written[] = {
      {"game_type", "2"}, {"difficulty", "3"}, {"fall_type", "1"}, {"style_type", "1"}};
  for (const auto& [key, value] : written)
    EXPECT_EQ(Config("game", key), value) << key;
  EXPECT_EQ(CStates::Instance()->menu, CStates::kMenuDisappearing);
  EXPECT_EQ(CStates::Instance()->field_state, CStates::kFieldIntro);
}

TEST_F(MenuActionsTest, ControlsWriteAndRebind) {
  g_menu.mouse_controls_list->index = 0;
  MouseControls_Change();
  EXPECT_FALSE(g_menu.mouse_sen_item->shown);
  EXPECT_FALSE(g_menu.mouse_sen_item->enabled);
  EXPECT_EQ(Config("controls", "control_device"), "0");
  g_menu.keyboard_sen_slider->SetValue(0.25f);
  KeyboardSen_Change(g_menu.keyboard_sen_slider);
  EXPECT_EQ(Config("controls", "keyboard_sen"), "0.25000");
  EXPECT_EQ(g_controls.keyboard_sen, 0.25f);
  g_menu.mouse_sen_slider->SetValue(1.0f);
  MouseSen_Change(g_menu.mouse_sen_slider);
  EXPECT_EQ(Config("controls", "mouse_sen"), "1.00000");
}

TEST_F(MenuActionsTest, AHiddenSliderCannotBeDragged) {
  g_menu.mouse_controls_list->index = 0;
  MouseControls_Change();
  g_menu.mouse_sen_slider->SetValue(0.0f);
  CMenuManager::Instance()->mouse_held = true;  // the button is down
  g_menu.mouse_sen_item->Click(0.7f, 0.52f);    // on the hidden knob box
  EXPECT_EQ(CMenuSlider::dragged(), nullptr);
  EXPECT_EQ(g_menu.mouse_sen_slider->value, 0.0f);
  CMenuManager::Instance()->mouse_held = false;

  // With the mouse: pressed on the hidden knob box, then moved along it with the button down.
  game_.RunFor(1.1);  // the menu is open: the mouse reaches the page
  CMenuManager::Instance()->ShowPage(g_menu.controls_page);
  SetupValuesForControls();
  ASSERT_FALSE(g_menu.mouse_sen_item->shown);
  const float before = g_controls.mouse_sen;
  const std::string written = Config("controls", "mouse_sen");
  game_.input().Move(24, 4);  // (0.62, 0.52)
  game_.Frame(0.02);
  game_.input().SetButton(0, true);
  game_.Frame(0.02);
  game_.input().Move(11, 0);
  game_.Frame(0.02);
  game_.input().SetButton(0, false);
  game_.Frame(0.02);
  EXPECT_EQ(g_controls.mouse_sen, before);
  EXPECT_EQ(g_menu.mouse_sen_slider->value, before);
  EXPECT_EQ(Config("controls", "mouse_sen"), written);
}

TEST_F(MenuActionsTest, ScoreRowsComeFromTheTableAndTheNamedRow) {
  CHighScores* table = CHighScores::Instance();
  for (int i = 0; i < CHighScores::kLocalRows; ++i) {
    SetRowName(table->local[i], ("player " + std::to_string(i)).c_str());
    table->local[i].score = 1000 - i;
  }
  FillHighScores();
  EXPECT_STREQ(g_menu.score_name_items[0]->GetText(), "player 0");
  EXPECT_STREQ(g_menu.score_value_items[9]->GetText(), "991");

  // A game of 995 points takes row 5 (0-based); the row is named from the keyboard.
  StartNameEntry(table->TryAdd(995));
  EXPECT_EQ(g_menu.high_scores_page->selected, nullptr);
  EXPECT_FALSE(g_menu.scores_back_item->enabled);
  EXPECT_FALSE(g_menu.scores_reset_item->enabled);
  game_.Type("ann");
  game_.Key(testing_support::kVkReturn);
  EXPECT_TRUE(g_menu.scores_back_item->enabled);
  EXPECT_STREQ(g_menu.score_name_items[5]->GetText(), "ann");
  EXPECT_STREQ(g_menu.score_value_items[5]->GetText(), "995");
  EXPECT_STREQ(g_menu.score_name_items[9]->GetText(), "player 8");

  Reset_Click();
  for (int i = 0; i < MenuTree::kScoreRows; ++i) {
    EXPECT_STREQ(g_menu.score_name_items[i]->GetText(), "Empty");
    EXPECT_STREQ(g_menu.score_value_items[i]->GetText(), "0");
  }
}

TEST_F(MenuActionsTest, DraggingTheGameSoundSliderSetsTheVolume) {
  CMenuManager* menu = CMenuManager::Instance();
  game_.RunFor(1.1);  // the menu is open: the mouse reaches the page
  menu->ShowPage(g_menu.sound_page);
  SetupValuesForSound();
  // The pointer starts in the middle of the screen and moves 0.005 per device unit: onto the
  // game-sound knob box (0.62, 0.46), then press, then to the middle of the track (0.675).
  game_.input().Move(24, -8);
  game_.Frame(0.02);
  game_.input().SetButton(0, true);
  game_.Frame(0.02);
  EXPECT_EQ(CMenuSlider::dragged(), g_menu.game_sound_slider);
  game_.input().Move(11, 0);
  game_.Frame(0.02);
  game_.input().SetButton(0, false);
  game_.Frame(0.02);
  EXPECT_EQ(CMenuSlider::dragged(), nullptr);
  EXPECT_NEAR(g_menu.game_sound_slider->value, 0.5f, 1e-4f);
  EXPECT_NEAR(CSoundEngine::Instance()->volumes[CSoundEngine::kGame].load(), 0.5f, 1e-4f);
}

// The online scores dialog blocks the frame loop; the game's clock does not count the time it
// was open. Without the dialog (no shell above the menu) the item only says so.
TEST_F(MenuActionsTest, OnlineScoresStopTheGamesClockWhileOpen) {
  SetOnlineScoresDialog(nullptr);  // start-up set the real one
  ViewOnlineScoresClick();
  EXPECT_NE(game_.Log().find("Menu: ViewOnlineScoresClick: the online scores dialog is not available"),
            std::string::npos);

  game_.RunFor(0.5);
  const float before = CGraphicsEngine::Instance()->game_time();
  int opened = 0;
  SetOnlineScoresDialog([&] {
    ++opened;
    game_.clock().Advance(30.0);
  });
  ViewOnlineScoresClick();
  SetOnlineScoresDialog(nullptr);
  game_.Frame(0.02);
  EXPECT_EQ(opened, 1);
  EXPECT_NEAR(CGraphicsEngine::Instance()->game_time() - before, 0.02, 0.005);
}

}  // namespace
