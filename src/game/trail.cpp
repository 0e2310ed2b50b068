#include "game/trail.h"

#include <utility>

#include "render/particle_system_manager.h"
#include "render/render_device.h"

CTrail& CTrail::operator=(CTrail&& other) noexcept {
  if (this != &other) {
    Release();
    emitter_ = std::exchange(other.emitter_, nullptr);
  }
  return *this;
}

CTraceEmitter* CTrail::Get() {
  if (!emitter_ && GetRenderDevice()) emitter_ = new CTraceEmitter();
  return emitter_;
}

void CTrail::Release() {
  CTraceEmitter* emitter = std::exchange(emitter_, nullptr);
  // Without the particle systems their emitters are gone with them (the game's holders go
  // before them; tests may end them first).
  if (!emitter || !CParticleSystemManager::Existing()) return;
  if (!emitter->registered()) {  // a full list refused it: it is still ours
    delete emitter;
    return;
  }
  emitter->active = false;
  emitter->finished = true;
}
