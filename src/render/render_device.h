#pragma once

#include "platform/gfx/gfx.h"

class CGraphicsDevice;
namespace platform::gfx {
class Sprite;
}

// The device the rendering managers draw with: the graphics engine's, set when it creates its
// device and cleared when it releases it (tests set a recording device). Null before that.
platform::gfx::Device* GetRenderDevice();
void SetRenderDevice(platform::gfx::Device* device);

// The engine's device side, whose camera and view-projection the 3D drawing aids (particles,
// point sprites) use; set and cleared with the device. Null without one: they draw untransformed.
CGraphicsDevice* GetRenderGraphics();
void SetRenderGraphics(CGraphicsDevice* graphics);

// The engine's screen-space sprite on that device, which 2D drawing batches through; null
// whenever there is none.
platform::gfx::Sprite* GetRenderSprite();
void SetRenderSprite(platform::gfx::Sprite* sprite);
