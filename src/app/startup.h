#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class CGraphicsEngine;
struct GeneralParams;

// What start-up keeps for the whole run.
struct Startup {
  bool in_launcher = true;  // the main window does not exist yet
  bool use_playlist = false;
  bool random_theme = false;
  bool exit_done = false;
  bool shaders_capable = false;  // the device draws the richer effects
  std::string version_text;
  std::string caption;
};

extern Startup g_startup;

// The name of the mark a running copy leaves; a second copy finds it and ends at once.
inline constexpr const char* kInstanceMutexName = "{FA531CC1-0497-11d3-A180-00105A276C3E}";

// The game program from start to end. Returns the exit status: 0 for a run that ended as the
// player asked (the launcher closed included); 1 when another copy runs (said on standard
// error, nothing else touched), when a start-up step failed (its message shown) and after an
// error reached the outermost handler.
// A recorded game to play back instead of the launcher and the menu: the file and how many
// times faster than it was played.
struct ReplayRequest {
  std::filesystem::path file;
  int speed = 1;
};
int RunGame(const std::optional<ReplayRequest>& replay = std::nullopt);
enum class StartResult {
  kStarted,
  kNoScript,  // the rule script's host could not start
  kNoEngine,  // the graphics engine could not start
  kNoFont,    // the game font did not load
  kStopped,   // the scene did not start (logged)
};
// The stages of every start from the script host to a game ready to play: the engine on
// |params|, the loading screen, the game objects, the theme and music |start_scene| starts
// (false stops the start), the game-over sound and the keys. The game program and the tools
// that play it start alike.
StartResult StartGameStages(const GeneralParams& params, const std::function<bool()>& start_scene);
// Saves the settings kept only in memory and deletes the game objects; runs once.
void Main_Exit();
// The objects of the loading stage, in the order they are made; ends with the menu appearing.
void CreateGameObjects();
// Loads config.ini's theme (or the random pick of the scan), falling back to the first theme.
void LoadChosenTheme();
// Deletes the game objects in the order of the end of a run (Main_Exit).
void DeleteGameObjects();
// The settings read into the game's records before the engine starts.
void ReadGameSettings();
// Whether the device's shader versions allow the richer effects: both 1.1 or later within
// version 1, or both 2.0 or later.
bool ShadersCapable(int vs_major, int vs_minor, int ps_major, int ps_minor);
// The control and detail settings once the device is known. The first start (config.ini
// [general] first_run) takes the defaults of [controls] and chooses the details by
// |shaders_capable|, and writes what it chose; later starts read the stored values.
void ReadControlSettings(bool shaders_capable);
// The folders of the mesh, font and texture managers.
void SetManagerFolders();
// The shader manager's two folders, set once the first loading frame is up.
void SetShaderFolders();
// Loads "font.png" into main_font and adds its glyphs; false, logged by the font manager, when
// the image cannot be loaded, which start-up cannot go on without.
bool LoadMainFont();
// The first frame of the loading screen: "Loading ... " in the middle of a cleared screen.
void DrawFirstLoadingFrame(CGraphicsEngine& engine);
// Creates the script state, registers what scripts see and runs the general script
// (log lines "load 1" and "load 2"); reads the well's tilt values, which throws ScriptError when
// the script left them undefined. False, logged, when no script state can be made.
bool StartScriptHost();
// Releases everything the run made, in the order of the end of a run, and returns every
// process-wide record to its start. Every way out of the program passes here while the log
// still lives; tests call it between games.
void ReleaseProcess();
