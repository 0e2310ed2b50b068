/*
 * Handles the game menu's clicks and value changes. Each page has a SetupValuesFor... function
 * that fills its widgets in g_menu from the running state: game settings, detail levels, controls,
 * the sound engine's volumes, the display and config.ini. The click and change handlers push
 * widget values back into that state and usually write them to config.ini. The graphics page goes
 * through MenuDisplay(), which is the graphics engine unless SetMenuDisplay has installed another
 * CMenuDisplay. The resolution list's texts and g_menu.resolution_sizes are always refilled
 * together by FillResolutions, so an index into one also indexes the other.
 */
#include "menu/menu_actions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "audio/sound_engine.h"
#include "common/config.h"
#include "common/log.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/high_scores.h"
#include "game/states.h"
#include "game/themes_port.h"
#include "menu/menu_controls.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "menu/menu_tree.h"
#include "menu/menu_widgets.h"

namespace {

constexpr const char* kConfig = "config.ini";

// The default display: forwards every call to the graphics engine's singleton.
class EngineDisplay final : public CMenuDisplay {
 public:
  const std::vector<platform::gfx::DisplayMode>& Modes(int bits) const override {
    const CGraphicsEngine* engine = CGraphicsEngine::Instance();
    return bits == 32 ? engine->modes32() : engine->modes16();
  }
  GeneralParams Params() const override { return CGraphicsEngine::Instance()->params(); }
  bool Apply(const GeneralParams& params) override { return CGraphicsEngine::Instance()->Init(&params); }
};

// When null, MenuDisplay() falls back to the engine; it is set only through SetMenuDisplay.
CMenuDisplay* g_display = nullptr;

using Size = std::pair<int, int>;

// The sizes players expect of a window, smallest first; a window is offered those that fit the
// desktop. The display's own modes are only what full screen can switch to.
constexpr Size kWindowSizes[] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720}, {1280, 800},
                                 {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900}, {1600, 1200},
                                 {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {3840, 2160}};

int ChosenBits() {
  // Entry 1 of the depth list means 32 bits; any other entry means 16.
  return g_menu.color_depth_list->index == 1 ? 32 : 16;
}

bool ChosenWindowed() {
  // Without a full-screen list, the graphics page treats the choice as windowed.
  return !g_menu.fullscreen_list || g_menu.fullscreen_list->index == 0;
}

// The sizes a window may take: the usual ones within the desktop (within the largest display
// mode when the desktop's size is unknown), and the window's own size.
std::vector<Size> WindowSizes(const GeneralParams& params, const std::vector<platform::gfx::DisplayMode>& modes) {
  // Example: a 1366x768 desktop allows 640x480, 800x600, 1024x768, 1280x720 and 1366x768. 1280x800
  // is left out because 800 exceeds 768.
  Size limit(params.desktop_width, params.desktop_height);
  if (limit.first <= 0 || limit.second <= 0) {
    // The limit becomes the largest width and the largest height over all modes, taken separately;
    // with no modes it stays 0 and every usual size is offered.
    limit = {0, 0};
    for (const platform::gfx::DisplayMode& mode : modes)
      limit = {std::max(limit.first, mode.width), std::max(limit.second, mode.height)};
  }
  std::vector<Size> sizes;
  for (const Size& size : kWindowSizes)
    if (limit.first <= 0 || (size.first <= limit.first && size.second <= limit.second)) sizes.push_back(size);
  const Size own(params.width, params.height);
  // The running size is kept in the list even when it is not a usual one. lower_bound orders it by
  // width, then height: 1000x700 goes between 800x600 and 1024x768.
  if (own.first > 0 && own.second > 0 && std::find(sizes.begin(), sizes.end(), own) == sizes.end())
    sizes.insert(std::lower_bound(sizes.begin(), sizes.end(), own), own);
  return sizes;
}

// The resolution list holds the sizes for the chosen depth and window or full screen. The size
// chosen before stays chosen when the new list has it; otherwise the first is.
void FillResolutions(bool log) {
  CMenuDisplay& display = MenuDisplay();
  const std::vector<platform::gfx::DisplayMode>& modes = display.Modes(ChosenBits());
  std::vector<Size> sizes;
  if (ChosenWindowed()) {
    sizes = WindowSizes(display.Params(), modes);
  } else {
    // Full screen offers only the display's own modes for the chosen depth, in the order they are
    // kept.
    for (const platform::gfx::DisplayMode& mode : modes)
      sizes.emplace_back(mode.width, mode.height);
  }
  if (log) LogMessage("Menu: Bits_Click,1");
  CMenuOptionList& list = *g_menu.resolution_list;
  std::vector<Size>& shown = g_menu.resolution_sizes;
  const int chosen = list.index;
  // The size shown before is read from the old list before it is replaced; -1 or any stale index
  // gives none.
  const std::optional<Size> before = chosen >= 0 && static_cast<size_t>(chosen) < shown.size()
                                         ? std::optional(shown[static_cast<size_t>(chosen)])
                                         : std::nullopt;
  if (log) LogMessage("Menu: Bits_Click,2,%d", static_cast<int>(sizes.size()));
  list.values.clear();
  if (log) LogMessage("Menu: Bits_Click,3");
  for (const Size& size : sizes) {
    char text[32];
    std::snprintf(text, sizeof(text), "%ix%i", size.first, size.second);
    list.values.emplace_back(text);
    if (log) LogMessage("Menu: Bits_Click,4_%s", text);
  }
  shown = std::move(sizes);
  const auto kept = before ? std::find(shown.begin(), shown.end(), *before) : shown.end();
  // With no earlier size, or one missing from the new list, entry 0 is chosen, even when the list
  // is empty; ChosenParams checks for that.
  list.index = kept == shown.end() ? 0 : static_cast<int>(kept - shown.begin());
  if (log) LogMessage("Menu: Bits_Click,5");
}

// The settings the graphics page shows, over the display's present ones.
GeneralParams ChosenParams(const GeneralParams& present) {
  GeneralParams params = present;
  params.windowed = ChosenWindowed();
  params.bits = ChosenBits();
  const int chosen = g_menu.resolution_list->index;
  // With no size to choose from the size stays as it is.
  if (chosen >= 0 && static_cast<size_t>(chosen) < g_menu.resolution_sizes.size()) {
    params.width = g_menu.resolution_sizes[static_cast<size_t>(chosen)].first;
    params.height = g_menu.resolution_sizes[static_cast<size_t>(chosen)].second;
  }
  params.vsync = g_menu.vsync_list->index != 0;
  return params;
}

// Only the five fields the graphics page sets are compared; differences in any other field do not
// count.
bool SameDisplaySettings(const GeneralParams& a, const GeneralParams& b) {
  return a.windowed == b.windowed && a.bits == b.bits && a.width == b.width && a.height == b.height &&
         a.vsync == b.vsync;
}

int Percent(const CMenuSlider* slider) {
  // Rounds to the nearest percent: 0.456 gives 45.6 + 0.5 = 46.1, so 46.
  return static_cast<int>(slider->value * 100.0f + 0.5f);
}

void SetVolume(int index, float value) {
  // Without a sound engine the change is dropped.
  if (CSoundEngine* sound = CSoundEngine::Existing()) sound->volumes[index] = value;
}

float Volume(int index) {
  const CSoundEngine* sound = CSoundEngine::Existing();
  // Without a sound engine every volume reads as 0.
  return sound ? sound->volumes[index].load() : 0.0f;
}

void LabelTheme(size_t i, bool marked) {
  const std::string& name = g_menu.theme_names[i];
  // The marked theme is shown in brackets, e.g. "[ Classic ]".
  g_menu.theme_items[i]->SetText(marked ? ("[ " + name + " ]").c_str() : name.c_str());
}

}  // namespace

CMenuDisplay& MenuDisplay() {
  static EngineDisplay engine;
  // The engine display is made on first use and is used whenever no other display has been
  // installed.
  return g_display ? *g_display : engine;
}

void SetMenuDisplay(CMenuDisplay* display) {
  g_display = display;
}

// [SECTION] Game and application

void NewGame_Click() {
  LogMessage("Menu: NewGame_Click");
  GameSettings& game = g_game_settings;
  game.game_type = g_menu.game_type_list->index;
  game.difficulty = g_menu.difficulty_list->index;
  game.fall_type = g_menu.fall_list->index;
  game.style_type = g_menu.style_list->index;
  // The choices are stored before the game starts, so the next visit and the next run start from
  // them.
  WriteIniInt(kConfig, "game", "game_type", game.game_type);
  WriteIniInt(kConfig, "game", "difficulty", game.difficulty);
  WriteIniInt(kConfig, "game", "fall_type", game.fall_type);
  WriteIniInt(kConfig, "game", "style_type", game.style_type);
  // The menu is closed before the new game starts.
  CMenuManager::Instance()->Close();
  Main_NewGame();
}

void SetupValuesForNewGame() {
  LogMessage("Menu: SetupValuesForNewGame:");
  GameSettings& game = g_game_settings;
  game.game_type = ReadIniInt(kConfig, "game", "game_type");
  game.difficulty = ReadIniInt(kConfig, "game", "difficulty");
  game.fall_type = ReadIniInt(kConfig, "game", "fall_type");
  game.style_type = ReadIniInt(kConfig, "game", "style_type");
  // SetIndex is fed the raw ini values, and the game then takes the lists' indices rather than
  // those values.
  g_menu.game_type_list->SetIndex(game.game_type);
  g_menu.difficulty_list->SetIndex(game.difficulty);
  g_menu.fall_list->SetIndex(game.fall_type);
  g_menu.style_list->SetIndex(game.style_type);
  // A hand-edited file gives the game what the lists show.
  game.game_type = g_menu.game_type_list->index;
  game.difficulty = g_menu.difficulty_list->index;
  game.fall_type = g_menu.fall_list->index;
  game.style_type = g_menu.style_list->index;
  LogMessage("Menu: game_type_value = %d", game.game_type);
  LogMessage("Menu: difficulty_value = %d", game.difficulty);
  LogMessage("Menu: fall_type_value = %d", game.fall_type);
  LogMessage("Menu: style_type_value = %d", game.style_type);
  g_menu.new_game_page->Select(g_menu.start_item);
  // Every visit starts with the advanced rows hidden.
  g_menu.advanced_shown = true;
  // ShowAdvancedClick flips the flag, so the true just set becomes false, and the button text and
  // hidden rows follow.
  ShowAdvancedClick();
}

void ShowAdvancedClick() {
  LogMessage("Menu: ShowAdvancedClick");
  g_menu.advanced_shown = !g_menu.advanced_shown;
  // The style and fall rows are the advanced ones; they show and hide together with the button
  // text.
  g_menu.advanced_item->SetText(g_menu.advanced_shown ? "Hide advanced options <<<" : "Show advanced options >>>");
  g_menu.style_item->SetVisible(g_menu.advanced_shown);
  g_menu.fall_item->SetVisible(g_menu.advanced_shown);
}

void ReturnToGame_Click() {
  LogMessage("Menu: ReturnToGame_Click");
  CMenuManager::Instance()->Close();
  Resume();
}

void Exit_Click() {
  LogMessage("Menu: Exit_Click");
  CloseRequest();
}

void HelpBackClick() {
  LogMessage("Menu: HelpBackClick");
  CMenuManager* manager = CMenuManager::Instance();
  // Help opened from another page returns to that page.
  if (g_menu.help_return_page) {
    manager->ShowPage(g_menu.help_return_page);
    return;
  }
  // Help opened while the menu was hidden resumes the game and closes the whole menu at once.
  Resume();
  manager->close_all_at_once = true;
  manager->Close();
}

void Help_Click() {
  LogMessage("Menu: Help_Click");
  HelpKey();
}

void HelpKey() {
  CMenuManager* manager = CMenuManager::Instance();
  // Three cases: with the menu hidden, help opens with no page to return to; from another page,
  // that page is remembered; on help itself, the key acts as Back.
  if (CStates::Instance()->menu == CStates::kMenuHidden) {
    g_menu.help_return_page = nullptr;
    manager->Open(g_menu.help_page);
  } else if (manager->current_page != g_menu.help_page) {
    g_menu.help_return_page = manager->current_page;
    manager->ShowPage(g_menu.help_page);
  } else {
    HelpBackClick();
  }
}

// [SECTION] Graphics

void Bits_Click() {
  LogMessage("Menu: Bits_Click");
  // Logs the number of 16-bit modes, whatever depth is chosen.
  LogMessage("Menu: Bits_Click,%d", static_cast<int>(MenuDisplay().Modes(16).size()));
  FillResolutions(true);
}

void FullScreen_Click() {
  LogMessage("Menu: FullScreen_Click");
  // Windowed and full screen offer different sizes, so the list is rebuilt without logging.
  FillResolutions(false);
}

void SetupValuesForGraphics() {
  LogMessage("Menu: SetupValuesForGraphics:");
  LogMessage("Getting general parameters:");
  const GeneralParams params = MenuDisplay().Params();
  LogMessage("complete.");
  // The lists are set from the running display, not from config.ini.
  g_menu.color_depth_list->index = params.bits == 32 ? 1 : 0;
  g_menu.fullscreen_list->index = params.windowed ? 0 : 1;
  g_menu.resolution_list->index = -1;  // the size chosen is the one running, not one left from before
  // FillResolutions then finds no earlier size and picks entry 0, and the running size replaces it
  // below when it is listed.
  FillResolutions(false);
  const auto running =
      std::find(g_menu.resolution_sizes.begin(), g_menu.resolution_sizes.end(), Size(params.width, params.height));
  if (running != g_menu.resolution_sizes.end())
    g_menu.resolution_list->index = static_cast<int>(running - g_menu.resolution_sizes.begin());
  g_menu.vsync_list->index = params.vsync ? 1 : 0;
  // SetIndex is used for the detail lists, while the display lists above get their index assigned
  // directly.
  g_menu.frame_details_list->SetIndex(g_details.frame_details);
  g_menu.blocks_details_list->SetIndex(g_details.blocks_details);
  g_menu.text_details_list->SetIndex(g_details.text_details ? 1 : 0);
  LogMessage("Menu: bits_value = %d", g_menu.color_depth_list->index);
  LogMessage("Menu: fullscreen_value = %d", g_menu.fullscreen_list->index);
  LogMessage("Menu: resolution_value = %d", g_menu.resolution_list->index);
  LogMessage("Menu: vsync_value = %d", g_menu.vsync_list->index);
  LogMessage("Menu: frame_details_value = %d", g_menu.frame_details_list->index);
  LogMessage("Menu: blocks_details_value = %d", g_menu.blocks_details_list->index);
  LogMessage("Menu: text_details_value = %d", g_menu.text_details_list->index);
}

void ApplyClick() {
  LogMessage("Menu: ApplyClick");
  CMenuDisplay& display = MenuDisplay();
  LogMessage("Getting general parameters:");
  const GeneralParams fallback = display.Params();
  LogMessage("complete.");
  const GeneralParams params = ChosenParams(fallback);
  // The window and the device restart only for a change of their own.
  if (!SameDisplaySettings(params, fallback) && !display.Apply(params)) {
    LogMessage("set general params failed... ");
    // Falls back to the settings that were running; whether this second Apply succeeds is not
    // checked.
    display.Apply(fallback);
  }
  // Detail levels are taken from the lists whether or not the display changed.
  g_details.frame_details = g_menu.frame_details_list->index;
  g_details.blocks_details = g_menu.blocks_details_list->index;
  g_details.text_details = g_menu.text_details_list->index != 0;
  // What runs now, after any fall-back: the next start asks for settings known to work.
  const GeneralParams running = display.Params();
  WriteIniInt(kConfig, "graphics", "screen_w", running.width);
  WriteIniInt(kConfig, "graphics", "screen_h", running.height);
  WriteIniInt(kConfig, "graphics", "fullscreen", running.windowed ? 0 : 1);
  WriteIniInt(kConfig, "graphics", "bits", running.bits);
  WriteIniInt(kConfig, "graphics", "frame_details", g_details.frame_details);
  WriteIniInt(kConfig, "graphics", "blocks_details", g_details.blocks_details);
  WriteIniInt(kConfig, "graphics", "text_details", g_details.text_details ? 1 : 0);
  // Only the running values are stored, so a refused mode is never saved.
  WriteIniInt(kConfig, "graphics", "vsync", running.vsync ? 1 : 0);
}

// [SECTION] Sound

void BackgroundSound_Change(CMenuSlider* slider) {
  LogMessage("Menu: BackgroundSound_Change");
  SetVolume(CSoundEngine::kBackground, slider->value);
}

void GameSound_Change(CMenuSlider* slider) {
  LogMessage("Menu: GameSound_Change");
  SetVolume(CSoundEngine::kGame, slider->value);
}

void Music_Change(CMenuSlider* slider) {
  LogMessage("Menu: Music_Change");
  SetVolume(CSoundEngine::kMusic, slider->value);
  // The music also needs its playing music box updated, since the stored volume alone does not
  // change the tune that is already playing.
  if (CSoundEngine* sound = CSoundEngine::Existing(); sound && sound->music_box())
    sound->music_box()->SetVolume(slider->value);
}

void SetupValuesForSound() {
  LogMessage("Menu: SetupValuesForSound");
  // Without a sound engine the sliders are set to 0.
  g_menu.background_slider->SetValue(Volume(CSoundEngine::kBackground));
  g_menu.game_sound_slider->SetValue(Volume(CSoundEngine::kGame));
  g_menu.music_slider->SetValue(Volume(CSoundEngine::kMusic));
  LogMessage("Menu: back_scroll = %d", Percent(g_menu.background_slider));
  LogMessage("Menu: game_scroll = %d", Percent(g_menu.game_sound_slider));
  LogMessage("Menu: music_scroll = %d", Percent(g_menu.music_slider));
}

// [SECTION] Controls

void SetupValuesForControls() {
  g_menu.mouse_controls_list->SetIndex(g_controls.control_device);
  g_menu.keyboard_sen_slider->SetValue(g_controls.keyboard_sen);
  g_menu.mouse_sen_slider->SetValue(g_controls.mouse_sen);
  // The mouse-sensitivity row shows only for a control device other than entry 0.
  g_menu.mouse_sen_item->SetVisible(g_menu.mouse_controls_list->index != 0);
}

void MouseControls_Change() {
  const int index = g_menu.mouse_controls_list->index;
  g_menu.mouse_sen_item->SetVisible(index != 0);
  g_controls.control_device = index;
  // Written at once: the controls page has no Apply.
  WriteIniInt(kConfig, "controls", "control_device", index);
}

void KeyboardSen_Change(CMenuSlider* slider) {
  g_controls.keyboard_sen = slider->value;
  WriteIniFloat(kConfig, "controls", "keyboard_sen", slider->value);
  // The key bindings are rebuilt for the new sensitivity.
  BindGameKeys(slider->value);
}

void MouseSen_Change(CMenuSlider* slider) {
  g_controls.mouse_sen = slider->value;
  WriteIniFloat(kConfig, "controls", "mouse_sen", slider->value);
}

void ApplyKeyboardSensitivity() {
  g_menu.keyboard_sen_slider->SetValue(g_controls.keyboard_sen);
  // Re-runs the change handler, so the stored value, config.ini and the key bindings all follow
  // what the slider holds after SetValue.
  KeyboardSen_Change(g_menu.keyboard_sen_slider);
}

// [SECTION] Game page

void SetupValuesForGame() {
  LogMessage("Menu: SetupValuesForGame");
  const GameSettings& game = g_game_settings;
  g_menu.frame_opacity_slider->SetValue(game.frame_opacity);
  g_menu.frame_type_list->SetIndex(game.frame_type);
  g_menu.lines_destruction_list->SetIndex(game.lines_destruction ? 1 : 0);
  g_menu.draw_fps_list->SetIndex(game.draw_fps ? 1 : 0);
  LogMessage("Menu: frame_opacity_scroll = %f", static_cast<double>(g_menu.frame_opacity_slider->value));
  LogMessage("Menu: frame_type_value = %d", g_menu.frame_type_list->index);
  LogMessage("Menu: lines_destruction_value = %d", g_menu.lines_destruction_list->index);
  LogMessage("Menu: draw_fps_value = %d", g_menu.draw_fps_list->index);
}

void FrameOpacity_Change(CMenuSlider* slider) {
  LogMessage("Menu: FrameOpacity_Change");
  // Both the live opacity and the one in saved_frame get the new value.
  g_game_settings.saved_frame.opacity = g_game_settings.frame_opacity = slider->value;
  LogMessage("Menu: frame_opacity_scroll = %f", static_cast<double>(slider->value));
}

void FrameType_Change() {
  LogMessage("Menu: FrameType_Change");
  // As with opacity, both the live frame type and saved_frame's get the list's index.
  g_game_settings.saved_frame.type = g_game_settings.frame_type = g_menu.frame_type_list->index;
  LogMessage("Menu: frame_type_value = %d", g_game_settings.frame_type);
}

void DrawFps_Change() {
  LogMessage("Menu: DrawFps_Change");
  g_game_settings.draw_fps = g_menu.draw_fps_list->index != 0;
  LogMessage("Menu: DrawFps_Change = %d", g_menu.draw_fps_list->index);
}

void LinesDestruction_Change() {
  LogMessage("Menu: LinesDestruction_Change");
  // The setting follows the list, so the two cannot drift apart.
  g_game_settings.lines_destruction = g_menu.lines_destruction_list->index != 0;
  LogMessage("Menu: lines_destruction = %d", g_game_settings.lines_destruction ? 1 : 0);
}

// [SECTION] High scores

void SetupHighScores() {
  // With online scores, the Back item is selected instead of opening the page; either way the rows
  // are refilled below.
  if (CHighScores::Instance()->online_enabled)
    g_menu.high_scores_page->Select(g_menu.scores_back_item);
  else
    g_menu.high_scores_page->Open();
  LogMessage("Menu: SetupHighScores");
  FillHighScores();
}

void FillHighScores() {
  LogMessage("Menu: FillHighScores");
  const CHighScores* table = CHighScores::Instance();
  // Only the local table is shown, one row per name and score item.
  for (int i = 0; i < MenuTree::kScoreRows; ++i) {
    const HighScoreRow& row = table->local[i];
    LogMessage("item %i", i);
    LogMessage(" name %s", row.name);
    g_menu.score_name_items[i]->SetText(row.name);
    g_menu.score_value_items[i]->SetText(IntToText(row.score));
    LogMessage(" score %s", g_menu.score_value_items[i]->GetText());
  }
  LogMessage("Menu: FillHighScores complete");
}

void Reset_Click() {
  LogMessage("Menu: Reset_Click");
  CHighScores* table = CHighScores::Instance();
  // Both the local and the global tables are cleared and saved before the rows are refilled.
  table->ResetLocal();
  table->ResetGlobal();
  table->Save();
  FillHighScores();
}

namespace {
// Empty until SetOnlineScoresDialog is called; the menu then offers no dialog.
std::function<void()> g_online_scores_dialog;
}  // namespace

void SetOnlineScoresDialog(std::function<void()> run) {
  g_online_scores_dialog = std::move(run);
}

void ViewOnlineScoresClick() {
  LogMessage("Menu: ViewOnlineScoresClick");
  if (!g_online_scores_dialog) {
    LogMessage("Menu: ViewOnlineScoresClick: the online scores dialog is not available");
    return;
  }
  // The dialog blocks the frame loop; the time it is open is not played once the game returns.
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  engine->PauseTime();
  // The main window is hidden only while the dialog runs, and the time stays paused until it is
  // shown again.
  engine->ShowMainWindow(false);
  g_online_scores_dialog();
  engine->ShowMainWindow(true);
  engine->ResumeTime();
}

// [SECTION] Themes

void Click_PrevTheme() {
  LogMessage("Menu: Click_PrevTheme");
  // Never goes below page 0.
  if (g_menu.current_themes_page > 0) --g_menu.current_themes_page;
  LogMessage("Menu: current_themes_page = %d", g_menu.current_themes_page);
  SetupValuesForThemes();
}

void Click_NextTheme() {
  LogMessage("Menu: Click_NextTheme");
  // There is no upper bound here; the Next item shows only while more themes remain.
  ++g_menu.current_themes_page;
  LogMessage("Menu: current_themes_page = %d", g_menu.current_themes_page);
  SetupValuesForThemes();
}

void SetupValuesForThemes() {
  const int count = static_cast<int>(g_menu.theme_items.size());
  LogMessage("Menu: SetupValuesForThemes");
  LogMessage("Menu: SetupValuesForThemes: size = %d", count);
  const std::string& current = CurrentThemeName();
  // The first item of the page: page 2 starts at item 2 * kThemesPerPage.
  const int first = MenuTree::kThemesPerPage * g_menu.current_themes_page;
  g_menu.marked_theme = -1;
  for (int i = 0; i < count; ++i) {
    const std::string& name = g_menu.theme_names[static_cast<size_t>(i)];
    LogMessage("Menu: SetupValuesForThemes: get %d", i + 2);
    LogMessage("Menu: SetupValuesForThemes: s %s", name.c_str());
    LogMessage("Menu: SetupValuesForThemes: s2 %s", current.c_str());
    const bool marked = name == current;
    // With duplicate names, only the first match is marked for the logo and Apply, though every
    // match is shown in brackets.
    if (marked && g_menu.marked_theme < 0) g_menu.marked_theme = i;
    LabelTheme(static_cast<size_t>(i), marked);
    LogMessage("Menu: SetupValuesForThemes: nn %d", i);
    // Every theme is labelled, but only those on the current page are shown.
    g_menu.theme_items[static_cast<size_t>(i)]->SetVisible(first <= i && i < first + MenuTree::kThemesPerPage);
  }
  g_menu.theme_next_item->SetVisible(first + MenuTree::kThemesPerPage < count);
  g_menu.theme_prev_item->SetVisible(g_menu.current_themes_page > 0);
  // A missing or non-numeric ini value gives index 0.
  g_menu.random_theme_list->SetIndex(std::atoi(ReadIniString(kConfig, "preloader_themes", "random").c_str()));
  LogMessage("Menu: SetupValuesForThemes: random_value %d", g_menu.random_theme_list->index);
  LogMessage("Menu: SetupValuesForThemes: UpdateThemeLogo");
  UpdateThemeLogo();
}

void UpdateThemeLogo() {
  // With no marked theme, the logo keeps what it showed before.
  if (g_menu.marked_theme < 0) return;
  CTexture* logo = ThemesPort().Logo(g_menu.theme_names[static_cast<size_t>(g_menu.marked_theme)]);
  g_menu.theme_logo_item->SetTextures(logo, logo);
  // A theme without a logo hides the logo item, and the item is always disabled.
  g_menu.theme_logo_item->shown = logo != nullptr;
  g_menu.theme_logo_item->enabled = false;
}

void click_theme() {
  LogMessage("Menu: click_theme");
  const CMenuItem* chosen = g_menu.themes_page->selected;
  for (size_t i = 0; i < g_menu.theme_items.size(); ++i) {
    // A selected item that is not a theme item changes nothing.
    if (g_menu.theme_items[i] != chosen) continue;
    for (size_t j = 0; j < g_menu.theme_items.size(); ++j)
      LabelTheme(j, j == i);
    // Marking only previews the theme; ApplyThemeClick is what switches to it.
    g_menu.marked_theme = static_cast<int>(i);
    UpdateThemeLogo();
  }
}

void ApplyThemeClick() {
  LogMessage("Menu: ApplyThemeClick");
  if (g_menu.marked_theme < 0) return;
  const size_t i = static_cast<size_t>(g_menu.marked_theme);
  // The name and config.ini change before the switch, and they stay changed even when the theme
  // fails to load.
  CurrentThemeName() = g_menu.theme_names[i];
  WriteIniString(kConfig, "game", "theme", g_menu.theme_names[i].c_str());
  if (!ThemesPort().SwitchTo(g_menu.theme_folders[i]))
    LogMessage("Menu: ApplyThemeClick: the theme in (%s) did not load", g_menu.theme_folders[i].c_str());
  UpdateThemeLogo();
}

void RandomClick() {
  LogMessage("Menu: RandomClick");
  // The list's index is stored as the random setting; SetupValuesForThemes reads it back.
  WriteIniInt(kConfig, "preloader_themes", "random", g_menu.random_theme_list->index);
}

void click_more_themes() {
  LogMessage("Menu: click_more_themes");
  // Handing a link file to the desktop's opener is not part of this build.
  LogMessage("Menu: click_more_themes: no opener for more_themes.url");
}
