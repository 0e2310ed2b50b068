#pragma once

#include "game_figure.h"
#include "platform/dynlib/dynlib.h"

// The figure plug-in library and its two entry points.
class CFigurePlugin {
 public:
  static constexpr const char* kPath = "data\\dlls\\figures\\figure.dll";

  // Loads |path| and resolves both entry points, logging each step. On failure the library is
  // released, the plug-in stays unbound and false is returned.
  bool Load(const char* path);
  bool bound() const { return init_ && update_; }

  // figure_Init and figure_Update; false when unbound.
  bool Init(CGameFigure* game) const { return init_ && init_(game); }
  bool Update() const { return update_ && update_(); }

 private:
  platform::DynamicLibrary library_;
  FigureInitFunction init_ = nullptr;
  FigureUpdateFunction update_ = nullptr;
};
