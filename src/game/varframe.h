#pragma once

#include "common/singleton.h"

// The frame around the well. Only the calls of the game flow and the main loop exist so far.
class varframe : public Singleton<varframe> {
 public:
  void Reset() {}
  void Update() {}
  void Draw() {}
};
