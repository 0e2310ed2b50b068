/*
 * Defines the bad figure's four 4x4 shapes, all in colour 7, and its entry into the well, which
 * keeps EnterWell's fit but puts the figure at row 0.
 */
#include "game/bad_figure.h"

#include "common/log.h"

// The first two shapes have two orientations and the last two have four. Each orientation is
// written as four rows of four cells, separated by spaces.
const std::array<ShapeInfo, 4> kBadShapes = {
    TwoWayShape(4, CBadFigure::kColour, 1.5f, 1.5f, "#### #..# #..# ####", "#### #..# #..# ####"),
    TwoWayShape(4, CBadFigure::kColour, 1.5f, 1.5f, "#### .##. .##. ####", "#..# #### #### #..#"),
    FourWayShape(4, CBadFigure::kColour, 1.5f, 1.5f,
                 {"##.. .##. ..## ...#", "...# ..## .##. ##..", "#... ##.. .##. ..##", "..## .##. ##.. #..."}),
    FourWayShape(4, CBadFigure::kColour, 1.5f, 1.5f,
                 {"#.## #.#. #.#. ###.", "#### #... #### ...#", ".### .#.# .#.# ##.#", "#... #### ...# ####"}),
};

CBadFigure::CBadFigure() : CShapeFigure(kFigureBad, "bad", kBadShapes) {
  destructor_line_ = "Figures: badestructor";
}

bool CBadFigure::MakeCurrent() {
  LogMessage("Figures:bad MakeCurrent");
  // The fit is taken from EnterWell before the row is overwritten, so it is not checked again at
  // row 0.
  const bool fits = EnterWell();
  y = 0.0f;
  return fits;
}
