/*
 * Tests the keyboard and mouse singletons on a headless engine driven by a manual clock and fake
 * input. Key repeat timing follows the engine's game time, so pausing the clock stops repeats. The
 * tests also cover firing once per press however short, default key and binding values, clearing
 * on focus loss, and the pointer moving by its speed and clamped to the screen. They also check
 * that devices created without focus log normally and work after Activate.
 */
#include <gtest/gtest.h>

#include "game_harness.h"
#include "platform/input/key_numbers.h"
#include "render/graphics_engine.h"
#include "render/keyboard.h"
#include "render/mouse.h"

namespace {

using platform::input::kKeyDown;
using platform::input::kKeyLeft;
using platform::input::kKeySpace;
using testing_support::FakeInput;
using testing_support::ManualClock;

class InputDevicesTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing_support::HeadlessEngine made = testing_support::MakeHeadlessEngine();
    clock_ = made.clock;
    input_ = made.input;
    engine_ = CGraphicsEngine::Instance();
    engine_->SetUpdateDriver([] {}, 0.1f);
  }
  void TearDown() override { ReleaseProcess(); }

  // One update of the keyboard after |seconds| of game time.
  bool FiredAfter(double seconds, int key = kKeyLeft) {
    // The order matters: the clock moves first, then the engine's game time is updated, and only
    // then does the keyboard compare against that time.
    clock_->Advance(seconds);
    engine_->UpdateTime();
    CKeyboard::Instance()->Update();
    return CKeyboard::Instance()->fired(key);
  }

  CGraphicsEngine* engine_ = nullptr;
  ManualClock* clock_ = nullptr;
  FakeInput* input_ = nullptr;
};

TEST_F(InputDevicesTest, HeldKeyFiresOnPressThenAfterTheDelayThenEveryUpdate) {
  CKeyboard* keyboard = CKeyboard::Instance();
  // Binds action 1 to Left with no second key (-1), a repeat delay of 0.4 s and an interval of 0.
  keyboard->BindAction(1, kKeyLeft, -1, 0.4f, 0.0f);
  input_->Press(kKeyLeft);
  EXPECT_TRUE(FiredAfter(0.0));
  // The action fires in the same update as its key.
  EXPECT_TRUE(keyboard->ActionFired(1));
  // After 0.1 s and then 0.3 s in total, the 0.4 s delay has not yet passed, so nothing fires.
  EXPECT_FALSE(FiredAfter(0.1));
  EXPECT_FALSE(FiredAfter(0.2));
  EXPECT_FALSE(keyboard->ActionFired(1));
  EXPECT_TRUE(FiredAfter(0.1));  // 0.4 s after the press
  // State 2 is the repeating state. With an interval of 0, the key then fires on every update,
  // even one with no time passing.
  EXPECT_EQ(keyboard->key(kKeyLeft).state, 2);
  EXPECT_TRUE(FiredAfter(0.01));
  EXPECT_TRUE(FiredAfter(0.0));

  input_->Release(kKeyLeft);
  EXPECT_FALSE(FiredAfter(0.01));
  // On release the key stops firing and goes back to state 0. A new press fires at once in state 1
  // and then waits out the delay again.
  EXPECT_EQ(keyboard->key(kKeyLeft).state, 0);
  input_->Press(kKeyLeft);
  EXPECT_TRUE(FiredAfter(0.01));
  EXPECT_EQ(keyboard->key(kKeyLeft).state, 1);
  EXPECT_FALSE(FiredAfter(0.01));
}

// A press that ends between two updates still acts, and two presses before one update act in
// that update and the next: every press fires exactly once.
TEST_F(InputDevicesTest, EveryPressFiresOnceHoweverShort) {
  CKeyboard::Instance()->BindAction(1, kKeyLeft, -1, 0.4f, 0.0f);
  input_->Press(kKeyLeft);
  input_->Release(kKeyLeft);
  // The press and release both land before this update, and the key still fires once. The next
  // update sees it released and does not fire.
  EXPECT_TRUE(FiredAfter(0.02));
  EXPECT_FALSE(FiredAfter(0.02));
  EXPECT_EQ(CKeyboard::Instance()->key(kKeyLeft).state, 0);

  input_->Press(kKeyLeft);
  input_->Release(kKeyLeft);
  input_->Press(kKeyLeft);
  // Press, release and press queued before one update: the two presses fire in this update and the
  // next one.
  EXPECT_TRUE(FiredAfter(0.02));
  EXPECT_TRUE(FiredAfter(0.02));
  EXPECT_FALSE(FiredAfter(0.02)) << "held after its second press: waits for the repeat delay";
  EXPECT_EQ(CKeyboard::Instance()->key(kKeyLeft).state, 1);
}

TEST_F(InputDevicesTest, ZeroDelayFiresEveryUpdateFromTheSecondOn) {
  CKeyboard::Instance()->BindAction(4, kKeyDown, -1, 0.0f, 0.0f);
  input_->Press(kKeyDown);
  // The press fires update 0, and with a zero delay and interval the held key fires again on each
  // later update, with no time passing.
  for (int update = 0; update < 4; ++update)
    EXPECT_TRUE(FiredAfter(0.0, kKeyDown)) << update;
}

TEST_F(InputDevicesTest, HeldKeyDoesNotRepeatWhileTheClockIsPaused) {
  CKeyboard::Instance()->BindAction(1, kKeyLeft, -1, 0.4f, 0.0f);
  input_->Press(kKeyLeft);
  EXPECT_TRUE(FiredAfter(0.0));
  // With game time paused, five seconds of clock time do not count toward the 0.4 s delay, so the
  // key stays in state 1.
  engine_->PauseTime();
  EXPECT_FALSE(FiredAfter(5.0));
  EXPECT_EQ(CKeyboard::Instance()->key(kKeyLeft).state, 1);
}

TEST_F(InputDevicesTest, FreshKeysAndBindingsHaveTheirDefaults) {
  CKeyboard* keyboard = CKeyboard::Instance();
  // An unbound key starts with a 1 s delay and a 0.1 s interval. Binding an action writes its own
  // delay onto the key.
  EXPECT_FLOAT_EQ(keyboard->key(kKeySpace).repeat_delay, 1.0f);
  EXPECT_FLOAT_EQ(keyboard->key(kKeySpace).repeat_interval, 0.1f);
  keyboard->BindAction(5, kKeySpace, -1, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(keyboard->key(kKeySpace).repeat_delay, 0.0f);
  EXPECT_EQ(keyboard->action(5).key2, -1);
  EXPECT_TRUE(keyboard->action(5).bound);
  // The action is bound but its key is not pressed, so it does not fire.
  EXPECT_FALSE(keyboard->ActionFired(5));
  EXPECT_FALSE(keyboard->ActionFired(20));  // out of range answers no
}

TEST_F(InputDevicesTest, LostFocusClearsFiredKeys) {
  input_->Press(kKeyLeft);
  EXPECT_TRUE(FiredAfter(0.0));
  // Losing focus stops the key firing even though it was never released.
  input_->SetFocus(false);
  EXPECT_FALSE(FiredAfter(0.0));
}

TEST_F(InputDevicesTest, PointerMovesBySpeedAndStaysOnTheScreen) {
  CMouse* mouse = CMouse::Instance();
  EXPECT_FLOAT_EQ(mouse->x, 0.5f);
  EXPECT_FLOAT_EQ(mouse->speed, 0.01f);
  // With a speed of 0.01 per count: x is 0.5 + 10 * 0.01 = 0.6, y is 0.5 - 20 * 0.01 = 0.3, and dx
  // keeps the raw 10.
  input_->Move(10, -20);
  mouse->Update();
  EXPECT_FLOAT_EQ(mouse->x, 0.6f);
  EXPECT_FLOAT_EQ(mouse->y, 0.3f);
  EXPECT_FLOAT_EQ(mouse->dx, 10.0f);
  // Huge moves clamp both coordinates to 1. Then -300000 clamps x to 0, and -1 moves y to 0.99.
  input_->Move(100000, 100000);
  mouse->Update();
  EXPECT_EQ(mouse->x, 1.0f);
  EXPECT_EQ(mouse->y, 1.0f);
  input_->Move(-300000, -1);
  mouse->Update();
  EXPECT_EQ(mouse->x, 0.0f);
  EXPECT_LT(mouse->y, 1.0f);
  input_->SetButton(2, true);
  mouse->Update();
  EXPECT_TRUE(mouse->button2);
  EXPECT_FALSE(mouse->button0);
  // An update with no movement reports dx of 0.
  EXPECT_EQ(mouse->dx, 0.0f);
}

// A window not yet in front refuses both devices when they are made, as the game's window
// often is at start-up: that is no failure, and the devices work once the application is active.
TEST_F(InputDevicesTest, DevicesMadeBeforeTheFocusComeQuietlyAndWorkOnceActive) {
  for (const bool focused : {true, false}) {
    // Deleting both singletons makes Instance create them again inside the LogWatch, so the
    // creation log is captured for each focus case.
    CKeyboard::Delete();
    CMouse::Delete();
    input_->SetFocus(focused);
    const testing_support::LogWatch log;
    CKeyboard* keyboard = CKeyboard::Instance();
    CMouse* mouse = CMouse::Instance();
    // Unfocused creation logs exactly the same lines as focused creation, with no error.
    EXPECT_EQ(log.Lines(), "Creating keyboard device\nComplete\nCreating mouse device\nComplete\n");
    EXPECT_FLOAT_EQ(keyboard->key(kKeyLeft).repeat_delay, 1.0f);

    input_->SetFocus(true);
    keyboard->Activate();
    mouse->Activate();
    input_->Press(kKeyLeft);
    EXPECT_TRUE(FiredAfter(0.0)) << focused;
    input_->Release(kKeyLeft);
    input_->Move(10, 0);
    mouse->Update();
    EXPECT_FLOAT_EQ(mouse->x, 0.6f) << focused;
  }
}

TEST_F(InputDevicesTest, DevicesWithoutAnInputLayerDoNothing) {
  // With no input layer, Update leaves both devices at their starting values.
  engine_->SetInput(nullptr);
  CKeyboard::Instance()->Update();
  CMouse::Instance()->Update();
  EXPECT_FALSE(CKeyboard::Instance()->fired(kKeyLeft));
  EXPECT_FLOAT_EQ(CMouse::Instance()->x, 0.5f);
}

}  // namespace
