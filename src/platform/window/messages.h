#pragma once

#include <cstdint>

// The window messages the game's window procedure understands, with the numbers and argument
// meanings Windows gives them, so the game code above keeps its window procedure.
namespace platform {

class Window;
using WindowHandle = Window*;

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;  // wparam 1 = becomes active, 0 = inactive
constexpr uint32_t WM_KEYDOWN = 0x0100;      // wparam = virtual-key code; a press, never a repeat
constexpr uint32_t WM_KEYUP = 0x0101;        // wparam = virtual-key code
constexpr uint32_t WM_CHAR = 0x0102;         // wparam = Windows-1252 character
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;   // Alt combinations and F10

struct Message {
  WindowHandle window = nullptr;
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// What the default processing of a message does here: nothing, the result is 0.
inline intptr_t DefWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

// Where the main loop takes its messages from: the SDL event pump in the game, a hand-filled
// queue in tests.
class MessageQueue {
 public:
  virtual ~MessageQueue() = default;
  // Takes the next message if one is waiting; false at once otherwise.
  virtual bool Peek(Message& out) = 0;
  // Takes the next message, blocking until one arrives. False when none can ever come.
  virtual bool Wait(Message& out) = 0;
};

}  // namespace platform
