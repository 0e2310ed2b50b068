#pragma once

#include "fx/trace_emitter.h"

// One trail emitter held by a game object (a debris fragment, a figure cell). The particle
// systems own the emitter; letting go switches it off and marks it finished, so they dispose of
// it once its samples have faded. Emitters exist only where there is a device to draw them.
class CTrail {
 public:
  CTrail() = default;
  ~CTrail() { Release(); }
  CTrail(CTrail&& other) noexcept : emitter_(other.emitter_) { other.emitter_ = nullptr; }
  CTrail& operator=(CTrail&& other) noexcept;
  CTrail(const CTrail&) = delete;
  CTrail& operator=(const CTrail&) = delete;

  // The emitter, made on first use; null without a render device.
  CTraceEmitter* Get();
  // The emitter if made, without making one.
  CTraceEmitter* Existing() const { return emitter_; }
  void Release();

 private:
  CTraceEmitter* emitter_ = nullptr;
};
