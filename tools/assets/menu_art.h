#pragma once

#include "platform/image/image.h"

// The in-game menu's pictures. Each size is chosen for the scale the menu draws the picture
// at, so that it comes out at its intended size on the 1024 x 768 reference screen; all are
// powers of two, which the texture manager takes as they are.

inline constexpr int kSparkFrames = 10;

// The panel behind the pages (512 x 512, stretched to 0.9 of the screen's width and its full
// height, tinted dark green): a soft veil on the left, the body from its lit left edge on, a
// faint relief of blocks fading in towards the lower right.
platform::image::Image PaintMenuPanel();
// The glow line (512 x 512, the panel's size, as it is drawn with the panel's scale over 0.7
// of the screen's width from 0.34): a vertical line on the panel's edge with two strokes
// running right from it, above the title and below the bottom row.
platform::image::Image PaintMenuLine();
// The highlight bar behind the selected item (512 x 128): bright at its left end, where the
// spark sits, fading out to the right, with a thin rim above and below the label.
platform::image::Image PaintMenuLight();
// The slider's track (512 x 128, drawn at 0.3 x 0.2): a dark glass groove under the knob's
// path with quarter marks below it.
platform::image::Image PaintSliderTrack();
// The slider's knob (128 x 128, drawn at 0.15): a small lit block in a glow.
platform::image::Image PaintSliderKnob();
// Frame |frame| (0 .. kSparkFrames - 1) of the spark (128 x 128, drawn additively at 0.4):
// a star of light on black, its rays and embers different in every frame.
platform::image::Image PaintSpark(int frame);
// The themes page's arrow button (128 x 64, drawn at 0.7 x 0.6 of the 800 x 600 screen): a
// rounded, outlined chevron in a glow, pointing down for the next page, up for the previous one.
platform::image::Image PaintThemeArrow(bool next);
