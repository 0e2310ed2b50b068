#pragma once

#include "audio/music_box.h"
#include "common/singleton.h"

// Sound effects and music output. Only the calls of the main loop and the game flow exist so
// far; nothing is played yet.
class CSoundEngine : public Singleton<CSoundEngine> {
 public:
  using Sample = int;  // 0 = no sample

  float volumes[3] = {1.0f, 1.0f, 1.0f};  // background, game sounds, music; 0..1

  void Start() {}
  void Pause() {}
  void MusicBoxUpdate() {}
  CMusicBox* music_box() const { return nullptr; }
  void PlaySampleScaled(Sample /*sample*/, float /*volume_scale*/) {}
};
