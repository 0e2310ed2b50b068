#pragma once

#include <cstdint>

#include "app/key_repeat.h"
#include "platform/window/messages.h"

// Frames counted for the frame-rate display.
struct FrameCounter {
  int frames = 0;
  int value = 0;   // frames counted in the last full second
  float time = 0;  // engine time of the last count
  void Count(float now);
};

// The state of the one loop of the game.
struct MainLoop {
  bool g_bProgramActive = false;
  bool first_frame = true;  // the first update and frame run their logging variants
  bool first_turn = true;
  FrameCounter fps;
  FrameCounter first_frame_fps;                  // the first frame counts on its own
  bool middle_button_down = false;               // at the previous update step
  KeyRepeat key_repeat;                          // the arrow key held in the menu
  platform::WindowHandle main_window = nullptr;  // recorded by the window procedure
};

extern MainLoop g_loop;

enum class TurnResult {
  kMessage,  // one message was handled
  kFrame,    // one update-and-draw turn ran
  kWaiting,  // inactive and no message will come
  kEnded,    // Main_Exit ran; the loop is over
};

// The loop: returns when the program is to end (after Main_Exit).
void Main_ProcessMessages(platform::MessageQueue& queue);
// One turn of the loop: a message if one is there (waiting for one while inactive), else an
// update-and-draw turn. The loop and the test harness both run on it.
TurnResult Main_Turn(platform::MessageQueue& queue);
// The engine's update callback, once per step.
void Main_Update();
// One frame.
void Main_Draw();
intptr_t Main_WindowProc(platform::WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
