/*
 * Defines the seven shapes of the simple game and runs the figure over them. Each rotation is four
 * rows of four characters, with '#' filled. CreateNext picks a random shape for the preview.
 * MakeCurrent places it at the top and finds how far left and right it can sit. CanPlace accepts
 * only empty field cells. Land writes each filled cell into the field with the rotation's base
 * angle.
 */
#include "game/simple_figure.h"

#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "app/log.h"
#include "game/play_host.h"

namespace {

constexpr float kPi = glm::pi<float>();

// The base angle is a quarter turn per index, so index 3 gives three quarters of a turn.
ShapeRotation Turn(const char* r0, const char* r1, const char* r2, const char* r3, bool positive, int index) {
  return {{r0, r1, r2, r3}, positive, kPi * 0.5f * static_cast<float>(index)};
}

// Two rotations: into rotation 1 one way, back into rotation 0 the other.
ShapeInfo TwoWay(int colour, float px, float py, std::array<const char*, 4> a, std::array<const char*, 4> b) {
  // An all-empty grid for the unused slots, so reading them finds no filled cell.
  const ShapeRotation none{{"....", "....", "....", "...."}, false, 0.0f};
  return {
      colour, 2, px, py, {Turn(a[0], a[1], a[2], a[3], true, 0), Turn(b[0], b[1], b[2], b[3], false, 1), none, none}};
}

ShapeInfo FourWay(int colour, float px, float py, std::array<std::array<const char*, 4>, 4> g) {
  ShapeInfo info{colour, 4, px, py, {}};
  for (int i = 0; i < 4; ++i)
    info.rotations[i] = Turn(g[i][0], g[i][1], g[i][2], g[i][3], true, i);
  return info;
}

// r picks the row string and c the character in it.
bool Filled(const ShapeInfo& info, int rotation, int r, int c) {
  return info.rotations[static_cast<size_t>(rotation)].rows[static_cast<size_t>(r)][c] == '#';
}

}  // namespace

// Each table entry holds a colour, its rotation count, and a pivot as x and y. The fourth entry's
// two grids are the same, so turning it changes only the base angle and the sweep.
const std::array<ShapeInfo, 7> kSimpleShapes = {
    TwoWay(0, 1.0f, 2.0f, {".#..", ".#..", ".#..", ".#.."}, {"....", "....", "####", "...."}),
    TwoWay(1, 1.0f, 1.0f, {"##..", ".##.", "....", "...."}, {"..#.", ".##.", ".#..", "...."}),
    TwoWay(3, 1.0f, 1.0f, {".##.", "##..", "....", "...."}, {".#..", ".##.", "..#.", "...."}),
    TwoWay(2, 1.5f, 0.5f, {".##.", ".##.", "....", "...."}, {".##.", ".##.", "....", "...."}),
    FourWay(4, 1.0f, 1.0f,
            {{{"###.", ".#..", "....", "...."},
              {"..#.", ".##.", "..#.", "...."},
              {"....", ".#..", "###.", "...."},
              {"#...", "##..", "#...", "...."}}}),
    FourWay(5, 1.0f, 1.0f,
            {{{".##.", ".#..", ".#..", "...."},
              {"....", "###.", "..#.", "...."},
              {".#..", ".#..", "##..", "...."},
              {"#...", "###.", "....", "...."}}}),
    FourWay(6, 2.0f, 1.0f,
            {{{".##.", "..#.", "..#.", "...."},
              {"...#", ".###", "....", "...."},
              {"..#.", "..#.", "..##", "...."},
              {"....", ".###", ".#..", "...."}}}),
};

CSimpleFigure::CSimpleFigure() {
  FillCells();
}

CSimpleFigure::~CSimpleFigure() {
  LogMessage("Figures: simple destructor");
}

void CSimpleFigure::SetShape(int new_shape) {
  shape = new_shape;
  rotation = 0;
  FillCells();
}

void CSimpleFigure::CreateNext() {
  // The kind is set each time a preview is made, not at construction.
  kind = kFigureSimple;
  is_next = true;
  angle = 0.0f;
  x = -11.0f;
  y = 10.0f;
  z = 20.0f;
  // The remainder by 7 keeps the index inside the seven-entry table.
  shape = std::rand() % 7;
  LogMessage("Figures: simple constructor, type = %i", shape);
  rotation = 0;
  LogMessage("step 1");
  LogMessage("step 2");
  LogMessage("step 3a");
  FillCells();
  LogMessage("step 4");
  LogMessage("step 5");
}

bool CSimpleFigure::MakeCurrent() {
  LogMessage("Figures: simple MakeCurrent");
  is_next = false;
  angle = 0.0f;
  y = 1.0f;
  const int width = CField::Instance()->size_w;
  x = static_cast<float>(width / 2 - 2);
  // The scan runs five columns past each edge, because empty columns at the side of a grid let its
  // top-left corner lie outside the well. Example: a grid filled only in column 1 fits at -1. When
  // no column fits, leftmost is left as it was.
  for (int i = -5; i < width + 5; ++i) {
    if (CanPlace(i, 1, -1, -1)) {
      leftmost = i;
      break;
    }
  }
  // The same scan from the right, keeping the first column that fits at row 1.
  for (int i = width + 5; i >= -5; --i) {
    if (CanPlace(i, 1, -1, -1)) {
      rightmost = i;
      break;
    }
  }
  const int column = static_cast<int>(x), row = static_cast<int>(y);
  // The figure must fit both at its start row and one row below; otherwise this returns false.
  return CanPlace(column, row + 1, -1, -1) && CanPlace(column, row, -1, -1);
}

bool CSimpleFigure::CanPlace(int px, int py, int for_shape, int for_rotation) {
  if (for_shape == -1) for_shape = shape;
  if (for_rotation == -1) for_rotation = rotation;
  if (for_shape < 0 || for_shape >= static_cast<int>(kSimpleShapes.size())) return false;
  const ShapeInfo& info = kSimpleShapes[static_cast<size_t>(for_shape)];
  if (for_rotation < 0 || for_rotation >= info.rotation_count) return false;
  const CField& field = *CField::Instance();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!Filled(info, for_rotation, r, c)) continue;
      // Unlike the saw, any occupied cell blocks the figure, not only walls.
      if (!field.Contains(px + c, py + r) || !field.Cell(px + c, py + r).IsEmpty()) return false;
    }
  }
  return true;
}

int CSimpleFigure::NextRotation() {
  int next = rotation + 1;
  if (next < 0) next = 0;
  // Wraps through the shape's rotation count; a two-way shape goes from 1 back to 0.
  if (next >= kSimpleShapes[static_cast<size_t>(shape)].rotation_count) next = 0;
  return next;
}

void CSimpleFigure::Rotate() {
  rotation = NextRotation();
  FillCells();
}

void CSimpleFigure::FillCells() {
  const ShapeInfo& info = kSimpleShapes[static_cast<size_t>(shape)];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      cells[static_cast<size_t>(r)][static_cast<size_t>(c)].value = Filled(info, rotation, r, c) ? info.colour : -1;
    }
  }
}

void CSimpleFigure::Land() {
  PlayHost().PlaySample("boxhit.ogg", 1.0f);
  CField& field = *CField::Instance();
  const float base_angle =
      kSimpleShapes[static_cast<size_t>(shape)].rotations[static_cast<size_t>(rotation)].base_angle;
  // Truncation matches how CanPlace was given whole columns and rows.
  const int column = static_cast<int>(x), row = static_cast<int>(y);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const int value = cells[static_cast<size_t>(r)][static_cast<size_t>(c)].value;
      if (value == -1) continue;
      // A cell that would fall outside the field or on a wall is logged and skipped; the other
      // cells still land.
      if (!field.Contains(column + c, row + r) || field.Cell(column + c, row + r).IsWall()) {
        LogMessage("Figures: a landed cell at column %d, row %d lies outside the well", column + c, row + r);
        continue;
      }
      FieldCell& cell = field.Cell(column + c, row + r);
      // The cell is cleared first so that nothing from an earlier occupant stays alongside the new
      // value and angle.
      ClearCell(cell);
      cell.value = value;
      cell.angles = glm::vec3(0.0f, 0.0f, base_angle);
    }
  }
}
