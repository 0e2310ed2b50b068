#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "game/figure_resources.h"
#include "game/special_figure.h"

class CSparkEffect;

// The bomb: a 2x2 ball that falls and slides like a block, lands, burns its fuse and explodes,
// destroying every block within its radius. Moves itself; the figures manager destroys it after
// the blast.
class CBombFigure : public CSpecialFigure {
 public:
  enum State { kFalling = 0, kLanded = 1, kBurning = 2, kFinal = 3 };
  static constexpr float kFallSpeed = 3.0f, kFastFallSpeed = 8.0f * kFallSpeed;  // cells per second
  static constexpr int kRadius = 5;

  CBombFigure();
  ~CBombFigure() override;

  void CreateNext() override;
  bool MakeCurrent() override;
  void Draw() override;
  void UpdateTransforms() override;
  bool Update(bool left, bool right, bool rotate, bool down, bool drop) override;
  // The four cells of the 2x2 inside the field and empty; shape and rotation are ignored.
  bool CanPlace(int x, int y, int shape, int rotation) override;

  // Destroys every block whose cell a point within the radius of (x, y) falls into.
  void Explode();
  // The cells the blast's points reach from (x, y), each once, in the order of the first point
  // in each; found again only when the bomb has moved.
  const std::vector<glm::ivec2>& BlastCells();

  int state() const { return state_; }
  // Seconds each state lasts once landed: kLanded, kBurning, kFinal.
  const float* durations() const { return durations_; }
  // Shared by every bomb, kept from one to the next.
  static SlideState slide;

 private:
  void Enter(State state);
  glm::vec3 FuseTip() const;

  int state_ = kFalling;
  float state_start_ = 0.0f;
  float durations_[3] = {0.5f, 1.0f, 1.0f};
  float spin_ = 0.0f;
  CellMatrices body_, fuse_;
  glm::mat4 fuse_world_{1.0f};
  CSparkEffect* sparkle_ = nullptr;
  CSparkEffect* fire_ = nullptr;
  bool blast_found_ = false;
  glm::vec2 blast_centre_{0.0f};
  std::vector<glm::ivec2> blast_cells_;
};
