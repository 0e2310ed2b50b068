#pragma once

#include <array>

#include "game/field.h"
#include "game/figure.h"

// One rotation of a shape: its 4x4 grid (rows from the top), the pivot of its turn, the turn
// direction and the base angle that drawing and landing use.
struct ShapeRotation {
  std::array<const char*, 4> rows;  // '#' filled, '.' empty
  bool turn_positive;
  float base_angle;
};

struct ShapeInfo {
  int colour;
  int rotation_count;
  float pivot_x, pivot_y;
  std::array<ShapeRotation, 4> rotations;  // entries beyond rotation_count are empty
};

// The seven four-cell shapes of the simple game.
extern const std::array<ShapeInfo, 7> kSimpleShapes;

// The figure of the simple game type: one of seven shapes in a 4x4 grid.
class CSimpleFigure : public CFigure {
 public:
  CSimpleFigure();
  ~CSimpleFigure() override;

  void CreateNext() override;
  bool MakeCurrent() override;
  bool Update(bool, bool, bool, bool, bool) override { return true; }
  void Land() override;
  bool CanPlace(int x, int y, int shape, int rotation) override;
  int NextRotation() override;
  int GetRotation() override { return rotation; }
  int GetShape() override { return shape; }
  void Rotate() override;

  // Picks the shape (CreateNext draws it at random).
  void SetShape(int new_shape);

  // The 4x4 grid of cells: the shape's colour where filled, -1 elsewhere.
  std::array<std::array<FieldCell, 4>, 4> cells;

 private:
  void FillCells();
};
