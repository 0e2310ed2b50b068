#pragma once

#include <array>

#include "game/shape_figure.h"

// The 28 shapes of one to five cells of the pentix game, in 5x5 grids.
extern const std::array<ShapeInfo, 28> kPentixShapes;

// The figure of the pentix game type.
class CPentixFigure : public CShapeFigure {
 public:
  CPentixFigure() : CShapeFigure(kFigurePentix, "pentix", kPentixShapes) {}
};
