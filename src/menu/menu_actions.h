#pragma once

#include <functional>
#include <vector>

#include "platform/gfx/gfx.h"
#include "render/graphics_engine.h"

class CMenuSlider;

// What the graphics page needs of the display: its mode lists, the settings running now and
// a way to apply new ones. The graphics engine by default; tests put a stand-in here.
class CMenuDisplay {
 public:
  virtual ~CMenuDisplay() = default;
  // The modes of depth |bits| (32, anything else 16), in the engine's order.
  virtual const std::vector<platform::gfx::DisplayMode>& Modes(int bits) const = 0;
  virtual GeneralParams Params() const = 0;
  // Re-applies the window and device settings; false when they could not be applied.
  virtual bool Apply(const GeneralParams& params) = 0;
};

CMenuDisplay& MenuDisplay();
// Installs |display| (not owned); nullptr goes back to the graphics engine.
void SetMenuDisplay(CMenuDisplay* display);

// The actions bound to the menu's rows; each logs its name first.
void NewGame_Click();
void Exit_Click();
void ReturnToGame_Click();
void Bits_Click();
// "Full screen:" changed: the resolution list offers what a window or full screen can take.
void FullScreen_Click();
void ApplyClick();
void SetupValuesForGraphics();
void SetupValuesForNewGame();
void SetupHighScores();
void FillHighScores();
void Reset_Click();
void SetupValuesForSound();
void SetupValuesForGame();
void SetupValuesForControls();
void MouseControls_Change();
void FrameType_Change();
void DrawFps_Change();
void LinesDestruction_Change();
void Click_PrevTheme();
void Click_NextTheme();
void SetupValuesForThemes();
void UpdateThemeLogo();
void RandomClick();
void ApplyThemeClick();
void click_theme();
void click_more_themes();
void ShowAdvancedClick();
void HelpBackClick();
// The main menu's "help": the help page, which leads back to the main menu.
void Help_Click();
// Hides the game's window and runs the online scores dialog with the game's clock stopped.
void ViewOnlineScoresClick();
// The online scores dialog, which belongs to the shell above the menu: start-up sets it. Until
// then (and in runs without the shell) "View On-line highscores" only logs.
void SetOnlineScoresDialog(std::function<void()> run);

// Slider callbacks.
void BackgroundSound_Change(CMenuSlider* slider);
void GameSound_Change(CMenuSlider* slider);
void Music_Change(CMenuSlider* slider);
void FrameOpacity_Change(CMenuSlider* slider);
void KeyboardSen_Change(CMenuSlider* slider);
void MouseSen_Change(CMenuSlider* slider);

// The F1 key: from the closed menu the help page appears (the caller pauses the game); from
// another page help is shown and that page remembered; on the help page it goes back.
void HelpKey();
// Start-up: the keyboard sensitivity slider takes the setting, and the game keys are bound with it.
void ApplyKeyboardSensitivity();
