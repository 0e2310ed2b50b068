// Saves what an X display shows as a PNG, to look at the whole game running under Xvfb:
//
//   DISPLAY=:93 grab-screen shot.png
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "platform/image/image.h"

int main(int argc, char** argv) {
  // Exactly one argument, the output path, is accepted; anything else exits with 2, apart from the
  // failure code 1 used below.
  if (argc != 2) {
    std::fprintf(stderr, "usage: grab-screen FILE.png\n");
    return 2;
  }
  // A null name makes Xlib take the display from the DISPLAY environment variable.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "grab-screen: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  // Reads the whole root window, at its own size, with all planes in ZPixmap form so that
  // XGetPixel yields one packed value per pixel.
  XImage* shot = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!shot) {
    std::fprintf(stderr, "grab-screen: couldn't read the screen\n");
    XCloseDisplay(display);
    return 1;
  }
  platform::image::Image image;
  image.width = attributes.width;
  image.height = attributes.height;
  image.rgba.reserve(static_cast<size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      // With masks 0xff0000, 0x00ff00 and 0x0000ff, red shifts down 16 bits and green 8 into one
      // byte each, blue needs no shift, and alpha is always opaque.
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>((pixel & shot->red_mask) >> 16),
                                           static_cast<uint8_t>((pixel & shot->green_mask) >> 8),
                                           static_cast<uint8_t>(pixel & shot->blue_mask), 255});
    }
  }
  XDestroyImage(shot);
  XCloseDisplay(display);
  // Exits with 0 only when the PNG was written.
  return platform::image::SavePng(argv[1], image) ? 0 : 1;
}
