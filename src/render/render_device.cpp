#include "render/render_device.h"

namespace {
platform::gfx::Device* g_device = nullptr;
}

platform::gfx::Device* GetRenderDevice() {
  return g_device;
}
void SetRenderDevice(platform::gfx::Device* device) {
  g_device = device;
}
