/*
 * Runs the game's window on SDL: lazy video start-up, desktop and display-mode queries, a message
 * box, the Window wrapper around one SDL_Window, and EventPump. QueryDesktopSize, FitToDisplay and
 * Window::Create each call InitVideo first, so any of them may come first. EventPump turns each
 * SDL event into zero or more Windows-style messages in pending_ and hands them out one at a time.
 * A single event, such as typed text, can therefore feed several later Peek or Wait calls.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/image/image.h"
#include "platform/input/input.h"
#include "platform/text/cp1252.h"
#include "platform/window/window.h"
#include "platform/window/window_native.h"

namespace platform {

namespace {

// The window is resizable only as created; ChangeStyle turns this off when it returns to windowed.
constexpr Uint32 kWindowedFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
// Full screen covers the desktop without switching its display mode; the picture is scaled.
constexpr Uint32 kFullScreenFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP;

}  // namespace

bool InitVideo() {
  // Later calls return at once, so every entry point can call this without harm.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Closing the last window is a close request like any other, not a second quit event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool QueryDesktopSize(int& width, int& height) {
  SDL_DisplayMode mode;
  if (!InitVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  width = mode.w;
  height = mode.h;
  return true;
}

bool FitToDisplay(int& width, int& height) {
  if (!InitVideo()) return true;
  // The desktop's own mode counts too: some drivers (offscreen) list no real mode besides it.
  std::vector<SDL_DisplayMode> modes(1);
  if (SDL_GetDesktopDisplayMode(0, &modes[0]) != 0) modes.clear();
  for (int i = 0, count = SDL_GetNumDisplayModes(0); i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(mode);
  }
  // Drops modes without a usable size, so the widest, tallest and nearest checks see only real
  // sizes.
  std::erase_if(modes, [](const SDL_DisplayMode& mode) { return mode.w <= 0 || mode.h <= 0; });
  if (modes.empty()) return true;
  int widest = 0, tallest = 0;
  for (const SDL_DisplayMode& mode : modes) {
    widest = std::max(widest, mode.w);
    tallest = std::max(tallest, mode.h);
  }
  // A zero or negative size never fits and is always replaced.
  if (width > 0 && height > 0 && width <= widest && height <= tallest) return true;
  const auto distance = [&](const SDL_DisplayMode& mode) {
    return std::llabs(static_cast<long long>(mode.w) - width) + std::llabs(static_cast<long long>(mode.h) - height);
  };
  // For example, with modes 1920x1080 and 1280x720 and 2560x1440 asked, the distances are
  // 640+360=1000 and 1280+720=2000, so 1920x1080 is chosen. On a tie the first mode wins, which is
  // the desktop mode.
  const SDL_DisplayMode& nearest = *std::min_element(
      modes.begin(), modes.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  width = nearest.w;
  height = nearest.h;
  return false;
}

void ShowSystemMessageBox(const char* caption, const char* text, MessageIcon icon) {
  const Uint32 flags = icon == MessageIcon::kStop      ? SDL_MESSAGEBOX_ERROR
                       : icon == MessageIcon::kWarning ? SDL_MESSAGEBOX_WARNING
                                                       : SDL_MESSAGEBOX_INFORMATION;
  // Without a display (or a program to show the box) the message still reaches whoever
  // started the game.
  if (SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) != 0) std::fprintf(stderr, "%s: %s\n", caption, text);
}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, WindowProc proc) {
  if (!InitVideo()) return nullptr;
  // Centres the client area: a 1024-wide window on a 1920-wide desktop starts at x = 448.
  const int x = (settings.desktop_width - settings.width) / 2;
  const int y = (settings.desktop_height - settings.height) / 2;
  SDL_Window* window = SDL_CreateWindow(settings.caption.c_str(), x, y, settings.width, settings.height,
                                        settings.windowed ? kWindowedFlags : kFullScreenFlags);
  if (!window) return nullptr;
  // Raising and focusing let a new window take input at once.
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
  return std::unique_ptr<Window>(new Window(window, proc));
}

Window::~Window() {
  SDL_DestroyWindow(window_);
}

bool Window::ChangeStyle(const WindowSettings& settings) {
  if (!settings.windowed) return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  // Full screen is left before the border, size and position are set, so those apply to the
  // windowed state.
  if (SDL_SetWindowFullscreen(window_, 0) != 0) return false;
  SDL_SetWindowResizable(window_, SDL_FALSE);
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, settings.width, settings.height);
  SDL_SetWindowPosition(window_, (settings.desktop_width - settings.width) / 2,
                        (settings.desktop_height - settings.height) / 2);
  SDL_ShowWindow(window_);
  return true;
}

bool Window::SetIcon(uint16_t icon_id, std::string& error) {
  const std::string path = fs::ResolvePath("data\\icons\\" + std::to_string(icon_id) + ".png").string();
  image::ImageFile file;
  if (!image::LoadFile(path, file, error)) {
    error = path + ": " + error;
    return false;
  }
  // The icon is the first image of the first face; its pixels are packed RGBA, so each row is
  // width * 4 bytes.
  image::Image& icon = file.faces.front().front();
  // The surface borrows icon.rgba without copying it, so it must be freed before |file| goes out
  // of scope.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = path + ": " + SDL_GetError();
    return false;
  }
  SDL_SetWindowIcon(window_, surface);  // SDL keeps a copy
  SDL_FreeSurface(surface);
  return true;
}

void Window::Show(bool shown) {
  if (!shown) {
    SDL_HideWindow(window_);
    return;
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void Window::GetRect(int& x, int& y, int& width, int& height) const {
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
}

bool Window::full_screen() const {
  // SDL_WINDOW_FULLSCREEN is part of SDL_WINDOW_FULLSCREEN_DESKTOP, so this is also true for the
  // desktop full screen used here.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::resizable() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_RESIZABLE) != 0;
}

SDL_Window* NativeWindow(const Window& window) {
  return window.window_;
}

void EventPump::Post(uint32_t message, uintptr_t wparam) {
  // lparam is always 0, and every message names the pump's own window.
  pending_.push_back({&window_, message, wparam, 0});
}

bool EventPump::TakePending(Message& out) {
  if (pending_.empty()) return false;
  out = pending_.front();
  pending_.pop_front();
  return true;
}

void EventPump::Translate(const void* sdl_event) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdl_event);
  switch (event.type) {
    case SDL_QUIT:  // also what SDL makes of SIGINT and SIGTERM
      Post(WM_CLOSE, 0);
      break;
    case SDL_WINDOWEVENT: {
      // Activity is read back from the window's current flags on any window event, so focus and
      // minimise changes get through whatever the event's kind.
      const Uint32 flags = SDL_GetWindowFlags(NativeWindow(window_));
      const bool active = (flags & SDL_WINDOW_INPUT_FOCUS) && !(flags & SDL_WINDOW_MINIMIZED);
      // A close-box request is posted before any change of activity from the same event.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) Post(WM_CLOSE, 0);
      // active_ starts false, so the first focused, unminimised event posts WM_ACTIVATEAPP 1;
      // unchanged states post nothing.
      if (active != active_) {
        active_ = active;
        Post(WM_ACTIVATEAPP, active ? 1 : 0);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's repeats of a held key are left out: their rate is each machine's own, and
      // the game repeats what it wants repeated at a rate of its own.
      if (event.key.repeat) break;
      const int key = input::KeyToVirtualKey(event.key.keysym.sym, event.key.keysym.scancode);
      // Keys with no virtual-key code are dropped.
      if (key == 0) break;
      if (event.type == SDL_KEYUP) {
        Post(WM_KEYUP, static_cast<uintptr_t>(key));
        break;
      }
      // A press with Alt held, or of F10, is a system key; releases are WM_KEYUP either way.
      const bool system_key = (event.key.keysym.mod & KMOD_ALT) || event.key.keysym.sym == SDLK_F10;
      Post(system_key ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uintptr_t>(key));
      break;
    }
    case SDL_TEXTINPUT:
      // One WM_CHAR goes out per code-page byte; characters the code page lacks give none.
      for (const char c : text::Utf8ToCp1252(event.text.text))
        Post(WM_CHAR, static_cast<unsigned char>(c));
      break;
    default:
      break;
  }
}

bool EventPump::Peek(Message& out) {
  SDL_Event event;
  // Stops pulling SDL events as soon as one message waits, leaving the rest in SDL's queue for
  // later calls.
  while (pending_.empty() && SDL_PollEvent(&event))
    Translate(&event);
  return TakePending(out);
}

bool EventPump::Wait(Message& out) {
  SDL_Event event;
  while (pending_.empty()) {
    // SDL_WaitEvent returns 0 only on error, which ends the wait with false.
    if (!SDL_WaitEvent(&event)) return false;
    Translate(&event);
  }
  return TakePending(out);
}

}  // namespace platform
