#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game_theme.h"
#include "platform/gfx/sprite.h"
#include "render/texture_loader.h"

class CTexture;

// The picture a theme plug-in asks its CGame for: frames from the texture manager, an animation
// on the engine's game time, and a place on the 1024 x 768 reference screen. Owned by the CGame
// that made it; main thread only.
class CThemeSprite final : public CSprite {
 public:
  CThemeSprite() = default;
  // Gives every frame back to the texture manager.
  ~CThemeSprite() override;
  CThemeSprite(const CThemeSprite&) = delete;
  CThemeSprite& operator=(const CThemeSprite&) = delete;

  bool LoadSimple(const char* name, int filter) override;
  bool Load(const char* name, const char* extension, int digits, int first, int last, int step, int filter) override;
  bool LoadSheet(const char* name, int columns, int frame_count, int cell_width, int cell_height, int mode) override;
  void SetPosition(float x, float y) override;
  void SetFrameSize(int width, int height) override;
  void SetScale(float x, float y) override;
  void SetHotspot(float x, float y) override;
  void SetRotation(float radians) override { rotation_ = radians; }
  void SetStretch(bool stretch) override { stretch_ = stretch; }
  void SetColor(float r, float g, float b, float a) override;
  void FirstFrame() override { SetFrame(0); }
  void LastFrame() override { SetFrame(frame_count_ - 1); }
  void NextFrame() override;
  void PrevFrame() override;
  void SetFrame(int index) override { current_frame_ = index; }
  void Play(int start_frame, float interval) override;
  void SetLoops(int limit) override;
  void Stop() override;
  void SetPingPong(bool ping_pong) override { ping_pong_ = ping_pong; }
  void SetDirection(int direction) override { direction_ = direction; }
  void Resume(int loops_completed) override;
  void GetPosition(float* x, float* y) override;
  void GetFrameSize(int* width, int* height) override;
  void GetScale(float* x, float* y) override;
  void GetHotspot(float* x, float* y) override;
  float GetRotation() override { return rotation_; }
  bool GetStretch() override { return stretch_; }
  void GetColor(float* r, float* g, float* b, float* a) override;
  int GetFrame() override { return current_frame_; }
  int GetFrameCount() override { return frame_count_; }
  // Advances one frame once |interval| seconds of game time have passed since the last advance.
  void Update() override;
  // Draws the current frame with alpha blending and no depth test; nothing when the current
  // frame lies outside the frames loaded, or there is no device.
  void Draw() override;
  void Unload() override;
  void Rewind() override;

  // Whether Draw ran since the last call; the next call answers false until it runs again.
  bool TakeDrawn();
  // Gives the frames' textures back but remembers them: the next Draw takes them again. For
  // pictures that only went into the backdrop, which holds them from then on.
  void Park();

  bool playing() const { return playing_; }
  int loops_completed() const { return loops_completed_; }
  // The modulation colour as the sprite draws it: alpha, red, green, blue from the high byte.
  uint32_t PackedColor() const;
  // The texture of the current frame (the sheet when there is one) and the part that shows the
  // frame; null when the current frame lies outside the frames loaded.
  CTexture* CurrentTexture() const;
  platform::gfx::Rect SourceRect() const;

 private:
  enum : int { kForward = 0, kBackward = 1, kHeld = -1 };
  void CompleteLoop();
  // Takes the parked textures again, in their frames' order (a frame that no longer loads
  // stays empty and is not drawn).
  void TakeParked();

  bool playing_ = false;
  float position_x_ = 0.5f, position_y_ = 0.5f;
  float scale_x_ = 1.0f, scale_y_ = 1.0f;
  float hotspot_x_ = 0.0f, hotspot_y_ = 0.0f;
  float r_ = 1.0f, g_ = 1.0f, b_ = 1.0f, a_ = 1.0f;
  int frame_width_ = 0, frame_height_ = 0;
  int loop_limit_ = -1;
  int loops_completed_ = 0;
  int frame_count_ = 0;
  int current_frame_ = 0;
  float rotation_ = 0.0f;
  bool stretch_ = false;
  bool ping_pong_ = false;
  bool sheet_ = false;
  int scaling_mode_ = 0;
  float last_advance_time_ = 0.0f;
  float interval_ = 0.0f;
  int direction_ = kForward;
  int sheet_columns_ = 0;
  int sheet_cell_width_ = 0, sheet_cell_height_ = 0;
  std::vector<CTexture*> frames_;    // one per frame, or the one sheet
  TextureOptions options_;           // how the frames were loaded
  std::vector<std::string> parked_;  // the frames' texture names while parked
  bool drawn_ = false;
};
