#pragma once

#include <functional>

// The progress of the loading screen: every resource loader counts what it loads, and the dial
// is scaled by what the previous start loaded (config.ini [game] res_count).
struct LoadingProgress {
  int loaded_resources = 0;
  int expected_resources = 0;
};

extern LoadingProgress g_loading;

// Counts one resource at the start of a load, loaded or not. With |redraw| the loading screen
// draws a frame (fonts, meshes, shaders and sounds; textures only count).
void CountLoadedResource(bool redraw);
// The loading screen's frame; start-up installs it (nullptr removes it).
void SetLoadingScreenDraw(std::function<void()> draw);
