#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/singleton.h"
#include "platform/input/input.h"
#include "platform/window/messages.h"
#include "render/frame_clock.h"
#include "render/graphics_engine_device.h"

namespace platform {
class Window;
class EventPump;
}  // namespace platform

// The window and device settings. Init copies the whole record; the engine keeps its own copy.
struct GeneralParams {
  const char* caption = nullptr;  // window title
  uint16_t icon_id = 0;
  platform::WindowProc window_proc = nullptr;
  void* instance = nullptr;
  bool windowed = true;
  int width = 0;  // back-buffer and client size in pixels
  int height = 0;
  bool vsync = true;
  float max_time_step = 0.1f;  // longest step handed to update_callback, seconds
  std::function<void()> update_callback;
  int bits = 32;          // full-screen colour depth: 32, anything else means 16
  int desktop_width = 0;  // filled by Init
  int desktop_height = 0;
  platform::WindowHandle window = nullptr;  // filled by Init
};

// Owns the main window, the input layer, the graphics device with the render managers, the
// frame clock and the fixed-step update driver. The device side lives in CGraphicsDevice.
class CGraphicsEngine : public Singleton<CGraphicsEngine, SingletonLifetime::kDevice> {
 public:
  ~CGraphicsEngine();

  // First call: creates the input layer, the window, the device with the render managers and
  // the input devices. Later calls apply a changed record (window style and size, then a device
  // restart). False, with log lines, on failure.
  bool Init(const GeneralParams* params);

  // Cuts the real time since the previous call, in whole milliseconds, into steps of at most
  // max_time_step and runs the update callback for each, then once more for the remainder
  // (also when it is 0). Less than a millisecond waits for the next call.
  // Does nothing while the clock is paused.
  void UpdateTime();
  void PauseTime() { time_paused_ = true; }
  // Sets the game's clock to |game_time|, in a step |frame_time| long: a game played back
  // starts on the clock it was recorded on.
  void SetGameClock(float game_time, float frame_time) {
    game_time_ = game_time;
    frame_time_ = frame_time;
  }
  // Playback: while |next_step| names a step (its length in milliseconds; -1 when it has none),
  // the clock runs the steps it names, |speed| of them in each one's own length of real time,
  // instead of cutting the real time. Empty |next_step| ends it.
  void SetRecordedSteps(std::function<int()> next_step, int speed) {
    recorded_steps_ = std::move(next_step);
    recorded_speed_ = speed;
    recorded_budget_ = 0;
  }
  // Restarts the clock at the present moment: the time while paused is not played.
  void ResumeTime();
  void DropUpdateCallback() { params_.update_callback = nullptr; }

  // One frame: false means nothing is to be drawn this turn. Without a device (headless runs)
  // every frame goes ahead and nothing is presented. A frame that goes ahead makes width() and
  // height() the back buffer's size, which follows the window.
  bool StartRender(bool clear_target);
  void EndRender();
  // Resets the device with |params| and restores the device objects; false on failure.
  bool Restart(const GeneralParams* params);
  // view x projection of the camera, recomputed when the camera changed; also sets the
  // device's view and projection transforms then.
  const glm::mat4* GetViewProjection() { return graphics_->GetViewProjection(); }
  void DrawSprite(const SpriteDesc& desc, CTexture* texture) { graphics_->DrawSprite(desc, texture); }
  void DrawQuad() { graphics_->DrawQuad(); }

  platform::gfx::Device* device() const { return graphics_->device(); }
  CCamera* camera() const { return graphics_->camera(); }
  platform::gfx::Sprite* sprite() const { return graphics_->sprite(); }
  const std::vector<platform::gfx::DisplayMode>& modes16() const { return graphics_->modes16(); }
  const std::vector<platform::gfx::DisplayMode>& modes32() const { return graphics_->modes32(); }

  float game_time() const { return game_time_; }
  float frame_time() const { return frame_time_; }

  const GeneralParams& params() const { return params_; }
  // The back-buffer size to which the 2D layout of the 1024 x 768 reference screen is scaled.
  int width() const { return params_.width; }
  int height() const { return params_.height; }
  platform::WindowHandle window() const { return params_.window; }
  // The window's messages; null until the window exists.
  platform::MessageQueue* messages() const;
  // What the keyboard and mouse read from; null when the input layer could not be made.
  platform::input::InputSource* input() const { return input_.get(); }

  // Hides the main window (a dialog of the game's shell takes its place) or shows it again;
  // nothing without a window.
  void ShowMainWindow(bool shown);
  // Closes the main window at once (the error path of start-up).
  void DestroyMainWindow();

  // Registers |release| to run when the engine ends, after the render managers and before the
  // input devices, in the order of registration: start-up hands over what it made that the
  // engine must outlive but may not know (the menu manager).
  void AddReleaseHook(std::function<void()> release) { release_hooks_.push_back(std::move(release)); }

  // Hooks for headless runs, where no window exists: the update driver without Init, a
  // hand-driven clock (primed at once) and an input twin.
  void SetUpdateDriver(std::function<void()> callback, float max_time_step) {
    params_.update_callback = std::move(callback);
    params_.max_time_step = max_time_step;
  }
  void SetClock(std::unique_ptr<FrameClock> clock);
  void SetInput(std::unique_ptr<platform::input::InputSource> input) { input_ = std::move(input); }
  // Another device maker than OpenGL's (tests: a recording device).
  void SetDeviceFactory(CGraphicsDevice::DeviceFactory factory) { graphics_->SetDeviceFactory(std::move(factory)); }

 private:
  friend class Singleton<CGraphicsEngine, SingletonLifetime::kDevice>;
  CGraphicsEngine();

  void CreateInputLayer();
  bool CreateMainWindow();
  bool ChangeWindowStyle(const GeneralParams* params);
  bool InitDevice();

  GeneralParams params_;
  std::unique_ptr<CGraphicsDevice> graphics_;  // made in the constructor, never null
  std::unique_ptr<FrameClock> clock_;
  double previous_time_ = 0;
  std::function<int()> recorded_steps_;
  int recorded_speed_ = 1;
  int64_t recorded_budget_ = 0;  // milliseconds of recorded steps due
  bool time_paused_ = false;
  float frame_time_ = 0;
  float game_time_ = 0;
  std::unique_ptr<platform::input::InputSource> input_;
  std::unique_ptr<platform::Window> main_window_;
  std::unique_ptr<platform::EventPump> pump_;
  std::vector<std::function<void()>> release_hooks_;
};
