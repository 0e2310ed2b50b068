#include "x_key_press.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

bool PressXKey(const std::string& display_name, const char* key_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key_name));
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XCloseDisplay(display);
  return code != 0;
}
