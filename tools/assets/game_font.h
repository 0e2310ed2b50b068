#pragma once

#include <string>

#include "platform/image/image.h"

// The game font "font.png": every glyph of the start-up table drawn from the outline font in
// |font_file| into exactly its rectangle, white with a dark outline so that it reads on any
// background. False with |error| set when the font file cannot be read or lacks a glyph.
bool PaintGameFont(const std::string& font_file, platform::image::Image& out, std::string& error);
