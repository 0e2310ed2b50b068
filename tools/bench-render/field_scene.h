#pragma once

#include <memory>

#include "game/manual_play_host.h"
#include "game/simple_figure.h"

// The well as the game draws it: the field's and the block figures' own update and drawing, on
// a hand-driven host at level 10. The well holds |rows| rows from the bottom in all eight
// materials, one gap in each so no line completes, except the topmost filled row, which is full
// and marked for the destroyers (shown in the flash or the fuss style). A figure falls in the
// middle of a turn above the stack, the preview waits beside the well, and the destroyers' chains
// are drawn by the particle systems. Made after the engine's device, from the game folder.
class FieldScene {
 public:
  FieldScene(int rows, bool flash);
  ~FieldScene();
  FieldScene(const FieldScene&) = delete;
  FieldScene& operator=(const FieldScene&) = delete;

  // One update step of |dt| seconds and one frame, in the main loop's order.
  void Frame(float dt);
  // The blocks drawn per frame: the well's and the two figures'.
  int blocks() const { return blocks_; }
  // The block shader path the field chose: "vs_2_0", "vs_1_1" or "basic".
  static const char* PathName();

 private:
  CManualPlayHost host_;
  std::unique_ptr<CSimpleFigure> falling_, preview_;
  int blocks_ = 0;
};
