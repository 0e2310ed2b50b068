#pragma once

#include <string>

// The real game frame (see CPlayedGame): every frame drawn by the main loop, Main_Draw and all
// it calls. Prints the same figures as the other scenes; returns the process's exit status.
int RunGameScene(double seconds, const std::string& screenshot, bool flash);
