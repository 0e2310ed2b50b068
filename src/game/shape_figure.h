#pragma once

#include <array>
#include <span>

#include "game/field.h"
#include "game/figure.h"
#include "game/figure_cells.h"

// One rotation of a shape: its grid as rows from the top separated by spaces ('#' filled,
// '.' empty; "" for a rotation the shape does not have), the pivot of its turn, the turn
// direction and the base angle that drawing and landing use.
struct ShapeRotation {
  const char* grid;
  bool turn_positive;
  float base_angle;
  float pivot_x, pivot_y;
};

struct ShapeInfo {
  int size;  // the grid is size x size
  int colour;
  int rotation_count;
  std::array<ShapeRotation, 4> rotations;  // entries beyond rotation_count are empty

  bool Filled(int rotation, int r, int c) const {
    return rotations[static_cast<size_t>(rotation)].grid[r * (size + 1) + c] == '#';
  }
};

// Two rotations with a common pivot: into rotation 1 one way, back into rotation 0 the other.
ShapeInfo TwoWayShape(int size, int colour, float pivot_x, float pivot_y, const char* r0, const char* r1);
// Four rotations with a common pivot, all turning the same way.
ShapeInfo FourWayShape(int size, int colour, float pivot_x, float pivot_y, std::array<const char*, 4> grids);

// A block figure made of one shape of a table, turned by the plug-in through its rotations:
// the simple and the pentix figure.
class CShapeFigure : public CFigure {
 public:
  static constexpr int kMaxSize = 5;

  // |name| goes into the log lines ("simple", "pentix").
  CShapeFigure(int figure_kind, const char* name, std::span<const ShapeInfo> shapes);
  ~CShapeFigure() override;

  void CreateNext() override;
  bool MakeCurrent() override;
  void Draw() override;
  void UpdateTransforms() override;
  bool Update(bool, bool, bool, bool, bool) override { return true; }
  void Land() override;
  bool CanPlace(int x, int y, int shape, int rotation) override;
  int NextRotation() override;
  int GetRotation() override { return rotation; }
  int GetShape() override { return shape; }
  void Rotate() override;

  // Picks the shape (CreateNext draws it at random).
  void SetShape(int new_shape);
  const ShapeInfo& Info(int of_shape) const { return shapes_[static_cast<size_t>(of_shape)]; }
  const ShapeInfo& Info() const { return Info(shape); }

  // The cells of the grid: the shape's colour where filled, -1 elsewhere; the first
  // Info().size rows and columns are used.
  std::array<std::array<FieldCell, kMaxSize>, kMaxSize> cells;

  const FigureTrails& trails() const { return trails_; }

 protected:
  // The destructor's log line, when the kind words it otherwise than "Figures: <name> destructor".
  const char* destructor_line_ = nullptr;

 private:
  void FillCells();

  const char* name_;
  std::span<const ShapeInfo> shapes_;
  FigureTrails trails_;
};
