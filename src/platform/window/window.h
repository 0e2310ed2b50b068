#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/window/messages.h"

struct SDL_Window;

namespace platform {

struct WindowSettings {
  std::string caption;
  int width = 0, height = 0;  // client size in pixels
  bool windowed = true;
  int desktop_width = 0, desktop_height = 0;
};

// The game's main window. Windowed, its client area is centred on the desktop under a title bar
// (resizable only as first created, as the game always had it); full screen, it covers the
// desktop without a display-mode switch.
class Window {
 public:
  // Creates, shows and focuses the window, and makes it ready for an OpenGL context.
  // Null on failure; error() is not kept, the caller logs.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, WindowProc proc);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Re-applies windowed / full screen and the size; false when the system refuses.
  bool ChangeStyle(const WindowSettings& settings);
  // Gives the window the program's icon resource |icon_id|. Windows keeps icons among a program's
  // resources; here they are PNG files named by their number in the game folder's data\icons
  // (113 is data\icons\113.png). False with |error| set when the file is missing or no image;
  // the window keeps the system's icon then.
  bool SetIcon(uint16_t icon_id, std::string& error);

  // Hides the window, or shows it again and asks for the focus back (a window shown again gets
  // it from no desktop by itself).
  void Show(bool shown);

  WindowProc proc() const { return proc_; }
  // Position and size of the client area as the system reports them.
  void GetRect(int& x, int& y, int& width, int& height) const;
  bool full_screen() const;
  bool resizable() const;

 private:
  friend SDL_Window* NativeWindow(const Window& window);
  Window(SDL_Window* window, WindowProc proc) : window_(window), proc_(proc) {}
  SDL_Window* window_;
  WindowProc proc_;
};

// Brings up SDL's video side once per process (also when no window exists yet); false on failure.
bool InitVideo();
// The size of the primary desktop; false when it cannot be asked.
bool QueryDesktopSize(int& width, int& height);
// Keeps |width| x |height| when a window of that size fits the primary display (no side past
// its largest display mode), otherwise takes the display mode nearest to it. False when the
// size was replaced; a display that cannot be asked keeps any size.
bool FitToDisplay(int& width, int& height);

enum class MessageIcon { kStop, kWarning, kInformation };

// A modal message box with no owner window; returns when the player closes it. Where no box
// can be shown, the message goes to standard error.
void ShowSystemMessageBox(const char* caption, const char* text, MessageIcon icon);

// Turns SDL events into window messages for |window|: close requests (the close box, and
// SIGINT/SIGTERM through SDL's quit event) become WM_CLOSE, focus and minimise changes
// WM_ACTIVATEAPP, key presses WM_KEYDOWN / WM_SYSKEYDOWN (the system's repeats of a held key
// are left out), key releases WM_KEYUP, typed text WM_CHAR.
class EventPump final : public MessageQueue {
 public:
  explicit EventPump(Window& window) : window_(window) {}
  bool Peek(Message& out) override;
  bool Wait(Message& out) override;

 private:
  void Translate(const void* sdl_event);
  void Post(uint32_t message, uintptr_t wparam);
  bool TakePending(Message& out);

  Window& window_;
  std::deque<Message> pending_;
  bool active_ = false;
};

}  // namespace platform
