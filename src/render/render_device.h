#pragma once

#include "platform/gfx/gfx.h"

// The device the rendering managers draw with: the graphics engine's, set when it creates its
// device and cleared when it releases it (tests set a recording device). Null before that.
platform::gfx::Device* GetRenderDevice();
void SetRenderDevice(platform::gfx::Device* device);
