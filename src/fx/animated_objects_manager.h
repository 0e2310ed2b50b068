#pragma once

#include "common/singleton.h"

// Flying texts and trails. Only the per-frame calls of the main loop exist so far; there are no
// objects to animate yet.
class CAnimatedObjectsManager : public Singleton<CAnimatedObjectsManager> {
 public:
  void Update() {}
  void Draw() {}
};
