/*
 * Feeds the game's DirectInput-style keyboard and mouse reads from SDL. A watch registered at
 * construction queues each real press and release while the keyboard is acquired. ReadKeyboard
 * hands that queue over and rebuilds the 256-byte state from SDL's, and ReadMouse takes SDL's
 * accumulated relative motion. Both reads fail while no window has the keyboard focus.
 */
#include <SDL.h>

#include "platform/input/input.h"

namespace platform::input {

namespace {

// Far more than a player types between two updates; a queue nobody reads stops growing here.
constexpr size_t kMaxKeyEvents = 256;

class SdlInput final : public InputSource {
 public:
  // The presses and releases are taken as SDL receives them, before anyone polls its queue.
  SdlInput() { SDL_AddEventWatch(WatchKeys, this); }
  ~SdlInput() override { SDL_DelEventWatch(WatchKeys, this); }
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  bool ReadKeyboard(KeyState& state, KeyEvents& events) override {
    events.clear();
    if (!keyboard_acquired_ || !SDL_GetKeyboardFocus()) {
      events_.clear();
      return false;
    }
    // The swap gives the caller the queue and leaves events_ holding the caller's emptied vector.
    events.swap(events_);
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    state.fill(0);
    for (int scancode = 0; scancode < count; ++scancode)
      if (keys[scancode])
        if (const int number = ScancodeToKeyNumber(scancode)) state[static_cast<size_t>(number)] = 0x80;
    return true;
  }

  bool ReadMouse(MouseState& state) override {
    if (!mouse_acquired_ || !SDL_GetKeyboardFocus()) return false;
    // SDL returns the motion gathered since its previous call and starts counting afresh.
    const Uint32 buttons = SDL_GetRelativeMouseState(&state.dx, &state.dy);
    state.buttons = {(buttons & SDL_BUTTON_LMASK) != 0, (buttons & SDL_BUTTON_RMASK) != 0,
                     (buttons & SDL_BUTTON_MMASK) != 0};
    return true;
  }

  AcquireResult AcquireKeyboard() override {
    keyboard_acquired_ = SDL_GetKeyboardFocus() != nullptr;
    return keyboard_acquired_ ? AcquireResult::kOk : AcquireResult::kNotAvailable;
  }

  AcquireResult AcquireMouse() override {
    mouse_acquired_ = SDL_GetKeyboardFocus() != nullptr && SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    if (!mouse_acquired_) return AcquireResult::kNotAvailable;
    SDL_GetRelativeMouseState(nullptr, nullptr);  // motion from before the focus is not the player's
    return AcquireResult::kOk;
  }

  void UnacquireKeyboard() override { keyboard_acquired_ = false; }

  void UnacquireMouse() override {
    // Relative mode is switched off only when this object switched it on.
    if (mouse_acquired_) SDL_SetRelativeMouseMode(SDL_FALSE);
    mouse_acquired_ = false;
  }

 private:
  static int WatchKeys(void* user, SDL_Event* event) {
    auto& input = *static_cast<SdlInput*>(user);
    const bool down = event->type == SDL_KEYDOWN;
    // Only key-down and key-up events pass, and downs that SDL marks as repeats are dropped.
    if ((!down && event->type != SDL_KEYUP) || (down && event->key.repeat)) return 0;
    // Events that arrive while the keyboard is unacquired, or once kMaxKeyEvents are queued, are
    // lost rather than delayed.
    if (!input.keyboard_acquired_ || input.events_.size() >= kMaxKeyEvents) return 0;
    if (const int number = ScancodeToKeyNumber(event->key.keysym.scancode)) input.events_.push_back({number, down});
    return 0;
  }

  KeyEvents events_;
  bool keyboard_acquired_ = false;
  bool mouse_acquired_ = false;
};

}  // namespace

std::unique_ptr<InputSource> CreateSdlInput() {
  return std::make_unique<SdlInput>();
}

}  // namespace platform::input
