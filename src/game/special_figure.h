#pragma once

#include <glm/glm.hpp>

#include "game/figure.h"

// The sideways slide of a falling bomb or saw: one per figure kind, process-wide, so that it
// carries over from one figure of the kind to the next.
struct SlideState {
  bool left = false;
  bool right = false;
  float start = 0.0f;  // column the slide began at
};

// A 2x2 figure that moves itself (bomb, saw, bounce bomb): no shapes, no rotations, nothing
// landed in the field. Positions are the top-left cell of the 2x2.
class CSpecialFigure : public CFigure {
 public:
  static constexpr float kSlideSpeed = 20.0f;  // cells per second

  void Land() override {}
  int NextRotation() override { return 0; }
  int GetRotation() override { return 0; }
  int GetShape() override { return 0; }
  void Rotate() override {}

 protected:
  // Whether |open|(column, row) holds for the four cells of the 2x2 at column x, row y.
  template <class Open>
  static bool TwoByTwoFits(int x, int y, Open&& open) {
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c) {
        if (!open(x + c, y + r)) return false;
      }
    }
    return true;
  }
  // Moves x along an active slide; a slide ends exactly one column over from where it began.
  void StepSlide(SlideState& slide, float dt);
  // Starts a slide on |left| or |right| when none runs and the 2x2 fits one column over in the
  // next row down.
  void StartSlide(SlideState& slide, bool left, bool right);
  // Moves y down by |rows|, trying the 2x2 in every row it reaches on the way: a long step
  // must not carry it over a ledge. False, with y on the last whole row where it fits, when a
  // row does not take it.
  bool Fall(float rows);

  // The row-vector matrix that carries the figure's own frame, its origin at cell point
  // (x + offset.x, y + offset.y) and its axes the well's (y down the rows, z towards the
  // viewer's back), into the world: in the well, or beside it for the preview.
  glm::mat4 Frame(const glm::vec2& offset) const;
  // The world position of cell point (x + offset.x, y + offset.y).
  glm::vec3 WorldPoint(const glm::vec2& offset) const;
};
