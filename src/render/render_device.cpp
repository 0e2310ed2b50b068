/*
 * Holds three render-wide pointers in file-scope globals. Nothing here owns or checks them: each
 * setter replaces the pointer, and each getter returns whatever was last set, which is null at
 * start.
 */
#include "render/render_device.h"

namespace {
platform::gfx::Device* g_device = nullptr;
CGraphicsDevice* g_graphics = nullptr;
platform::gfx::Sprite* g_sprite = nullptr;
}  // namespace

platform::gfx::Device* GetRenderDevice() {
  return g_device;
}
void SetRenderDevice(platform::gfx::Device* device) {
  g_device = device;
}

CGraphicsDevice* GetRenderGraphics() {
  return g_graphics;
}
void SetRenderGraphics(CGraphicsDevice* graphics) {
  g_graphics = graphics;
}

platform::gfx::Sprite* GetRenderSprite() {
  return g_sprite;
}
void SetRenderSprite(platform::gfx::Sprite* sprite) {
  g_sprite = sprite;
}
