#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/trail.h"

// The debris of destroyed blocks: each destroyed block bursts into fragments that fly apart,
// fall and spin for a while. A fragment's trail is what shows of it: in the block's colour, in
// the "improved" style fading towards a pale blue as the fragment ages.
class CFieldDebris {
 public:
  static constexpr float kLifetime = 2.0f;  // seconds a fragment flies
  static constexpr float kFloor = -10.0f;   // a fragment below this height is gone
  static constexpr int kFragmentsOrign = 20, kFragments = 10;
  // Bursts ready from the start, each with room for the larger style's fragments: a bomb's
  // blast or a cleared well spawns without allocating, and a burst that ends keeps its room
  // for the next.
  static constexpr int kPooledBursts = 256;

  struct Fragment {
    float birth = 0.0f;
    float lifetime = kLifetime;
    glm::vec3 start{0.0f};
    glm::vec3 velocity{0.0f};
    float gravity = 0.0f;  // downward acceleration
    glm::vec3 spin{0.0f};  // angles
    glm::vec3 spin_rate{0.0f};
    glm::vec3 position{0.0f};
    CTrail trail;
  };
  struct Burst {
    glm::vec4 color{1.0f};  // the destroyed block's diffuse colour
    int style_type = 0;
    std::vector<Fragment> fragments;
  };

  CFieldDebris();

  // A burst around |centre| (world space) in |color|, born at |now|: 20 fragments in the
  // "orign" style (style_type 1), 10 otherwise.
  void Spawn(const glm::vec3& centre, const glm::vec4& color, int style_type, float now);
  // Moves every fragment to engine time |now| (|dt| the step's length) and drops finished
  // fragments and the bursts left without any.
  void Update(float now, float dt);
  void Clear();

  const std::vector<Burst>& bursts() const { return bursts_; }

 private:
  // Puts the ended bursts back in the pool.
  void Recycle();

  std::vector<Burst> bursts_;
  std::vector<Burst> spare_;  // ended bursts, emptied, that keep their fragments' room
};
