#pragma once

#include <string>

// What start-up keeps for the whole run.
struct Startup {
  bool in_launcher = true;  // the main window does not exist yet
  bool use_playlist = false;
  bool random_theme = false;
  bool exit_done = false;
  std::string version_text;
  std::string caption;
};

extern Startup g_startup;

// The name of the mark a running copy leaves; a second copy finds it and ends at once.
inline constexpr const char* kInstanceMutexName = "{FA531CC1-0497-11d3-A180-00105A276C3E}";

// The game program from start to end; returns 0 on every path.
int RunGame();
// Saves the settings kept only in memory and deletes the game objects; runs once.
void Main_Exit();
// The objects of the loading stage, in the order they are made; ends with the menu appearing.
void CreateGameObjects();
// Deletes the game objects in the order of the end of a run (Main_Exit).
void DeleteGameObjects();
// The settings read into the game's records before the engine starts.
void ReadGameSettings();
