#pragma once

#include "common/singleton.h"

// The current theme and its plug-in, which animates and draws the world behind the well. Only
// the per-frame calls of the main loop exist so far; no theme is loaded yet.
class CThemesManager : public Singleton<CThemesManager> {
 public:
  void Update() {}
  void Draw() {}
};
