#pragma once

#include <string>

// The real game frame (see CPlayedGame): every frame drawn by the main loop, Main_Draw and all
// it calls, with the theme in |theme_folder| behind the well when it is not empty. Prints the
// same figures as the other scenes; returns the process's exit status.
int RunGameScene(double seconds, const std::string& screenshot, bool flash, const std::string& theme_folder);
