/*
 * Feeds platform::EventPump with synthetic SDL events on a real window on the offscreen driver,
 * and checks the Message values it turns them into. SetUp initialises video, creates the window,
 * builds the pump on it and drains whatever creating the window queued, so each test sees only the
 * events it pushes. TearDown releases the pump, then the window, then shuts SDL down. Drain
 * collects every message Peek yields until the queue is empty.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/window.h"
#include "platform/window/window_native.h"

namespace {

using platform::Message;

// A real window on SDL's offscreen driver, fed with SDL events.
class EventPumpTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::InitVideo()) << SDL_GetError();
    window_ = platform::Window::Create({"pump", 320, 200, true, 1024, 768}, platform::DefWindowProc);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    pump_ = std::make_unique<platform::EventPump>(*window_);
    Drain();
  }
  void TearDown() override {
    pump_.reset();
    window_.reset();
    SDL_Quit();
  }

  std::vector<Message> Drain() {
    std::vector<Message> out;
    Message message;
    while (pump_->Peek(message))
      out.push_back(message);
    return out;
  }

  // Pushes one keyboard event. The defaults make a plain key press with no modifiers that is not
  // an automatic repeat.
  void PushKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN,
               Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.repeat = repeat;
    event.key.keysym = {scancode, key, mod, 0};
    SDL_PushEvent(&event);
  }

  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::EventPump> pump_;
};

TEST_F(EventPumpTest, KeysBecomeKeyDownOrSystemKeyMessages) {
  PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT);
  PushKey(SDLK_F10, SDL_SCANCODE_F10);
  PushKey(SDLK_x, SDL_SCANCODE_X, KMOD_LALT);
  PushKey(SDLK_MUTE, SDL_SCANCODE_MUTE);  // no virtual key: no message
  const std::vector<Message> messages = Drain();
  // Four events go in and three messages come out: the mute key is dropped, and the other three
  // keep their order.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].message, platform::WM_KEYDOWN);
  EXPECT_EQ(messages[0].wparam, 37u);
  EXPECT_EQ(messages[0].window, window_.get());
  // F10 alone and X with left Alt both become WM_SYSKEYDOWN. A letter's wparam is its upper-case
  // character.
  EXPECT_EQ(messages[1].message, platform::WM_SYSKEYDOWN);
  EXPECT_EQ(messages[1].wparam, 121u);
  EXPECT_EQ(messages[2].message, platform::WM_SYSKEYDOWN);
  EXPECT_EQ(messages[2].wparam, static_cast<uintptr_t>('X'));
}

// The system's own repeats of a held key never reach the game, which repeats keys itself; a
// release is a message of its own.
TEST_F(EventPumpTest, HeldKeysAreOnePressAndOneRelease) {
  PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN);
  // A repeat of 1 marks the event as the system's own auto-repeat, which the pump drops.
  PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, SDL_KEYDOWN, 1);
  PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, SDL_KEYDOWN, 1);
  PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, SDL_KEYUP);
  const std::vector<Message> messages = Drain();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, platform::WM_KEYDOWN);
  EXPECT_EQ(messages[0].wparam, 40u);
  EXPECT_EQ(messages[1].message, platform::WM_KEYUP);
  EXPECT_EQ(messages[1].wparam, 40u);
}

TEST_F(EventPumpTest, TextBecomesOneCharacterMessageEach) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, "a\xC3\xA9\xE6\x97\xA5", sizeof(event.text.text));
  SDL_PushEvent(&event);
  const std::vector<Message> messages = Drain();
  // Three characters arrive in one event but only the first two produce messages, one each. The
  // two-byte second one comes out as 0xE9.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, platform::WM_CHAR);
  EXPECT_EQ(messages[0].wparam, static_cast<uintptr_t>('a'));
  EXPECT_EQ(messages[1].wparam, 0xE9u);
}

TEST_F(EventPumpTest, QuitAndCloseBecomeCloseRequests) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // The close event carries this window's ID so that the pump takes it as addressed to this
  // window.
  close.window.windowID = SDL_GetWindowID(platform::NativeWindow(*window_));
  SDL_PushEvent(&close);
  const std::vector<Message> messages = Drain();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, platform::WM_CLOSE);
  EXPECT_EQ(messages[1].message, platform::WM_CLOSE);
}

TEST_F(EventPumpTest, WaitReturnsAQueuedMessage) {
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  Message message;
  // Wait returns at once because a key event is already queued, and Escape arrives as wparam 27.
  ASSERT_TRUE(pump_->Wait(message));
  EXPECT_EQ(message.wparam, 27u);
}

}  // namespace
