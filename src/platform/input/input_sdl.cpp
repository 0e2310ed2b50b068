#include <SDL.h>

#include "platform/input/input.h"

namespace platform::input {

namespace {

class SdlInput final : public InputSource {
 public:
  bool ReadKeyboard(KeyState& state) override {
    if (!keyboard_acquired_ || !SDL_GetKeyboardFocus()) return false;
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
    if (mouse_acquired_) SDL_SetRelativeMouseMode(SDL_FALSE);
    mouse_acquired_ = false;
  }

 private:
  bool keyboard_acquired_ = false;
  bool mouse_acquired_ = false;
};

}  // namespace

std::unique_ptr<InputSource> CreateSdlInput() {
  return std::make_unique<SdlInput>();
}

}  // namespace platform::input
