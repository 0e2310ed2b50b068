#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "render/particle_system.h"

// How a spark effect looks: sparks born at the effect's origin fly off in random directions,
// fall, fade from the start to the end colour and shrink or grow over their lifetime.
struct SparkStyle {
  int max_sparks = 100;
  int burst = 0;                             // sparks made at once when the effect starts
  float rate = 0.0f;                         // sparks per second while the effect emits
  float speed_min = 0.0f, speed_max = 1.0f;  // world units per second
  float lifetime = 1.0f;                     // seconds
  float gravity = 0.0f;                      // world units per second squared, down the screen
  glm::vec4 start_color{1.0f}, end_color{1.0f, 1.0f, 1.0f, 0.0f};
  float start_size = 0.3f, end_size = 0.1f;
};

// The fuse's sparkle and fire, a bomb's blast and a bounce bomb's end: additive point sprites
// handed to the particle systems, which own the effect and delete it once it emits no more and
// its last spark has faded. An owner that steers the effect (moves its origin, stops it) keeps
// a handle, which the effect clears when it goes.
class CSparkEffect : public CParticleSystem {
 public:
  // Starts an effect at |origin| (world space) with the burst of |style|; it goes on emitting
  // at the style's rate until stopped. Null without a render device or when the particle
  // systems are full.
  static CSparkEffect* Start(const SparkStyle& style, const glm::vec3& origin);
  ~CSparkEffect() override;

  int Update() override;

  // Makes |*handle| point at this effect until the effect goes.
  void Attach(CSparkEffect** handle);
  // Stops the effect behind |handle| emitting and forgets it; its sparks fade out on their own.
  static void Let(CSparkEffect*& handle);

  glm::vec3 origin{0.0f};
  bool emitting = true;

 private:
  CSparkEffect(const SparkStyle& style, const glm::vec3& at);
  void Emit(int count, float now);

  struct Spark;
  // Faded sparks kept for the next emission, so a running effect allocates only while it grows
  // to its largest count.
  std::vector<std::unique_ptr<Spark>> spare_;
  SparkStyle style_;
  float last_emit_ = 0.0f;
  float owed_ = 0.0f;  // fraction of a spark carried over between updates
  CSparkEffect** handle_ = nullptr;
};
