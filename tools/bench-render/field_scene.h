#pragma once

#include <memory>

#include "game/manual_play_host.h"
#include "game/simple_figure.h"

// The well as the game draws it: the field's and the block figures' own update and drawing, on
// a hand-driven host at level 10. The well holds |rows| rows from the bottom in all eight
// materials, one gap in each so no line completes, except the topmost filled row, which is full
// and marked for the destroyers (shown in the flash or the fuss style). A figure glides down
// in the middle of a turn above the stack, leaving its trails, the preview waits beside the well, and the destroyers'
// chains are drawn by the particle systems. Made after the engine's device, from the game folder.
class FieldScene {
 public:
  FieldScene(int rows, bool flash);
  ~FieldScene();
  FieldScene(const FieldScene&) = delete;
  FieldScene& operator=(const FieldScene&) = delete;

  // The update steps of the time since the last frame on the engine's clock, then one frame,
  // in the main loop's order.
  void Frame();
  // The blocks drawn per frame: the well's and the two figures'.
  int blocks() const { return blocks_; }
  // The block shader path the field chose: "vs_2_0", "vs_1_1" or "basic".
  static const char* PathName();

 private:
  void Step();

  CManualPlayHost host_;
  std::unique_ptr<CSimpleFigure> falling_, preview_;
  int blocks_ = 0;
  float top_row_ = 0.0f;  // where the falling figure starts its glide
};
