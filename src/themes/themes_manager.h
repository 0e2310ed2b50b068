#pragma once

#include "common/singleton.h"
#include "platform/gfx/gfx.h"
#include "render/render_device.h"

// The current theme and its plug-in, which animates and draws the world behind the well. Only
// the per-frame calls of the main loop exist so far; no theme is loaded yet.
class CThemesManager : public Singleton<CThemesManager> {
 public:
  void Update() {}
  // With no theme the world behind the well is plain black: the frame starts without clearing,
  // as a theme paints every pixel of it.
  void Draw() {
    if (platform::gfx::Device* device = GetRenderDevice()) device->Clear(platform::gfx::kClearTarget, 0, 1.0f, 0);
  }
};
