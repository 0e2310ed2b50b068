#pragma once

#include "game_figure.h"

// The abstract figure of the well: the falling figure or the preview beside the well. Block
// figures (kinds 0, 3, 4, 5) are moved by the figure plug-in through CGameFigure; the special
// figures move themselves in Update.
class CFigure {
 public:
  virtual ~CFigure() = default;

  // Prepares a fresh figure as the preview: shape, cells, preview place, kind, is_next.
  virtual void CreateNext() = 0;
  // Turns the preview into the falling figure at the top of the well; block figures return
  // whether they fit there.
  virtual bool MakeCurrent() = 0;
  // Draws the figure where its last UpdateTransforms put it; once per frame.
  virtual void Draw() = 0;
  // Recomputes the drawn cells' matrices from position and angle; every update step.
  virtual void UpdateTransforms() = 0;
  // Own movement of the special figures; false when the figure is finished. Block figures
  // return true.
  virtual bool Update(bool left, bool right, bool rotate, bool down, bool drop) = 0;
  // Writes the figure's cells into the field.
  virtual void Land() = 0;
  // Whether the cells fit at column x, row y inside the field on empty cells; -1 for shape
  // or rotation means the figure's own.
  virtual bool CanPlace(int x, int y, int shape, int rotation) = 0;
  virtual int NextRotation() = 0;
  virtual int GetRotation() = 0;
  virtual int GetShape() = 0;
  // Advances to NextRotation() without a fit test.
  virtual void Rotate() = 0;

  // Whether every filled position (r, c) of a grid of |rows| x |cols|, as |filled| tells, lies
  // inside the field at column x + c, row y + r on an empty cell.
  template <class Filled>
  static bool GridFits(int x, int y, int rows, int cols, Filled&& filled) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (filled(r, c) && !CellFree(x + c, y + r)) return false;
      }
    }
    return true;
  }

  bool IsBlockFigure() const {
    return kind == kFigureSimple || kind == kFigureColor || kind == kFigurePentix || kind == kFigureBad;
  }

  float x = 0.0f, y = 0.0f, z = 0.0f;  // column, row (downwards from the top) and depth
  float angle = 0.0f;                  // drawn turn, animated by the plug-in
  int leftmost = 0, rightmost = 0;     // reachable columns, found by MakeCurrent
  bool is_next = true;
  int kind = kFigureSimple;
  int rotation = 0;
  int shape = 0;

 protected:
  // MakeCurrent of the block figures: leaves the preview for the top of the well (row 1, the
  // column left of the middle), finds the reachable columns, and tells whether the figure fits
  // with its top at rows 1 and 2.
  bool EnterWell();
  // Sets leftmost and rightmost to the first and last column, scanning from five columns
  // beyond either wall, where the figure fits with its top at |row|.
  void FindReach(int row);
  // Writes one landed cell of colour |value| into the field at (column int(x) + c, row
  // int(y) + r) with the turn |roll|.
  void LandCell(int r, int c, int value, float roll) const;

 private:
  static bool CellFree(int column, int row);
};
