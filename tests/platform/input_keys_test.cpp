/*
 * Checks the input layer's two key translations: an SDL scancode to a DirectInput-style key
 * number, and an SDL keycode paired with its scancode to a Windows virtual key. Each test runs a
 * table of pairs through one call, and expects 0 where no translation exists.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/key_numbers.h"

namespace {

using platform::input::KeyToVirtualKey;
using platform::input::ScancodeToKeyNumber;

// The rows cover arrows, letters, digits, both Enter keys, a function key and a modifier. The mute
// key has no number, so it yields 0.
TEST(InputKeysTest, ScancodesBecomeDirectInputKeyNumbers) {
  namespace k = platform::input;
  const struct {
    SDL_Scancode scancode;
    int key_number;
  } cases[] = {
      {SDL_SCANCODE_LEFT, k::kKeyLeft},    {SDL_SCANCODE_RIGHT, k::kKeyRight},
      {SDL_SCANCODE_UP, k::kKeyUp},        {SDL_SCANCODE_DOWN, k::kKeyDown},
      {SDL_SCANCODE_SPACE, k::kKeySpace},  {SDL_SCANCODE_ESCAPE, k::kKeyEscape},
      {SDL_SCANCODE_A, k::kKeyA},          {SDL_SCANCODE_Q, k::kKeyQ},
      {SDL_SCANCODE_1, k::kKey1},          {SDL_SCANCODE_0, k::kKey0},
      {SDL_SCANCODE_RETURN, k::kKeyEnter}, {SDL_SCANCODE_KP_ENTER, k::kKeyPadEnter},
      {SDL_SCANCODE_F12, k::kKeyF12},      {SDL_SCANCODE_RCTRL, k::kKeyRightCtrl},
      {SDL_SCANCODE_PAUSE, k::kKeyPause},  {SDL_SCANCODE_MUTE, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScancodeToKeyNumber(c.scancode), c.key_number) << c.scancode;
  // Values below zero or at SDL_NUM_SCANCODES must also give 0, so the range is checked at both
  // ends.
  EXPECT_EQ(ScancodeToKeyNumber(-1), 0);
  EXPECT_EQ(ScancodeToKeyNumber(SDL_NUM_SCANCODES), 0);
}

// A Latin letter or digit keycode decides the result by itself, as the French-layout row shows. A
// keycode outside that range, like 0x0444, falls back to where the scancode sits.
TEST(InputKeysTest, KeysBecomeWindowsVirtualKeys) {
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    int virtual_key;
  } cases[] = {
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F10, SDL_SCANCODE_F10, 121},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
      {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
      {SDLK_a, SDL_SCANCODE_Q, 'A'},  // a French layout: the layout's letter wins
      {SDLK_z, SDL_SCANCODE_Z, 'Z'},
      {SDLK_7, SDL_SCANCODE_7, '7'},
      {0x0444, SDL_SCANCODE_A, 'A'},  // a Cyrillic letter: the key's place decides
      {0x0444, SDL_SCANCODE_0, '0'},
      {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
  };
  // The keycode is streamed on failure so the failing row can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(KeyToVirtualKey(c.key, c.scancode), c.virtual_key) << c.key;
}

}  // namespace
