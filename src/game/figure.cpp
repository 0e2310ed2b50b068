/*
 * Shared steps of the block figures against the field: CellFree backs GridFits, EnterWell brings a
 * preview to the top of the well and asks CanPlace whether it fits, FindReach finds the reachable
 * columns, and LandCell writes one landed cell.
 */
#include "game/figure.h"

#include "common/log.h"
#include "game/field.h"

bool CFigure::CellFree(int column, int row) {
  const CField& field = *CField::Instance();
  return field.Contains(column, row) && field.Cell(column, row).IsEmpty();
}

bool CFigure::EnterWell() {
  is_next = false;
  angle = 0.0f;
  y = 1.0f;
  const int width = CField::Instance()->size_w;
  // Widths 10 and 11 both give column 3.
  const int start_column = width / 2 - 2;  // left of the middle on odd widths
  x = static_cast<float>(start_column);
  FindReach(1);
  const int column = static_cast<int>(x), row = static_cast<int>(y);
  // Both the entry row and the row below it must be free; the figure stays at row 1 either way.
  return CanPlace(column, row + 1, -1, -1) && CanPlace(column, row, -1, -1);
}

void CFigure::FindReach(int row) {
  const int width = CField::Instance()->size_w;
  // When no column in the scan fits, leftmost and rightmost keep their earlier values.
  for (int i = -5; i < width + 5; ++i) {
    if (CanPlace(i, row, -1, -1)) {
      leftmost = i;
      break;
    }
  }
  for (int i = width + 5; i >= -5; --i) {
    if (CanPlace(i, row, -1, -1)) {
      rightmost = i;
      break;
    }
  }
}

void CFigure::LandCell(int r, int c, int value, float roll) const {
  CField& field = *CField::Instance();
  const int column = static_cast<int>(x) + c, row = static_cast<int>(y) + r;
  // A cell outside the well or on a wall is logged and dropped, so a wall is never overwritten.
  if (!field.Contains(column, row) || field.Cell(column, row).IsWall()) {
    LogMessage("Figures: a landed cell at column %d, row %d lies outside the well", column, row);
    return;
  }
  FieldCell& cell = field.Cell(column, row);
  ClearCell(cell);
  cell.value = value;
  cell.angles = glm::vec3(0.0f, 0.0f, roll);
}
