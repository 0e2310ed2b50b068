#include "x_key_press.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <string>

namespace {

constexpr useconds_t kGapMicroseconds = 20 * 1000;

}  // namespace

bool PressXKey(const std::string& display_name, const char* key_name, int hold_ms) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key_name));
  XTestFakeKeyEvent(display, code, True, 0);
  XFlush(display);
  usleep(static_cast<useconds_t>(hold_ms) * 1000);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
  // A pause before the next key: X takes a release and a press of the same key at the same
  // instant for the server's own key repeat.
  usleep(kGapMicroseconds);
  XCloseDisplay(display);
  return code != 0;
}

namespace {

// Runs |action| on an open display and flushes it; false when the display cannot be opened.
template <class Action>
bool OnDisplay(const std::string& display_name, Action action) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  action(display);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

// The window titled |title| at or under |window|, or 0.
Window FindTitled(Display* display, Window window, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    const bool same = std::string(name) == title;
    XFree(name);
    if (same) return window;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i)
    found = FindTitled(display, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

bool MoveXPointer(const std::string& display_name, int dx, int dy) {
  return OnDisplay(display_name, [dx, dy](Display* display) {
    // Without acceleration the pointer moves by exactly the motion given.
    XChangePointerControl(display, True, True, 1, 1, 1);
    XTestFakeRelativeMotionEvent(display, dx, dy, 0);
  });
}

bool SetXButton(const std::string& display_name, bool down) {
  return OnDisplay(display_name, [down](Display* display) { XTestFakeButtonEvent(display, 1, down, 0); });
}

XWindowSize FindXWindowSize(const std::string& display_name, const char* title) {
  XWindowSize size;
  OnDisplay(display_name, [&size, title](Display* display) {
    const Window window = FindTitled(display, DefaultRootWindow(display), title);
    XWindowAttributes attributes;
    if (window && XGetWindowAttributes(display, window, &attributes)) size = {attributes.width, attributes.height};
  });
  return size;
}
