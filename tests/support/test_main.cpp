#include <gtest/gtest.h>

#include <cstdlib>

// What the leak checker of the sanitizer build is told before main, none of it ours and none
// of it growing: SDL's audio start-up opens a D-Bus connection whose library keeps a buffer to
// the end of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

// Every suite runs headless: SDL gets its offscreen video and dummy audio drivers unless the
// caller chose others, and tests find the source tree and the game folder of this build.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("CUBRIX_SOURCE_DIR", CUBRIX_SOURCE_DIR, 0);
  setenv("CUBRIX_GAME_DIR", CUBRIX_GAME_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
