#pragma once

#include <string>

#include "played_game.h"

// The well frame of the game scene: as the new game sets it from the style, or one chosen.
struct GameSceneFrame {
  std::string type = "game";  // "game", "segmented", "solid" or "none"
  int details = -1;           // frame_details 0..2; -1 keeps config.ini's
};

// The real game frame (see CPlayedGame): every frame drawn by the main loop, Main_Draw and all
// it calls. Prints the same figures as the other scenes; returns the process's exit status.
struct GameSceneOptions {
  bool flash = false;
  // The first half of the run has no menu and the second has the main menu open (after its
  // opening transition): the figures are the second half's, and the menu's own CPU per frame is
  // the difference of the two halves' medians.
  bool menu_open = false;
  std::string theme_folder;  // the theme in themes/<folder> behind the well; none when empty
  GameSceneFrame frame;
  // With a special figure, also the figures of the frames that show it at work, and the
  // screenshot is the first such frame.
  CPlayedGame::Special special = CPlayedGame::Special::kNone;
};
// With a theme, blocks of frames with it and without it take turns, and the theme's own CPU per
// frame and the frame rate's ratio are printed too.
int RunGameScene(double seconds, const std::string& screenshot, const GameSceneOptions& options);
// The theme in themes/<folder> alone: its update and its frame, in turns with empty frames (the
// clear and the present), so the theme's own cost shows as the difference.
int RunThemeScene(double seconds, const std::string& screenshot, const std::string& theme_folder);
