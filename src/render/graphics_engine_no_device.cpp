// Frames while the engine has no graphics device: every frame goes ahead and nothing is
// presented. The device's own StartRender and EndRender replace this file.
#include "render/graphics_engine.h"

bool CGraphicsEngine::StartRender(bool /*clear_target*/) {
  return true;
}

void CGraphicsEngine::EndRender() {}
