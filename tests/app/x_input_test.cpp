// The keyboard layer on a real X display: presses reach the game as they come, however short.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/input/input.h"
#include "platform/input/key_numbers.h"
#include "platform/window/window.h"
#include "program_fixture.h"
#include "x_key_press.h"

namespace {

using platform::input::AcquireResult;

class XInputTest : public ProgramFixture {
 protected:
  void TearDown() override {
    input_.reset();
    pump_.reset();
    window_.reset();
  }

  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::EventPump> pump_;
  std::unique_ptr<platform::input::InputSource> input_;
};

// Runs the window's messages until |done| or a deadline that only keeps a broken display from
// hanging the suite.
template <class Done>
bool PumpUntil(platform::EventPump& pump, Done done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  platform::Message message;
  while (!done()) {
    while (pump.Peek(message)) {
    }
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A key let go before the game reads the keyboard again: the state no longer shows it, but the
// press and the release are both handed over, once.
TEST_F(XInputTest, AKeyLetGoBeforeTheNextReadIsStillAPress) {
  setenv("DISPLAY", display_.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(platform::InitVideo());
  window_ = platform::Window::Create({"keys", 320, 200, true, 1280, 1024}, platform::DefWindowProc);
  ASSERT_NE(window_, nullptr);
  pump_ = std::make_unique<platform::EventPump>(*window_);
  input_ = platform::input::CreateSdlInput();
  ASSERT_TRUE(PumpUntil(*pump_, [&] { return input_->AcquireKeyboard() == AcquireResult::kOk; }));

  platform::input::KeyState state{};
  platform::input::KeyEvents events;
  ASSERT_TRUE(input_->ReadKeyboard(state, events));
  ASSERT_TRUE(PressXKey(display_, "space", 0));
  ASSERT_TRUE(PumpUntil(*pump_, [&] {
    platform::input::KeyEvents more;
    input_->ReadKeyboard(state, more);
    events.insert(events.end(), more.begin(), more.end());
    return events.size() >= 2;
  }));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key, platform::input::kKeySpace);
  EXPECT_TRUE(events[0].down);
  EXPECT_FALSE(events[1].down);
  EXPECT_EQ(state[platform::input::kKeySpace], 0);
}

}  // namespace
