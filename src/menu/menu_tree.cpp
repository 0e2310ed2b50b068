/*
 * Builds the whole menu once. Main_MenuInit loads the theme arrow pictures, has the manager create
 * all eleven pages before any is filled, then fills each page with titles, buttons, option lists
 * and sliders, and keeps in g_menu the rows that later actions read and change. Each Build
 * function places items at fixed screen fractions in the game font through the small helpers at
 * the top. MenuGame is the port the game flow uses to choose a page, start a transition and switch
 * the high score page between name entry and browsing. Main_MenuRelease deletes the manager and
 * resets g_menu.
 */
#include "menu/menu_tree.h"

#include <cstdio>

#include "common/log.h"
#include "game/game_flow.h"
#include "game/high_scores.h"
#include "game/menu_port.h"
#include "game/states.h"
#include "game/themes_port.h"
#include "menu/high_scores_page.h"
#include "menu/menu_actions.h"
#include "menu/menu_controls.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "menu/menu_widgets.h"
#include "render/font_manager.h"

// The shared tree of page and row pointers. It is valid only between Main_MenuInit and
// Main_MenuRelease, which puts every field back to its default.
MenuTree g_menu;

namespace {

constexpr uint32_t kLabelColor = 0xF0F0F0F0;

// Every text of the menu is in the game font.
TextStyle Style(float x, float y, float scale, uint32_t color, int align = 0, float spacing = 0) {
  // Both scales get the same value, so labels keep their proportions; align 1 marks a label
  // centred on x, as the hit test of centred labels expects.
  return {main_font, x, y, scale, scale, spacing, color, align};
}

// The page's swaying title, which is never selected.
void Title(CMenuPage* page, const char* text, bool main_menu = false) {
  // The main page's title sits 0.01 further right than the other titles, and the same x is passed
  // again as the point the title sways around.
  const float x = main_menu ? 0.37f : 0.36f;
  page->Add<CMenuTitle>(text, Style(x, 0.3f, 0.065f, 0xE0A0FFFF), x, 0.3f);
}

CMenuButton* MainButton(CMenuPage* page, const char* label, float y, CMenuPage* submenu, MenuHandler handler,
                        bool is_back = false) {
  // No glow bar is passed, so the button sizes its highlight from its measured label; it is
  // enabled and adjustable.
  return page->Add<CMenuButton>(submenu, Style(0.372f, y, 0.06f, kLabelColor), nullptr, label, true, handler, is_back,
                                true);
}

CMenuButton* SettingLabel(CMenuPage* page, const char* label, float y, MenuHandler handler) {
  return page->Add<CMenuButton>(nullptr, Style(0.37f, y, 0.04f, kLabelColor), nullptr, label, true, handler, false,
                                true);
}

// A centred button under the rows; adjustable unless said otherwise.
CMenuButton* BottomButton(CMenuPage* page, const char* label, float x, float y, float scale, CMenuPage* submenu,
                          MenuHandler handler, bool is_back, bool adjustable = true, float spacing = 0,
                          uint32_t color = kLabelColor) {
  return page->Add<CMenuButton>(submenu, Style(x, y, scale, color, 1, spacing), nullptr, label, true, handler, is_back,
                                adjustable);
}

// Attaches an option list to |row| at height y and returns it so the tree can keep it; the row
// holds the list after SetControl.
CMenuOptionList* Values(CMenuItem* row, float y, std::initializer_list<const char*> values, float x = 0.6f) {
  return row->SetControl(
      std::make_unique<CMenuOptionList>(Style(x, y, 0.04f, 0xE0E0E0E0), Style(x, y, 0.041f, kLabelColor), values));
}

CMenuSlider* Slider(CMenuItem* row, float y, CMenuSlider::Callback callback) {
  // A slider from 0 to 1 at x 0.6, beside the row's label.
  return row->SetControl(std::make_unique<CMenuSlider>(0.6f, y, callback, 0.0f, 1.0f, 0));
}

void BuildMainPage() {
  CMenuPage* page = g_menu.main_page;
  Title(page, "Main menu", true);
  MainButton(page, "new game", 0.4f, g_menu.new_game_page, SetupValuesForNewGame);
  MainButton(page, "themes", 0.46f, g_menu.themes_page, SetupValuesForThemes);
  MainButton(page, "options", 0.52f, g_menu.options_page, nullptr);
  MainButton(page, "high scores", 0.58f, g_menu.high_scores_page, SetupHighScores);
  MainButton(page, "credits", 0.64f, g_menu.credits_page, nullptr);
  // The help lists the keys; a new player finds it here without knowing F1.
  MainButton(page, "help", 0.7f, nullptr, Help_Click);
  MainButton(page, "exit", 0.78f, nullptr, Exit_Click);
  // Kept in g_menu so the game flow can show or hide it. As a back item it also answers Escape
  // once it is enabled.
  g_menu.return_item = MainButton(page, "return to game", 0.9f, nullptr, ReturnToGame_Click, true);
  g_menu.return_item->enabled = false;
}

void BuildNewGamePage() {
  CMenuPage* page = g_menu.new_game_page;
  Title(page, "Choose your game");
  // New game rows use a wider letter spacing, 0.045, than the settings rows.
  const auto row = [page](const char* label, float y, float scale, uint32_t color, MenuHandler handler) {
    return page->Add<CMenuButton>(nullptr, Style(0.369f, y, scale, color, 0, 0.045f), nullptr, label, true, handler,
                                  false, true);
  };
  // Each Values call wraps the row made in the same expression, so a label and its list share a
  // height.
  g_menu.game_type_list = Values(row("game type: ", 0.45f, 0.045f, kLabelColor, nullptr), 0.45f,
                                 {"simple cubrix", "color cubrix", "pentix"});
  g_menu.difficulty_list =
      Values(row("difficulty: ", 0.5f, 0.045f, kLabelColor, nullptr), 0.5f, {"easy", "medium", "hard", "mega-hard"});
  g_menu.advanced_item = row("Show advanced options", 0.57f, 0.04f, 0xFFE0FFE0, ShowAdvancedClick);
  g_menu.style_item = row("style: ", 0.65f, 0.04f, kLabelColor, nullptr);
  g_menu.style_list = Values(g_menu.style_item, 0.65f, {"improved", "orign"});
  g_menu.fall_item = row("figure falls: ", 0.7f, 0.04f, kLabelColor, nullptr);
  g_menu.fall_list = Values(g_menu.fall_item, 0.7f, {"as a brick", "as a ball"});
  // Start and Back share height 0.85; Start is made not adjustable.
  g_menu.start_item = BottomButton(page, "start", 0.41f, 0.85f, 0.05f, nullptr, NewGame_Click, false, false);
  BottomButton(page, "back", 0.645f, 0.85f, 0.05f, g_menu.main_page, nullptr, true);
  g_menu.advanced_shown = true;
}

void BuildOptionsPage() {
  CMenuPage* page = g_menu.options_page;
  Title(page, "Options");
  MainButton(page, "graphics", 0.4f, g_menu.graphics_page, SetupValuesForGraphics);
  MainButton(page, "sound", 0.46f, g_menu.sound_page, SetupValuesForSound);
  MainButton(page, "controls", 0.52f, g_menu.controls_page, SetupValuesForControls);
  MainButton(page, "game", 0.58f, g_menu.game_page, SetupValuesForGame);
  MainButton(page, "back", 0.68f, g_menu.main_page, nullptr, true);
}

void BuildHighScoresPage() {
  CMenuPage* page = g_menu.high_scores_page;
  Title(page, "High scores");
  // Ten rows 0.033 apart from 0.42: the tenth row (i 9) is at 0.42 + 0.297 = 0.717.
  for (int i = 0; i < MenuTree::kScoreRows; ++i) {
    const float y = 0.42f + 0.033f * static_cast<float>(i);
    char place[8];
    // The place number fits easily in eight bytes for up to kScoreRows rows.
    std::snprintf(place, sizeof(place), "%i", i + 1);
    const TextStyle number = Style(0.37f, y, 0.03f, 0xF0F0F0FF);
    page->Add<CMenuText>(nullptr, place, number, number, false, nullptr, false);
    // The name entry of the main loop draws over this row with the same look.
    const MenuTextLook look = HighScoreNameLook(i);
    // HighScoreNameLook supplies x, y and colour; only its scale_x is used, for both scales.
    const TextStyle name = Style(look.x, look.y, look.scale_x, look.argb);
    // Name and score texts start empty and are filled later through FillHighScores.
    g_menu.score_name_items[i] = page->Add<CMenuText>(nullptr, "", name, name, false, nullptr, false);
    const TextStyle score = Style(0.65f, y, 0.03f, kLabelColor);
    g_menu.score_value_items[i] = page->Add<CMenuText>(nullptr, "", score, score, false, nullptr, false);
  }
  // The online button exists only when online scores are enabled, so online_item stays null
  // otherwise; its submenu is the main page.
  if (CHighScores::Instance()->online_enabled)
    g_menu.online_item = page->Add<CMenuButton>(g_menu.main_page, Style(0.37f, 0.8f, 0.045f, 0xE0E0FFE0), nullptr,
                                                "View On-line highscores", true, ViewOnlineScoresClick, false, true);
  // Back and Reset are kept so SetHighScoreEditing can disable them while a name is being typed.
  g_menu.scores_back_item =
      BottomButton(page, "Back", 0.41f, 0.9f, 0.05f, g_menu.main_page, nullptr, true, true, 0.045f);
  g_menu.scores_reset_item =
      BottomButton(page, "Reset", 0.65f, 0.9f, 0.05f, nullptr, Reset_Click, false, false, 0.045f);
}

void BuildCreditsPage() {
  CMenuPage* page = g_menu.credits_page;
  Title(page, "Credits");
  struct Credit {
    const char* role;
    float y;
    const char* who;
  };
  static constexpr Credit kCredits[] = {{"Developer: ", 0.4f, "the cubrix developers"},
                                        {"Design: ", 0.5f, "the cubrix developers"},
                                        {"Animated Background: ", 0.6f, "the cubrix developers"},
                                        {"Directed By: ", 0.7f, "the cubrix developers"}};
  // Each credit is a role label with its name 0.05 lower and further right, at x 0.5.
  for (const Credit& credit : kCredits) {
    const TextStyle role = Style(0.37f, credit.y, 0.045f, kLabelColor);
    page->Add<CMenuText>(nullptr, credit.role, role, role, false, nullptr, false);
    const TextStyle who = Style(0.5f, credit.y + 0.05f, 0.03f, 0xD0F0FFFF);
    page->Add<CMenuText>(nullptr, credit.who, who, who, false, nullptr, false);
  }
  BottomButton(page, "Back", 0.406f, 0.85f, 0.04f, g_menu.main_page, nullptr, true, true, 0, 0xD0F0FFFF);
}

void BuildGraphicsPage() {
  CMenuPage* page = g_menu.graphics_page;
  Title(page, "Graphics");
  LogMessage("graphics menu:");
  // The resolution list starts with no values.
  g_menu.resolution_list = Values(SettingLabel(page, "Resolution:", 0.4f, nullptr), 0.4f, {});
  g_menu.color_depth_list = Values(SettingLabel(page, "Color depth:", 0.44f, Bits_Click), 0.44f, {"16", "32"});
  // The sizes offered depend on the depth and on full screen or a window.
  g_menu.fullscreen_list = Values(SettingLabel(page, "Full screen:", 0.48f, FullScreen_Click), 0.48f, {"no", "yes"});
  // Called once the depth and full screen lists exist, before any other row is added.
  Bits_Click();
  g_menu.vsync_list = Values(SettingLabel(page, "VSync:", 0.52f, nullptr), 0.52f, {"no", "yes"});
  g_menu.frame_details_list =
      Values(SettingLabel(page, "Frame details:", 0.58f, nullptr), 0.58f, {"low", "medium", "high"});
  g_menu.blocks_details_list =
      Values(SettingLabel(page, "Blocks details:", 0.62f, nullptr), 0.62f, {"low", "medium", "high"});
  g_menu.text_details_list = Values(SettingLabel(page, "Text details:", 0.66f, nullptr), 0.66f, {"low", "high"});
  // Apply and Back both lead to the options page; only Apply runs a handler, and it is not
  // adjustable.
  BottomButton(page, "Apply", 0.411f, 0.8f, 0.04f, g_menu.options_page, ApplyClick, false, false);
  BottomButton(page, "Back", 0.625f, 0.8f, 0.04f, g_menu.options_page, nullptr, true);
}

void BuildSoundPage() {
  CMenuPage* page = g_menu.sound_page;
  Title(page, "Sound");
  g_menu.background_slider =
      Slider(SettingLabel(page, "background sounds: ", 0.4f, nullptr), 0.4f, BackgroundSound_Change);
  g_menu.game_sound_slider = Slider(SettingLabel(page, "game sounds: ", 0.45f, nullptr), 0.45f, GameSound_Change);
  g_menu.music_slider = Slider(SettingLabel(page, "music: ", 0.5f, nullptr), 0.5f, Music_Change);
  BottomButton(page, "Back", 0.406f, 0.8f, 0.04f, g_menu.options_page, nullptr, true);
}

void BuildControlsPage() {
  CMenuPage* page = g_menu.controls_page;
  Title(page, "Controls");
  g_menu.mouse_controls_list =
      Values(SettingLabel(page, "mouse controls:", 0.4f, MouseControls_Change), 0.4f, {"disable", "enable"});
  g_menu.keyboard_sen_slider =
      Slider(SettingLabel(page, "keyboard sensitivity:", 0.46f, nullptr), 0.46f, KeyboardSen_Change);
  g_menu.mouse_sen_item = SettingLabel(page, "mouse sensitivity:", 0.51f, nullptr);
  g_menu.mouse_sen_slider = Slider(g_menu.mouse_sen_item, 0.51f, MouseSen_Change);
  BottomButton(page, "Back", 0.406f, 0.8f, 0.04f, g_menu.options_page, nullptr, true);
}

void BuildGamePage() {
  CMenuPage* page = g_menu.game_page;
  Title(page, "Game");
  g_menu.frame_type_list =
      Values(SettingLabel(page, "frame type: ", 0.4f, FrameType_Change), 0.4f, {"solid", "segmented"});
  g_menu.frame_opacity_slider =
      Slider(SettingLabel(page, "frame opacity: ", 0.45f, nullptr), 0.45f, FrameOpacity_Change);
  g_menu.lines_destruction_list =
      Values(SettingLabel(page, "lines destruction: ", 0.52f, LinesDestruction_Change), 0.52f, {"fuss", "flash"});
  g_menu.draw_fps_list = Values(SettingLabel(page, "draw fps: ", 0.57f, DrawFps_Change), 0.57f, {"no", "yes"});
  BottomButton(page, "Back", 0.406f, 0.8f, 0.04f, g_menu.options_page, nullptr, true);
}

void BuildThemesPage(CTexture* prev, CTexture* prev_lit, CTexture* next, CTexture* next_lit) {
  CMenuPage* page = g_menu.themes_page;
  Title(page, "Choose theme:");
  const CMenuImage::Rgba dim{1, 1, 1, 0.5f}, lit{1, 1, 1, 1};
  g_menu.theme_prev_item =
      page->Add<CMenuImage>(nullptr, 0.42f, 0.34f, 0.7f, 0.6f, dim, lit, prev, prev_lit, Click_PrevTheme);
  int i = 0;
  for (const auto& [name, folder] : ThemesPort().Themes()) {
    // Rows repeat their places every kThemesPerPage themes, so themes five apart share a place: i
    // 7 gives 0.41 + 0.06 * 2 = 0.53.
    const float y = 0.41f + 0.06f * static_cast<float>(i % MenuTree::kThemesPerPage);
    g_menu.theme_items.push_back(page->Add<CMenuButton>(nullptr, Style(0.37f, y, 0.04f, kLabelColor), nullptr,
                                                        name.c_str(), true, click_theme, false, true));
    // theme_names and theme_folders follow theme_items index for index.
    g_menu.theme_names.push_back(name);
    g_menu.theme_folders.push_back(folder);
    ++i;
  }
  g_menu.theme_next_item =
      page->Add<CMenuImage>(nullptr, 0.42f, 0.69f, 0.7f, 0.6f, dim, lit, next, next_lit, Click_NextTheme);
  // The logo starts with no picture and no handler, and hidden.
  g_menu.theme_logo_item = page->Add<CMenuImage>(nullptr, 0.61f, 0.4f, 0.9f, 0.9f, lit, lit, nullptr, nullptr, nullptr);
  g_menu.theme_logo_item->SetVisible(false);
  CMenuButton* random = page->Add<CMenuButton>(nullptr, Style(0.37f, 0.75f, 0.04f, 0xF0F0F0FF), nullptr,
                                               "Random theme on startup", true, RandomClick, false, true);
  // This list sits at x 0.7 rather than the usual 0.6, further from its longer label.
  g_menu.random_theme_list = Values(random, 0.75f, {"no", "yes"}, 0.7f);
  page->Add<CMenuButton>(nullptr, Style(0.37f, 0.8f, 0.04f, 0xE0E0FFE0), nullptr, "more themes", true,
                         click_more_themes, false, true);
  BottomButton(page, "Apply", 0.411f, 0.9f, 0.04f, nullptr, ApplyThemeClick, false);
  BottomButton(page, "Back", 0.625f, 0.9f, 0.04f, g_menu.main_page, nullptr, true);
}

void BuildHelpPage() {
  CMenuPage* page = g_menu.help_page;
  Title(page, " Help:");
  struct Row {
    float y;
    const char* action;
    const char* key;
  };
  static constexpr Row kRows[] = {{0.4f, "move left:", "left arrow"},
                                  {0.44f, "move right:", "right arrow"},
                                  {0.48f, "move down:", "down arrow"},
                                  {0.52f, "rotate:", "up arrow"},
                                  {0.56f, "use bounce bomb:", "enter"},
                                  {0.6f, "exit from game", "F12"},
                                  {0.64f, "prev. music:", "<"},
                                  {0.68f, "next track:", ">"},
                                  {0.72f, "pause:", "pause(break) key"},
                                  {0.76f, "menu:", "escape"},
                                  {0.8f, "help:", "F1"}};
  for (const Row& row : kRows) {
    // Action and key labels are made disabled, so Select refuses them and the mouse passes them
    // by; on this page only back can be selected.
    page->Add<CMenuButton>(nullptr, Style(0.369f, row.y, 0.04f, kLabelColor, 0, 0.045f), nullptr, row.action, false,
                           nullptr, false, true);
    page->Add<CMenuButton>(nullptr, Style(0.6f, row.y, 0.04f, 0xFFE0FFE0, 0, 0.045f), nullptr, row.key, false, nullptr,
                           false, true);
  }
  // Lower than on the other pages: the rows go on to the menu's own keys.
  BottomButton(page, "back", 0.42f, 0.9f, 0.045f, nullptr, HelpBackClick, true);
}

// The game flow's view of the menu.
class MenuGame final : public CMenuPort {
 public:
  // Any page other than high scores or help falls back to the main page.
  void Open(MenuPage page) override {
    CMenuPage* target = g_menu.main_page;
    if (page == MenuPage::kHighScores) target = g_menu.high_scores_page;
    if (page == MenuPage::kHelp) target = g_menu.help_page;
    CMenuManager::Instance()->ShowPage(target);
  }
  void StartTransition(float time) override { CMenuManager::Instance()->transition_start = time; }
  void ShowReturnToGame(bool shown) override {
    // The null check covers calls before Main_MenuInit or after Main_MenuRelease.
    if (g_menu.return_item) g_menu.return_item->SetVisible(shown);
  }
  void SetHighScoreEditing(bool editing) override {
    if (!g_menu.high_scores_page) return;
    // Entering editing clears the selection; Back and Reset are disabled, so neither can be
    // selected or clicked until editing ends.
    if (editing) g_menu.high_scores_page->Select(nullptr);
    g_menu.scores_back_item->enabled = !editing;
    g_menu.scores_reset_item->enabled = !editing;
  }
  void SelectHighScoreBack() override {
    if (g_menu.high_scores_page) g_menu.high_scores_page->Select(g_menu.scores_back_item);
  }
  void FillHighScores() override {
    // The leading :: calls the free function of that name, not this override.
    if (g_menu.high_scores_page) ::FillHighScores();
  }
};

}  // namespace

void Main_MenuInit() {
  LogMessage("Menu: Main_MenuInit");
  CMenuManager* manager = CMenuManager::Instance();
  // A failed load gives null, and a picture button with a null texture draws nothing.
  CTexture* next = manager->LoadTexture("next_theme.tga");
  CTexture* next_lit = manager->LoadTexture("next_theme.tga");
  CTexture* prev = manager->LoadTexture("prev_theme.tga");
  CTexture* prev_lit = manager->LoadTexture("prev_theme.tga");
  // Pages first: the rows of one page lead to pages made after it.
  MenuTree& tree = g_menu;
  // Every page pointer in the tree is filled before any Build function runs.
  for (CMenuPage** page : {&tree.main_page, &tree.new_game_page, &tree.options_page, &tree.high_scores_page,
                           &tree.credits_page, &tree.graphics_page, &tree.sound_page, &tree.controls_page,
                           &tree.game_page, &tree.themes_page, &tree.help_page})
    *page = manager->AddPage();
  BuildMainPage();
  BuildNewGamePage();
  BuildOptionsPage();
  BuildHighScoresPage();
  BuildCreditsPage();
  BuildGraphicsPage();
  BuildSoundPage();
  BuildControlsPage();
  BuildGamePage();
  BuildThemesPage(prev, prev_lit, next, next_lit);
  BuildHelpPage();
  // The menu state is set hidden before ActivateMenu runs.
  CStates::Instance()->menu = CStates::kMenuHidden;
  ActivateMenu();
}

void Main_MenuRelease() {
  // Deleting the manager frees every page and item; g_menu is reset right after, so no pointer
  // into them is left.
  CMenuManager::Delete();
  g_menu = {};
}

CMenuPort* MenuGamePort() {
  // A function-local static: one port object, made on the first call and kept for the program's
  // life.
  static MenuGame port;
  return &port;
}
