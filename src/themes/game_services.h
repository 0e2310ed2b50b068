#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game_theme.h"

class CThemeSprite;
namespace platform::gfx {
class Texture;
}

// The services one loaded theme calls: its sounds, which play at the background volume, the
// screen and the game clock, its sprites, its backdrop and the log. Owns what the theme made
// through it and lets it all go with itself. An index out of range is ignored.
class CGameServices final : public CGame {
 public:
  // Without |keep_backdrop| the theme's still layers are drawn every frame, as for a theme
  // that knows no backdrop: the picture a kept backdrop must match.
  explicit CGameServices(bool keep_backdrop = true);
  // Deletes the sprites and frees the samples and streams.
  ~CGameServices() override;
  CGameServices(const CGameServices&) = delete;
  CGameServices& operator=(const CGameServices&) = delete;

  // The index of the new sample or stream; a file that fails still takes an index (with no
  // sound behind it), as the theme counts its loads.
  int LoadSample(const char* file) override;
  void FreeSample(int index) override;
  void PlaySample(int index, bool loop) override;
  void StopSample(int index) override;
  int LoadStream(const char* file) override;
  void FreeStream(int index) override;
  void PlayStream(int index, bool loop) override;
  void StopStream(int index) override;
  void SetStreamVolume(int index, float factor) override;
  int GetScreenWidth() override;
  int GetScreenHeight() override;
  float GetTime() override;
  float GetFrameTime() override;
  CSprite* CreateSprite() override;
  void Log(const char* text) override;
  void LogLine(const char* text) override;
  // The backdrop is painted into the back buffer, read back and kept as a texture of the
  // screen's size; when the back buffer cannot be read, the layers are drawn every frame.
  bool BeginBackdrop() override;
  void EndBackdrop() override;
  void DrawBackdrop() override;
  // The slow layers are painted over the backdrop's band into a second texture of the
  // screen's size, which DrawBackdrop then draws.
  bool BeginSlowLayers(float seconds) override;
  void EndSlowLayers() override;

  size_t sprite_count() const { return sprites_.size(); }
  const platform::gfx::Texture* backdrop() const { return backdrop_.get(); }
  const platform::gfx::Texture* slow_layers() const { return slow_.get(); }
  const std::vector<uint32_t>& samples() const { return samples_; }
  const std::vector<uint32_t>& streams() const { return streams_; }

 private:
  std::vector<std::unique_ptr<CThemeSprite>> sprites_;
  std::vector<uint32_t> samples_;
  std::vector<uint32_t> streams_;
  bool keep_backdrop_;
  bool painting_backdrop_ = false;
  std::unique_ptr<platform::gfx::Texture> backdrop_;

  // Copies |texture| over the screen (or the scissored part of it), texel for pixel.
  void CopyToScreen(platform::gfx::Texture* texture);
  // The band of rows being painted with the slow layers, none while they are not.
  int band_top_ = 0, band_rows_ = 0;
  double rows_due_ = 0;         // rows owed to the slow layers' pace, not yet painted
  double slow_painted_at_ = 0;  // the game time of the last band
  std::unique_ptr<platform::gfx::Texture> slow_;
};
