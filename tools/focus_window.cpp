// Opens a small window that takes the input focus and keeps it until the window is closed or
// the program gets SIGINT/SIGTERM. Used to send the game into the background for measurements.
#include "platform/window/window.h"

int main() {
  if (!platform::InitVideo()) return 1;
  const auto window = platform::Window::Create({"focus", 200, 100, true, 800, 600}, platform::DefWindowProc);
  if (!window) return 1;
  platform::EventPump pump(*window);
  platform::Message message;
  while (pump.Wait(message) && message.message != platform::WM_CLOSE) {
  }
  return 0;
}
