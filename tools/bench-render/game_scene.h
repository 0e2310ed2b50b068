#pragma once

#include <string>

// The well frame of the game scene: as the new game sets it from the style, or one chosen.
struct GameSceneFrame {
  std::string type = "game";  // "game", "segmented", "solid" or "none"
  int details = -1;           // frame_details 0..2; -1 keeps config.ini's
};

// The real game frame (see CPlayedGame): every frame drawn by the main loop, Main_Draw and all
// it calls. Prints the same figures as the other scenes; returns the process's exit status.
int RunGameScene(double seconds, const std::string& screenshot, bool flash, const GameSceneFrame& frame);
