#pragma once

#include <string>

#include "played_game.h"

// The real game frame (see CPlayedGame): every frame drawn by the main loop, Main_Draw and all
// it calls. Prints the same figures as the other scenes; returns the process's exit status.
// With a special figure, also the figures of the frames that show it at work, and the
// screenshot is the first such frame.
int RunGameScene(double seconds, const std::string& screenshot, bool flash,
                 CPlayedGame::Special special = CPlayedGame::Special::kNone);
