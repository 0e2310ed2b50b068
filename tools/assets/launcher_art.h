#pragma once

#include "platform/image/image.h"

// The pictures of the launcher and of tell.

// The launcher's logo (256 x 208, opaque): the game's name in letters cut from |font| (the game
// font's picture) over figures falling into a well that is nearly full.
platform::image::Image PaintLauncherLogo(const platform::image::Image& font);

inline constexpr int kTellKinds = 10;
// The icon (32 x 32, transparent around it) beside tell's message kind |kind| (0..9): a smile,
// a cup, a block puzzle, a note, an old screen, a colour run, a bomb, a moon, a heart and a cup
// of coffee.
platform::image::Image PaintTellIcon(int kind);
// tell's own icon (32 x 32): a letter with a block for a stamp.
platform::image::Image PaintTellMainIcon();
