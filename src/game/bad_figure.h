#pragma once

#include <array>

#include "game/shape_figure.h"

// The four large 4x4 shapes of the bad figure, all in the field's eighth colour.
extern const std::array<ShapeInfo, 4> kBadShapes;

// The punishment of the bonus timer in the simple and pentix games: one of four awkward 4x4
// shapes, moved by the plug-in like a simple figure, entering one row higher than the others.
class CBadFigure : public CShapeFigure {
 public:
  static constexpr int kColour = 7;

  CBadFigure();
  // Enters at row 0; the reachable columns and the returned fit are the other block figures'.
  bool MakeCurrent() override;
};
