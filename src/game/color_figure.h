#pragma once

#include <array>

#include "game/field.h"
#include "game/figure.h"
#include "game/figure_cells.h"

// The figure of the color game type: a column of three cells of random colours (the bad
// variant: two columns of six). It does not turn; the player rolls its colours up or down
// through the column instead.
class CColorFigure : public CFigure {
 public:
  static constexpr int kRows = 6, kCols = 4;
  // Colour indexes are the field's eight block materials.
  static constexpr int kColorCount = 8;

  explicit CColorFigure(bool bad_variant);
  ~CColorFigure() override;

  void CreateNext() override;
  bool MakeCurrent() override;
  void Draw() override;
  void UpdateTransforms() override;
  bool Update(bool, bool, bool, bool, bool) override { return true; }
  void Land() override;
  bool CanPlace(int x, int y, int shape, int rotation) override;
  int NextRotation() override { return 0; }
  int GetRotation() override { return 0; }
  int GetShape() override { return 0; }
  void Rotate() override {}

  // The colour cycle, every update step while the figure falls: |up| starts a roll upwards,
  // |down| one downwards (down wins); a roll in progress goes on and ignores both.
  void Cycle(bool up, bool down);

  bool bad_variant() const { return bad_; }
  // Whether the layout fills grid position (r, c).
  bool Filled(int r, int c) const;
  // First and last filled row of the layout.
  int first_row() const { return 0; }
  int last_row() const { return bad_ ? kRows - 1 : 2; }

  enum CycleState { kIdle = 0, kUp = 1, kDown = 2 };
  int cycle_state = kIdle;
  float cycle_angle = 0.0f;  // 0 .. pi
  // The colours where the layout is filled, -1 elsewhere; the offsets carry the roll.
  std::array<std::array<FieldCell, kCols>, kRows> cells;

  const FigureTrails& trails() const { return trails_; }

 private:
  void Animate();
  void CompleteCycle();

  bool bad_;
  FigureTrails trails_;
};
