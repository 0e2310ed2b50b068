#pragma once

#include "platform/image/image.h"

// The special figures' glows.

// A soft round glow with a hot white core: the particles of fuse fire and blasts.
platform::image::Image PaintFireParticle();
// Frame |frame| (0..9) of the fuse's spark: a bright core with rays turned a little further
// each frame and flickering in length, on black (sparks are added to the picture).
platform::image::Image PaintFuseSpark(int frame);
