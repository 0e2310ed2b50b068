#pragma once

#include <deque>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "app/startup.h"
#include "platform/input/input.h"
#include "platform/window/messages.h"
#include "render/frame_clock.h"
#include "scratch_dir.h"
#include "test_log.h"

namespace testing_support {

// A clock the test moves by hand.
class ManualClock final : public FrameClock {
 public:
  double Seconds() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 1000.0;
};

// Keyboard and mouse as the test sets them; presses, releases and motion are handed out once,
// as the devices hand them over.
class FakeInput final : public platform::input::InputSource {
 public:
  void Press(int key);
  void Release(int key);
  void Move(int dx, int dy) {
    mouse_.dx += dx;
    mouse_.dy += dy;
  }
  void SetButton(int button, bool down) { mouse_.buttons[static_cast<size_t>(button)] = down; }
  // Without the focus every read fails, as a device that is not acquired does.
  void SetFocus(bool focused) { focused_ = focused; }

  bool ReadKeyboard(platform::input::KeyState& state, platform::input::KeyEvents& events) override;
  bool ReadMouse(platform::input::MouseState& state) override;
  platform::input::AcquireResult AcquireKeyboard() override { return Acquire(); }
  platform::input::AcquireResult AcquireMouse() override { return Acquire(); }
  void UnacquireKeyboard() override {}
  void UnacquireMouse() override {}

 private:
  platform::input::AcquireResult Acquire() const {
    return focused_ ? platform::input::AcquireResult::kOk : platform::input::AcquireResult::kNotAvailable;
  }
  platform::input::KeyState keys_{};
  platform::input::KeyEvents events_;
  platform::input::MouseState mouse_;
  bool focused_ = true;
};

// Window messages the test posts; waiting on an empty queue returns at once.
class MessageScript final : public platform::MessageQueue {
 public:
  void Post(uint32_t message, uintptr_t wparam = 0) { queue_.push_back({nullptr, message, wparam, 0}); }
  bool Peek(platform::Message& out) override;
  bool Wait(platform::Message& out) override { return Peek(out); }
  bool empty() const { return queue_.empty(); }

 private:
  std::deque<platform::Message> queue_;
};

// A fresh engine without a window, on a hand-driven clock and the input twin (after
// ReleaseProcess). The pointers stay owned by the engine.
struct HeadlessEngine {
  ManualClock* clock;
  FakeInput* input;
};
HeadlessEngine MakeHeadlessEngine();

// The whole game loop without a window: fresh game state, the engine on a hand-driven clock,
// the input twin and posted messages, in a scratch game folder holding the shipped config.ini
// and the data folder of this build's game folder.
// The game objects are made as start-up makes them, the menu has appeared (menu 1), and the
// application is active. One harness at a time.
class GameHarness {
 public:
  GameHarness();
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  ManualClock& clock() { return *engine_.clock; }
  FakeInput& input() { return *engine_.input; }
  MessageScript& messages() { return messages_; }
  const std::filesystem::path& folder() const { return dir_.path(); }

  // Posts a message and handles every posted one, without an update.
  void Send(uint32_t message, uintptr_t wparam = 0);
  // A key pressed and let go.
  void Key(uintptr_t virtual_key);
  void Type(const std::string& text);
  // Moves the clock by |seconds|, then runs loop turns until one updates and draws (or the
  // loop waits or ends); returns the last turn's result.
  TurnResult Frame(double seconds);
  // Frames of |step| seconds until |seconds| have passed.
  void RunFor(double seconds, double step = 1.0 / 60.0);

  // The log lines written since the harness was made.
  std::string Log() const;

 private:
  ScratchDir dir_;
  std::filesystem::path previous_folder_;
  size_t log_start_ = 0;
  HeadlessEngine engine_{};
  MessageScript messages_;
};

}  // namespace testing_support
