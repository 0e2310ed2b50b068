#pragma once

// The SDL window behind a Window, for the other platform layers only (the OpenGL device draws
// into it). Code above src/platform knows the window by its handle and never by SDL's type.
struct SDL_Window;

namespace platform {

class Window;

SDL_Window* NativeWindow(const Window& window);

}  // namespace platform
