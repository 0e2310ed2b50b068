#pragma once

#include <string>

// The real game frame: the game's own start-up, a game started through the game flow and
// played on its own clock, every frame drawn by the main loop (Main_Turn, so Main_Draw and all
// it calls). The well is kept twelve rows full at level 10 with a full line on top, so the
// destroyers stay busy and debris flies, figures fall with their trails, a flying text comes
// every two seconds, and the statistics panel and the frame rate are shown. Prints the same
// figures as the other scenes; returns the process's exit status.
int RunGameScene(double seconds, const std::string& screenshot, bool flash);
