#pragma once

#include <array>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "game/figure_resources.h"
#include "game/special_figure.h"

// The saw: a spinning 2x2 blade that falls through the stack, cutting away every block in a
// 5x5 area around it on every update step, until the well's floor stops it; there it breaks
// into three parts that fly at the viewer, and the figure ends. Only wall cells stop it.
class CSawFigure : public CSpecialFigure {
 public:
  enum State { kFalling = 0, kBroken = 1 };
  static constexpr float kFallSpeed = 5.0f, kFastFallSpeed = 8.0f * kFallSpeed;  // cells per second
  static constexpr int kCutSize = 5;
  static constexpr float kPartFlightTime = 1.5f;
  static constexpr int kParts = 3;

  CSawFigure();
  ~CSawFigure() override;

  void CreateNext() override;
  bool MakeCurrent() override;
  void Draw() override;
  // Also turns the blade, by 10.5 radians per second of the step.
  void UpdateTransforms() override;
  bool Update(bool left, bool right, bool rotate, bool down, bool drop) override;
  // The four cells of the 2x2 inside the field, each empty or holding a block.
  bool CanPlace(int x, int y, int shape, int rotation) override;

  // Destroys the blocks of the cut area: one cell left of and above the saw's top-left cell to
  // three right of and below it.
  void Cut();

  int state() const { return state_; }
  // Shared by every saw, kept from one to the next.
  static SlideState slide;

  struct Part {
    glm::vec3 position{0.0f};  // world space
    glm::vec3 rotation{-glm::half_pi<float>(), 0.0f, 0.0f};
    glm::vec3 velocity{0.0f}, spin{0.0f};
    CellMatrices matrices;
  };
  const std::array<Part, kParts>& parts() const { return parts_; }

 private:
  void Break();

  int state_ = kFalling;
  float break_time_ = 0.0f;
  float blade_angle_ = 0.0f;
  float wobble_ = 0.0f;
  CellMatrices blade_;
  std::array<Part, kParts> parts_;
};
