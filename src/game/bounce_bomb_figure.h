#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "game/figure_resources.h"
#include "game/special_figure.h"
#include "game/trail.h"

// The bounce bomb the player launches: a ball that flies through the well for the rule
// script's flight time, faster and faster, reflecting off blocks and walls and knocking out
// every block it touches; the knocked-out blocks fly at the viewer. It ends when its time is
// over, or at once when the well holds no block.
class CBounceBombFigure : public CSpecialFigure {
 public:
  static constexpr float kMinSpeed = 10.0f, kMaxSpeed = 30.0f;  // cells per second
  static constexpr float kProbeRadius = 0.7f;                   // cells

  // Takes the flight time from the current game's rules.
  CBounceBombFigure();

  void CreateNext() override;
  bool MakeCurrent() override;
  void Draw() override;
  void UpdateTransforms() override;
  bool Update(bool left, bool right, bool rotate, bool down, bool drop) override;
  // The bomb's test: the four cells of the 2x2 inside the field and empty.
  bool CanPlace(int x, int y, int shape, int rotation) override;

  // Looks round the ball at (cx, cy) in eight directions; knocks out the blocks it touches.
  // Returns whether anything (a block or a wall) was touched and, if so, the normal of the
  // last contact in |normal|.
  bool Probe(float cx, float cy, glm::vec2& normal);

  glm::vec2 direction{0.607f, 0.707f};
  float flight_time() const { return flight_time_; }

 private:
  float flight_time_;
  float start_ = 0.0f;
  glm::vec3 spin_{-glm::half_pi<float>(), 0.0f, 0.0f};
  CellMatrices matrices_;  // body and shell alike
  CTrail trail_;
};
