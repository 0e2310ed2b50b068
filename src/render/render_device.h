#pragma once

#include "platform/gfx/gfx.h"

namespace platform::gfx {
class Sprite;
}

// The device the rendering managers draw with: the graphics engine's, set when it creates its
// device and cleared when it releases it (tests set a recording device). Null before that.
platform::gfx::Device* GetRenderDevice();
void SetRenderDevice(platform::gfx::Device* device);
// The engine's screen-space sprite on that device, which 2D drawing batches through; null
// whenever there is none.
platform::gfx::Sprite* GetRenderSprite();
void SetRenderSprite(platform::gfx::Sprite* sprite);
