#pragma once

#include "common/singleton.h"

// The particle systems of the field effects. Only the per-frame calls of the main loop exist so
// far; they have nothing to animate or draw yet.
class CParticleSystemManager : public Singleton<CParticleSystemManager, SingletonLifetime::kDevice> {
 public:
  void Update() {}
  void Draw() {}
};
