/*
 * A figure that never turns and whose filled cells get random colours the player can roll through
 * its rows. Filled sets the layout: column 1, rows 0 to 2 normally, or columns 1 and 2 over all
 * six rows in the bad variant. CreateNext rolls the colours; Cycle picks a direction, then each
 * call runs Animate and advances cycle_angle until it passes π, when CompleteCycle rotates the
 * rows and clears the offsets. Land hands every coloured cell to LandCell.
 */
#include "game/color_figure.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "common/log.h"
#include "game/figure_cells.h"
#include "game/figures_manager.h"
#include "game/game_random.h"
#include "game/play_host.h"

// Every cell stays empty (-1) until CreateNext rolls colours.
CColorFigure::CColorFigure(bool bad_variant) : bad_(bad_variant) {
  kind = kFigureColor;
  for (auto& row : cells) {
    for (FieldCell& cell : row)
      cell.value = -1;
  }
}

CColorFigure::~CColorFigure() {
  LogMessage("Figures: color destructor");
}

bool CColorFigure::Filled(int r, int c) const {
  if (bad_) return c == 1 || c == 2;
  return c == 1 && r <= 2;
}

void CColorFigure::CreateNext() {
  // Reset here as well as in the constructor.
  kind = kFigureColor;
  is_next = true;
  angle = 0.0f;
  x = -11.0f;
  y = 10.0f;
  z = 20.0f;
  LogMessage("Figures: color constructor");
  int colors = PlayHost().Rules().colors;
  // Clamps the colour count to 1..kColorCount: 0 gives 1, 12 gives 8.
  if (colors <= 0) {
    // The rule script gave no colours; one colour keeps the game playable.
    LogMessage("Figures: ext_ColorsNum is %d, one colour is used", colors);
    colors = 1;
  } else if (colors > kColorCount) {
    // A colour index is one of the field's materials; there are no more.
    LogMessage("Figures: ext_ColorsNum is %d, %d colours are used", colors, kColorCount);
    colors = kColorCount;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c)
      cells[static_cast<size_t>(r)][static_cast<size_t>(c)].value = Filled(r, c) ? GameRandom().Below(colors) : -1;
  }
}

bool CColorFigure::MakeCurrent() {
  LogMessage("Figures: color MakeCurrent");
  return EnterWell();
}

void CColorFigure::Draw() {
  DrawFigureCells(is_next, GridCells(cells));
}

// The column never turns; its cells' offsets carry the colour roll.
void CColorFigure::UpdateTransforms() {
  PlaceFigureCells({is_next, {x, y, z}, {0.0f, 0.0f}, 0.0f, 0.0f}, GridCells(cells), kCols, trails_);
}

bool CColorFigure::CanPlace(int px, int py, int, int) {
  return GridFits(px, py, kRows, kCols, [this](int r, int c) { return Filled(r, c); });
}

// Once a direction is chosen, up and down are ignored until CompleteCycle returns the state to
// kIdle; when both are set, the down test runs last and wins.
void CColorFigure::Cycle(bool up, bool down) {
  if (cycle_state == kIdle) {
    if (up) cycle_state = kUp;
    if (down) cycle_state = kDown;
    if (cycle_state == kIdle) return;
    cycle_angle = 0.0f;
  }
  if (first_row() == last_row()) return;
  Animate();
  // The roll ends on the first call where the angle passes π.
  cycle_angle += PlayHost().FrameTime() * CFiguresManager::Instance()->cycle_speed();
  if (cycle_angle <= glm::pi<float>()) return;
  CompleteCycle();
}

void CColorFigure::Animate() {
  const CField& field = *CField::Instance();
  const float p = field.block_size.y + field.block_gap.y;
  // n is 3 rows normally, 6 in the bad variant.
  const float n = static_cast<float>(last_row() - first_row() + 1);
  for (int r = 0; r < kRows; ++r) {
    // The cell that changes ends swings out of the column's plane along a half circle; the
    // others step one row along small half circles.
    const bool swings = cycle_state == kUp ? r == first_row() : r == last_row();
    float k, m;
    if (cycle_state == kUp) {
      // Normal variant, kUp: the first row gets k = -p, so at angle π its y offset is cos(π)(-p) +
      // p = 2p, the last row's place; the others get k = p/2 and move -p, one row. At π/2 the
      // swinging row's z is -p, the others' +p.
      k = swings ? (1.0f - n) * p * 0.5f : p * 0.5f;
    } else {
      k = swings ? (n - 1.0f) * p * 0.5f : -p * 0.5f;
    }
    m = swings ? -p : p;
    for (int c = 0; c < kCols; ++c) {
      FieldCell& cell = cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (cell.value == -1) continue;
      cell.offset = glm::vec3(0.0f, std::cos(cycle_angle) * k - k, std::sin(cycle_angle) * m);
    }
  }
}

void CColorFigure::CompleteCycle() {
  // kUp moves the first row to the end, kDown the last row to the front, matching where Animate
  // left them at angle π.
  const auto first = cells.begin() + first_row(), end = cells.begin() + last_row() + 1;
  if (cycle_state == kUp) {
    std::rotate(first, first + 1, end);
  } else {
    std::rotate(first, end - 1, end);
  }
  // Offsets are cleared once the rows themselves have moved, so the cells keep their places on
  // screen.
  for (auto& row : cells) {
    for (FieldCell& cell : row)
      cell.offset = glm::vec3(0.0f);
  }
  cycle_state = kIdle;
  cycle_angle = 0.0f;
}

void CColorFigure::Land() {
  PlayHost().PlaySample("boxhit.ogg", 1.0f);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const int value = cells[static_cast<size_t>(r)][static_cast<size_t>(c)].value;
      if (value != -1) LandCell(r, c, value, 0.0f);
    }
  }
}
