#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/block_renderer.h"

// The blocks a bounce bomb knocks out: each flies whole towards the viewer, spinning, and
// those that reach the screen stick to it and slide down it. Owned by the figures manager.
class CFlyingFragments {
 public:
  static constexpr float kLifetime = 6.0f;
  static constexpr float kSlideSpeed = 2.0f;  // down the screen, world units per second

  struct Fragment {
    glm::vec3 position{0.0f}, velocity{0.0f};
    glm::vec3 rotation{0.0f}, spin{0.0f};  // yaw, pitch, roll and their rates
    float scale = 0.1f;
    int color = 0;
    float birth = 0.0f;
    float lifetime = kLifetime;
    bool hit_screen = false;
    CellMatrices matrices;
  };

  // A fragment of the block of |color| at |position| (world space), turned by |rotation|, born
  // now, flying towards a random point four units in front of the well.
  void Add(const glm::vec3& position, const glm::vec3& rotation, int color);
  // Moves every fragment by one update step, plays "bounce4.ogg" for each that reaches the
  // screen, drops the expired ones and recomputes the matrices.
  void Update();
  // Draws the fragments as the well's blocks.
  void Draw() const;
  void Clear() { fragments_.clear(); }

  const std::vector<Fragment>& fragments() const { return fragments_; }

 private:
  std::vector<Fragment> fragments_;
};
