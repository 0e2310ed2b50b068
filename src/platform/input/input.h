#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The game reads its keyboard and mouse the way DirectInput hands them over: a 256-byte key
// state indexed by DirectInput key numbers (bit 7 set = down) and relative mouse motion with
// three buttons. This layer turns SDL's view into that one.
namespace platform::input {

// DirectInput key number (key_numbers.h) of an SDL scancode; 0 when the key has none.
int ScancodeToKeyNumber(int sdl_scancode);

// Windows virtual-key code of an SDL key (8 Backspace, 13 Enter, 37 left, 112 F1, 188 comma,
// 'A' for the A key, ...); 0 when none. Letters and digits follow the keyboard layout and fall
// back to the key's position when the layout gives no Latin letter.
int KeyToVirtualKey(int sdl_keycode, int sdl_scancode);

using KeyState = std::array<uint8_t, 256>;

// A press or a release of the key with DirectInput number |key|, as the player made it; the
// system's own repeats of a held key are none.
struct KeyEvent {
  int key = 0;
  bool down = false;
};
using KeyEvents = std::vector<KeyEvent>;

struct MouseState {
  int dx = 0, dy = 0;             // motion since the previous read, in device units
  std::array<bool, 3> buttons{};  // left, right, middle
};

enum class AcquireResult { kOk, kInputLost, kNotAvailable };

// Where the keyboard and mouse devices read from: SDL in the game, a hand-filled twin in tests.
// A device is acquired while the game's window has the input focus; reads fail otherwise.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // The key state now, and every press and release since the previous read in the order they
  // came, so a press that ended between two reads is not lost. False when not acquired (what
  // came meanwhile is dropped: a window without the focus gets no keys).
  virtual bool ReadKeyboard(KeyState& state, KeyEvents& events) = 0;
  virtual bool ReadMouse(MouseState& state) = 0;
  virtual AcquireResult AcquireKeyboard() = 0;
  // Relative motion while acquired: the game draws its own pointer.
  virtual AcquireResult AcquireMouse() = 0;
  virtual void UnacquireKeyboard() = 0;
  virtual void UnacquireMouse() = 0;
};

// The SDL input; the video subsystem must be up (the main window creates it).
std::unique_ptr<InputSource> CreateSdlInput();

}  // namespace platform::input
