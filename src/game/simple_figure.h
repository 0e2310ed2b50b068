#pragma once

#include <array>

#include "game/shape_figure.h"

// The seven four-cell shapes of the simple game, in 4x4 grids.
extern const std::array<ShapeInfo, 7> kSimpleShapes;

// The figure of the simple game type.
class CSimpleFigure : public CShapeFigure {
 public:
  CSimpleFigure() : CShapeFigure(kFigureSimple, "simple", kSimpleShapes) {}
};
