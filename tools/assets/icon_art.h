#pragma once

#include "platform/image/image.h"

// The game's icon, |size| pixels square: a cube of eight blocks in the field's colours.
platform::image::Image PaintGameIcon(int size);
// The icon of a theme archive (.cbn) in a file manager, |size| pixels square.
platform::image::Image PaintThemeFileIcon(int size);
