#pragma once

#include <glm/vec2.hpp>

#include "audio/sound_engine.h"
#include "menu/menu_item.h"
#include "render/graphics_engine_device.h"

class CTexture;

// What the menu draws with and reads the clock from: the render device's back buffer, the font
// manager, the engine's screen-space sprite and clock, the sound engine. Without them (headless
// runs) the menu lays out on the 1024 x 768 reference screen and draws and plays nothing.
namespace menu_canvas {

// Back-buffer size in pixels.
glm::vec2 Screen();
// |text| measured with |style|'s font and scales and |spacing|, as fractions of the screen.
glm::vec2 Measure(const TextStyle& style, const char* text, float spacing);
// |text| in |style| with the style colour's alpha times |appearance|.
void DrawLabel(const TextStyle& style, const char* text, float appearance);
void DrawSprite(CTexture* texture, const SpriteDesc& desc);
float Time();
float FrameTime();
// |sample| at 0.3 of the game-sound volume.
void PlaySound(CSoundEngine::Sample sample);

}  // namespace menu_canvas
