#pragma once

#include <string>
#include <vector>

#include "platform/image/image.h"

// The pictures of the bundled themes: each theme's backdrop, its layers, its small animated
// sprites and its logo for the menu's themes page (256 x 128).

struct ThemePicture {
  std::string folder;  // the theme's folder below themes/
  std::string file;    // the PNG file the theme's plug-in loads
  platform::image::Image image;
};

// Every picture of every bundled theme; the same pixels on every run.
std::vector<ThemePicture> PaintThemePictures();
