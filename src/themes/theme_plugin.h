#pragma once

#include <string>

#include "game_theme.h"
#include "platform/dynlib/dynlib.h"

// A theme's plug-in library and its four entry points.
class CThemePlugin {
 public:
  // Loads |path| and resolves the four entry points, logging each step. On failure the
  // library is released, the plug-in stays unbound and false is returned.
  bool Load(const std::string& path);
  // Unbinds the entry points and releases the library.
  void Close();
  bool bound() const { return init_ != nullptr; }

  // The entry points; each does nothing (Init answers false) while unbound.
  bool Init(CGame* game) const { return init_ && init_(game); }
  void Update() const {
    if (update_) update_();
  }
  void Draw() const {
    if (draw_) draw_();
  }
  void Release() const {
    if (release_) release_();
  }

 private:
  platform::DynamicLibrary library_;
  ThemeInitFunction init_ = nullptr;
  ThemeUpdateFunction update_ = nullptr;
  ThemeDrawFunction draw_ = nullptr;
  ThemeReleaseFunction release_ = nullptr;
};
