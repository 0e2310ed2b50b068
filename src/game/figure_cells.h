#pragma once

#include <array>
#include <span>

#include <glm/glm.hpp>

#include "game/field.h"
#include "game/trail.h"

// Where a block figure's grid of cells is drawn: beside the well as the preview, or in the
// well at column x, row y (rows downwards), turned about |pivot| (in cells from the grid's
// top-left cell).
struct FigureGridPlace {
  bool is_next = true;
  glm::vec3 position{0.0f};  // the figure's x, y, z
  glm::vec2 pivot{0.0f};
  float base_angle = 0.0f;  // the current rotation entry's: every cell is drawn turned by it, as it lands
  float turn = 0.0f;        // the part of a rotation still to sweep, signed
};

// The block figures' cells are field blocks: the well's renderer, materials and mesh draw them.

// The trails a falling block figure leaves: four along the upper edge of the topmost cell of
// each grid column, in that cell's colour.
struct FigureTrails {
  static constexpr int kMaxColumns = 5, kPerColumn = 4;
  std::array<std::array<CTrail, kPerColumn>, kMaxColumns> columns;
};

// Sets the matrices of every filled cell (value != -1) of |cells|, a grid of rows of |columns|
// cells. The preview stands at the figure position (x and y in cell pitches), turned half
// round so that its rows run down the screen, without animation; a falling figure lies in the
// well's plane and moves with the well, its cells waving like the well's blocks, more the
// higher they are above the stack. A falling figure's trails follow its top cells; they are on
// in the "improved" style, and in "orign" only while the player holds the figure down. The
// preview leaves none.
void PlaceFigureCells(const FigureGridPlace& place, std::span<FieldCell> cells, int columns, FigureTrails& trails);

// The engine's view x projection (column vectors); identity without a render device.
glm::mat4 CurrentViewProjection();

// Draws the filled cells of |cells| in their order; the preview is lit from its upper left.
void DrawFigureCells(bool is_next, std::span<const FieldCell> cells);

// A figure's grid of rows as one run of cells, row after row.
template <size_t kRows, size_t kColumns>
std::span<FieldCell> GridCells(std::array<std::array<FieldCell, kColumns>, kRows>& grid) {
  static_assert(sizeof(grid) == sizeof(FieldCell) * kRows * kColumns, "rows follow each other without gaps");
  return {grid.front().data(), kRows * kColumns};
}
