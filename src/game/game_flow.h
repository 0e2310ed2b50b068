#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "audio/sound_engine.h"

// The life of one game: new-game intro, play, game-over outro, name entry, pause, and the
// close request. Main thread only.
struct GameFlow {
  static constexpr size_t kMaxNameLength = 255;

  bool paused = false;
  float pause_start = 0;   // engine time the pause began
  bool bMustExit = false;  // the program is to end; the main loop runs Main_Exit
  int bounce_bombs_left = 0;
  bool bounce_bomb_launched = false;  // since the last update step; a replay records it
  // The seed of the games to come; each takes a fresh one from the system when unset.
  std::optional<uint32_t> seed;
  // Name entry into the high-score table.
  bool edit_hs = false;
  std::string hs_name;
  int hs_row = 0;
  bool caret_on = false;
  float caret_time = 0;
};

extern GameFlow g_flow;
// "gameover.ogg", loaded at start-up.
extern CSoundEngine::Sample gameover_sample;

void Main_NewGame();
void Main_NewGame1();
void Main_GameOver();
void Main_GameOver1();
void EndEditHS();
void ActivateMenu();
void Pause();
void Resume();
void DoPause();
// The player launches a bounce bomb (not in a game played back).
void LaunchBounceBomb();
// Launches a bounce bomb when the game allows one, or plays the empty sound.
void TryLaunchBounceBomb();
// Starts entering a name for row |row| of the high-score table (the end of Main_GameOver1).
void StartNameEntry(int row);
void AppendNameChar(char c);
void DeleteNameChar();
// Binds the five game keys (slot 1 left, 2 right, 3 rotate, 4 down, 5 drop) with keyboard
// sensitivity |sensitivity| (0..1): the more sensitive, the sooner a held key repeats. Start-up
// and the controls page call it.
void BindGameKeys(float sensitivity);
// The window was asked to close (close box, F12, the menu's Exit, a signal).
void CloseRequest();
// The end of every update step: intro finished -> Main_NewGame1, outro finished -> Main_GameOver1.
void StepFieldTransitions();
