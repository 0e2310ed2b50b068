/*
 * Builds shape tables from text grids and runs a block figure over such a table. CreateNext draws
 * a random shape for the preview, and MakeCurrent enters the well. Rotate and SetShape change the
 * shape or rotation index and refill the cells from the shape's grid. UpdateTransforms places
 * those cells using the rotation's pivot and base angle. Land writes the filled cells with that
 * base angle.
 */
#include "game/shape_figure.h"

#include <glm/gtc/constants.hpp>

#include "common/log.h"
#include "game/figure_cells.h"
#include "game/game_random.h"
#include "game/play_host.h"

namespace {

// The base angle is a quarter turn per index, so index 2 gives pi.
ShapeRotation Turn(const char* grid, bool positive, int index, float pivot_x, float pivot_y) {
  return {grid, positive, glm::half_pi<float>() * static_cast<float>(index), pivot_x, pivot_y};
}

// Fills the two unused slots of a two-way shape.
constexpr ShapeRotation kNoRotation{"", false, 0.0f, 0.0f, 0.0f};

}  // namespace

// Rotation 0 turns positively and rotation 1 negatively, so turning alternates between the two
// directions. The base angles are 0 and a quarter turn.
ShapeInfo TwoWayShape(int size, int colour, float pivot_x, float pivot_y, const char* r0, const char* r1) {
  return {size,
          colour,
          2,
          {Turn(r0, true, 0, pivot_x, pivot_y), Turn(r1, false, 1, pivot_x, pivot_y), kNoRotation, kNoRotation}};
}

// The base angles are 0, a quarter, a half and three quarters of a turn.
ShapeInfo FourWayShape(int size, int colour, float pivot_x, float pivot_y, std::array<const char*, 4> grids) {
  ShapeInfo info{size, colour, 4, {}};
  for (int i = 0; i < 4; ++i)
    info.rotations[static_cast<size_t>(i)] = Turn(grids[static_cast<size_t>(i)], true, i, pivot_x, pivot_y);
  return info;
}

// The span does not own the table, so the table must outlive the figure. The cells are filled here
// so they match the figure's shape and rotation from the start.
CShapeFigure::CShapeFigure(int figure_kind, const char* name, std::span<const ShapeInfo> shapes)
    : name_(name), shapes_(shapes) {
  kind = figure_kind;
  FillCells();
}

CShapeFigure::~CShapeFigure() {
  if (destructor_line_) {
    LogMessage("%s", destructor_line_);
  } else {
    LogMessage("Figures: %s destructor", name_);
  }
}

// Rotation goes back to 0 because the old index may not exist in the new shape; for example,
// rotation 3 is out of range for a two-way shape.
void CShapeFigure::SetShape(int new_shape) {
  shape = new_shape;
  rotation = 0;
  FillCells();
}

void CShapeFigure::CreateNext() {
  is_next = true;
  angle = 0.0f;
  x = -11.0f;
  y = 10.0f;
  z = 20.0f;
  // Draws a shape index for the size of this figure's own table.
  shape = GameRandom().Below(static_cast<int>(shapes_.size()));
  LogMessage("Figures: %s constructor, type = %i", name_, shape);
  rotation = 0;
  LogMessage("step 1");
  LogMessage("step 2");
  LogMessage("step 3a");
  FillCells();
  LogMessage("step 4");
  LogMessage("step 5");
}

bool CShapeFigure::MakeCurrent() {
  LogMessage("Figures: %s MakeCurrent", name_);
  return EnterWell();
}

void CShapeFigure::Draw() {
  DrawFigureCells(is_next, GridCells(cells));
}

void CShapeFigure::UpdateTransforms() {
  const ShapeRotation& entry = Info().rotations[static_cast<size_t>(rotation)];
  // The plug-in's angle runs from a quarter turn down to 0 after a rotation: the new cells
  // start where the old ones were and sweep into place, back and forth for two-way shapes.
  const float turn = entry.turn_positive ? -angle : angle;
  PlaceFigureCells({is_next, {x, y, z}, {entry.pivot_x, entry.pivot_y}, entry.base_angle, turn}, GridCells(cells),
                   kMaxSize, trails_);
}

bool CShapeFigure::CanPlace(int px, int py, int for_shape, int for_rotation) {
  // -1 stands for the figure's current shape or rotation.
  if (for_shape == -1) for_shape = shape;
  if (for_rotation == -1) for_rotation = rotation;
  // Indexes outside the table or the shape's rotations never fit, rather than reading past the
  // grids.
  if (for_shape < 0 || for_shape >= static_cast<int>(shapes_.size())) return false;
  const ShapeInfo& info = Info(for_shape);
  if (for_rotation < 0 || for_rotation >= info.rotation_count) return false;
  return GridFits(px, py, info.size, info.size, [&](int r, int c) { return info.Filled(for_rotation, r, c); });
}

// Wraps at the shape's rotation count: with 2 rotations, 1 goes to 0. A negative rotation also
// restarts at 0.
int CShapeFigure::NextRotation() {
  int next = rotation + 1;
  if (next < 0) next = 0;
  if (next >= Info().rotation_count) next = 0;
  return next;
}

void CShapeFigure::Rotate() {
  rotation = NextRotation();
  FillCells();
}

void CShapeFigure::FillCells() {
  const ShapeInfo& info = Info();
  for (int r = 0; r < kMaxSize; ++r) {
    for (int c = 0; c < kMaxSize; ++c) {
      // A grid string has size + 1 characters per row because of the separating space; for size 3,
      // row 1 column 2 is character 6. Cells beyond the shape's size are set to -1.
      const bool filled = r < info.size && c < info.size && info.Filled(rotation, r, c);
      cells[static_cast<size_t>(r)][static_cast<size_t>(c)].value = filled ? info.colour : -1;
    }
  }
}

void CShapeFigure::Land() {
  PlayHost().PlaySample("boxhit.ogg", 1.0f);
  const float base_angle = Info().rotations[static_cast<size_t>(rotation)].base_angle;
  for (int r = 0; r < kMaxSize; ++r) {
    for (int c = 0; c < kMaxSize; ++c) {
      const int value = cells[static_cast<size_t>(r)][static_cast<size_t>(c)].value;
      // Only filled cells land; each carries the base angle of the current rotation.
      if (value != -1) LandCell(r, c, value, base_angle);
    }
  }
}
