#include "app/startup.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/cursor.h"
#include "app/loading_screen.h"
#include "app/main_font_glyphs.h"
#include "app/main_loop.h"
#include "audio/midi_music_manager.h"
#include "audio/sound_engine.h"
#include "common/config.h"
#include "common/loading_progress.h"
#include "common/log.h"
#include "common/message_box.h"
#include "common/player_folders.h"
#include "common/script_host.h"
#include "fx/animated_objects_manager.h"
#include "fx/trace_emitter.h"
#include "game/block_renderer.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_flow.h"
#include "game/game_play_host.h"
#include "game/game_replay.h"
#include "game/game_rules.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/high_scores.h"
#include "game/menu_port.h"
#include "game/play_host.h"
#include "game/states.h"
#include "game/themes_port.h"
#include "game/varframe.h"
#include "launcher/launcher.h"
#include "launcher/online_scores_dialog.h"
#include "launcher/report_dialogs.h"
#include "menu/menu_actions.h"
#include "menu/menu_manager.h"
#include "menu/menu_tree.h"
#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"
#include "platform/instance/instance_lock.h"
#include "platform/window/window.h"
#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/mesh_manager.h"
#include "render/mouse.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"
#include "themes/theme_folders.h"
#include "themes/themes_manager.h"

Startup g_startup;

namespace {

constexpr const char* kConfig = "config.ini";
// The exit status of a run that could not start or ended on an error.
constexpr int kExitFailed = 1;

// A start-up step the game cannot go on without has failed: the player is told (the message
// box, or standard error where no box can be shown) and the run ends with a failure status.
int FailStart(const char* text) {
  ShowMessageBox("Error !", text, MessageIcon::kStop);
  return kExitFailed;
}

// [game] frame_opacity of the config.ini the game ships with.
constexpr float kShippedFrameOpacity = 0.6f;

// A sensitivity of [controls]: 0..1, and 0 (the slowest) when missing, as for any setting.
float ReadSensitivity(const char* key) {
  return ReadIniFloatInRange(kConfig, "controls", key, 0.0f, 1.0f, 0.0f);
}

void WriteCleanEnd() {
  WriteIniInt(kConfig, "general", "was_error", 0);
}

GeneralParams ReadGeneralParams() {
  GeneralParams params;
  params.caption = g_startup.caption.c_str();
  params.icon_id = 113;
  params.window_proc = Main_WindowProc;
  params.windowed = ReadIniInt(kConfig, "graphics", "fullscreen") == 0;
  params.width = ReadIniInt(kConfig, "graphics", "screen_w");
  params.height = ReadIniInt(kConfig, "graphics", "screen_h");
  params.bits = ReadIniInt(kConfig, "graphics", "bits");
  params.vsync = ReadIniInt(kConfig, "graphics", "vsync") != 0;
  params.update_callback = Main_Update;
  params.max_time_step = 0.1f;
  return params;
}

// The sound engine with MIDI music on the port the player chose.
CSoundEngine* StartSound() {
  SetMidiPlayer(CMidiMusicManager::Instance());
  return CSoundEngine::Instance();
}

// The engine first (it stops the music box and unhooks the synthesizer), then the MIDI music.
void ReleaseSound() {
  CSoundEngine::Delete();
  SetMidiPlayer(nullptr);
  CMidiMusicManager::Delete();
}

}  // namespace

void CreateGameObjects() {
  CSoundEngine* sound = StartSound();
  sound->Start();
  sound->SetAudioPath("data\\audio");
  g_startup.random_theme = ReadIniInt(kConfig, "preloader_themes", "random") != 0;
  CThemesManager::SetRandomPick(g_startup.random_theme);
  SetThemesPort(CThemesManager::Instance());
  // The menu lives above the game and the engine: the game reaches it through its port, and
  // the engine lets it go in its own release sequence, after the render managers.
  CMenuManager* menu = CMenuManager::Instance();
  menu->sound_move = sound->LoadSample("menu_move.ogg");
  menu->sound_click = sound->LoadSample("menu_click.ogg");
  menu->sound_change = sound->LoadSample("menu_change.ogg");
  SetMenuPort(MenuGamePort());
  SetOnlineScoresDialog([] { RunOnlineScoresDialog(nullptr); });
  if (CGraphicsEngine* engine = CGraphicsEngine::Existing())
    engine->AddReleaseHook([] {
      SetMenuPort(nullptr);
      Main_MenuRelease();
    });
  // Trails stand still while the menu is open; the emitters live below the game's states.
  CTraceEmitter::SetMenuOpenQuery([] { return CStates::Instance()->menu != CStates::kMenuHidden; });
  CField::Instance();
  varframe::Instance()->Rebuild();
  CFiguresManager::Instance();
  CCursor::Instance();
  CGameStat::Instance()->LoadPanel();
  CMouse::Instance()->speed = 0.005f;
  CGamePlayHost::LoadSamples();
  // The menu starts appearing on its first page with no game.
  Main_MenuInit();
}

StartResult StartGameStages(const GeneralParams& params, const std::function<bool()>& start_scene) {
  if (!StartScriptHost()) return StartResult::kNoScript;
  LogMessage("load 3");
  ReadGameSettings();
  CurrentScheme() = DefaultScheme();
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  if (!engine->Init(&params)) return StartResult::kNoEngine;
  const CShaderManager& shaders = *CShaderManager::Instance();
  g_startup.shaders_capable = ShadersCapable(shaders.vertex_shader_major(), shaders.vertex_shader_minor(),
                                             shaders.pixel_shader_major(), shaders.pixel_shader_minor());
  ReadControlSettings(g_startup.shaders_capable);
  engine->StartRender(true);
  engine->EndRender();
  SetManagerFolders();
  if (!LoadMainFont()) return StartResult::kNoFont;
  DrawFirstLoadingFrame(*engine);
  SetShaderFolders();
  LoadLoadingScreen();
  BeginLoadingScreen();
  CreateGameObjects();
  engine->GetViewProjection();
  if (!start_scene()) return StartResult::kStopped;
  gameover_sample = CSoundEngine::Instance()->LoadSample("gameover.ogg");
  engine->ResumeTime();
  EndLoadingScreen();
  ApplyKeyboardSensitivity();
  return StartResult::kStarted;
}

namespace {

// A replacement killed before its rename leaves its temporary file next to the file it was
// replacing: the settings, the score files, the themes' playlists. Only one copy of the game
// runs, so none of them can be a write still under way.
void RemoveInterruptedWrites() {
  const PlayerFolders& player = PlayerFolders::Current();
  std::vector<std::filesystem::path> folders = {player.settings()};
  for (const char* key : {"local_scores_file", "global_scores_file"})
    folders.push_back(player.DataFile(ReadIniString(kConfig, "highscores", key)).parent_path());
  for (const ThemeFolder& theme : FindThemeFolders(ThemeRoots()))
    folders.push_back(theme.path());
  for (const std::filesystem::path& folder : folders)
    for (const std::filesystem::path& file : platform::fs::RemoveInterruptedReplacements(folder.empty() ? "." : folder))
      LogMessage("Main: removed %s, left by a write that was cut short", file.string().c_str());
}

// Plays |request|'s replay as the first game; a file that cannot be played is said and the
// menu stays.
void StartReplay(const ReplayRequest& request) {
  const std::string name = request.file.string();
  std::optional<CReplay> replay = CReplay::Load(request.file);
  if (!replay || !MatchesGameFolder(replay->header, name.c_str())) {
    ShowMessageBox("Error", ("Couldn't play the replay " + name + ".\n See log.txt for details.").c_str(),
                   MessageIcon::kStop);
    return;
  }
  LogMessage("Replay: playing %s at %d times the speed", name.c_str(), request.speed);
  CGameReplay::Instance()->StartPlayback(std::move(*replay), request.speed);
  CMenuManager::Instance()->Close();
  Main_NewGame();
}

// Steps after the single-instance check; an error escaping them ends in the handler of RunGame.
// Returns the process's exit status.
int RunStages(platform::InstanceLock& instance, const std::optional<ReplayRequest>& replay) {
  RemoveInterruptedWrites();
  CHighScores::Instance()->online_enabled = ReadIniInt(kConfig, "preloader", "enable_online_highscores") != 0;
  CHighScores::Instance()->Load();
  // Watching a replay goes straight to the game.
  if (!replay && !RunLauncher()) {
    WriteCleanEnd();
    CLog::Instance().Flush();
    instance.Close();
    return 0;
  }
  g_startup.in_launcher = false;
  LogMessage("load 0");
  g_startup.version_text = ReadIniString(kConfig, "game", "version");
  g_startup.caption = ReadIniString(kConfig, "preloader", "title");
  const auto start_scene = [] {
    LoadChosenTheme();
    // Without a playlist of the player's own, the theme's load has started the theme's music.
    if (g_startup.use_playlist) StartMusicBox(true);
    return true;
  };
  switch (StartGameStages(ReadGeneralParams(), start_scene)) {
    case StartResult::kStarted:
      break;
    case StartResult::kNoScript:
      return FailStart("Couldn't create the script state.\n See log.txt for detail.");
    case StartResult::kNoEngine:
      return FailStart("Couldn't initialize graphics engine.\n See log.html for detail.");
    case StartResult::kNoFont:
      return FailStart("Couldn't load the game font.\n See log.txt for detail.");
    case StartResult::kStopped:
      return kExitFailed;
  }
  if (replay) StartReplay(*replay);
  Main_ProcessMessages(*CGraphicsEngine::Instance()->messages());
  if (CGraphicsEngine* still_there = CGraphicsEngine::Existing()) still_there->DropUpdateCallback();
  ScriptHost::Instance()->Close();
  WriteCleanEnd();
  CLog::Instance().Flush();
  instance.Close();
  return 0;
}

}  // namespace

void ReadGameSettings() {
  GameSettings& game = g_game_settings;
  game.difficulty = ReadIniInt(kConfig, "game", "difficulty");
  game.game_type = ReadIniInt(kConfig, "game", "game_type");
  game.saved_frame.type = game.frame_type = ReadIniInt(kConfig, "game", "frame_type");
  // No opacity at all would hide the well's frame: one that cannot be read is the shipped one.
  game.saved_frame.opacity = game.frame_opacity =
      ReadIniFloatInRange(kConfig, "game", "frame_opacity", 0.0f, 1.0f, kShippedFrameOpacity);
  g_startup.use_playlist = ReadIniInt("playlist.ini", "playlist", "num") != 0;
  g_details.frame_details = ReadIniInt(kConfig, "graphics", "frame_details");
  g_details.blocks_details = ReadIniInt(kConfig, "graphics", "blocks_details");
  game.draw_fps = ReadIniInt(kConfig, "game", "draw_fps") != 0;
  // A hand-edited config.ini may hold any number; everything that names the type or the
  // difficulty before the first game (the menu's lists, the panel) reads them from here.
  ClampGameSettings(game);
}

bool ShadersCapable(int vs_major, int vs_minor, int ps_major, int ps_minor) {
  return ChooseBlockShaderPath(vs_major, vs_minor, ps_major, ps_minor) != BlockShaderPath::kBasic;
}

void ReadControlSettings(bool shaders_capable) {
  const bool first_run = ReadIniInt(kConfig, "general", "first_run") != 0;
  WriteIniInt(kConfig, "general", "first_run", 0);
  const ControlSettings defaults{ReadIniInt(kConfig, "controls", "default_control_device"),
                                 ReadSensitivity("default_keyboard_sen"), ReadSensitivity("default_mouse_sen")};
  if (first_run) {
    // A first start chooses the richer effects only where the device draws them well.
    g_details.text_details = shaders_capable;
    g_game_settings.lines_destruction = shaders_capable;
    g_controls = defaults;
    WriteIniInt(kConfig, "controls", "control_device", g_controls.control_device);
    WriteIniFloat(kConfig, "controls", "keyboard_sen", g_controls.keyboard_sen);
    WriteIniFloat(kConfig, "controls", "mouse_sen", g_controls.mouse_sen);
    return;
  }
  g_controls.control_device = ReadIniInt(kConfig, "controls", "control_device");
  g_controls.keyboard_sen = ReadSensitivity("keyboard_sen");
  g_controls.mouse_sen = ReadSensitivity("mouse_sen");
  g_details.text_details = ReadIniInt(kConfig, "graphics", "text_details") != 0;
  g_game_settings.lines_destruction = ReadIniInt(kConfig, "game", "lines_destruction") != 0;
}

void SetManagerFolders() {
  CMeshManager::Instance()->SetPath("data\\meshes");
  CFontManager::Instance()->SetPath("data\\fonts");
  CTextureManager::Instance()->SetPath("data\\textures");
}

void SetShaderFolders() {
  LogMessage("setting vspath");
  CShaderManager::Instance()->SetVertexShaderPath("data\\vertex_shaders");
  LogMessage("setting pspath");
  CShaderManager::Instance()->SetPixelShaderPath("data\\pixel_shaders");
}

bool LoadMainFont() {
  LogMessage("loading font");
  CFontManager* fonts = CFontManager::Instance();
  if (!fonts->Load("font.png", main_font)) return false;
  LogMessage("loading font complete");
  for (const MainFontGlyph& glyph : kMainFontGlyphs)
    fonts->AddSymbol(glyph.code, main_font, {glyph.x, glyph.y, glyph.width, glyph.height, 0, glyph.y_offset, true});
  return true;
}

void DrawFirstLoadingFrame(CGraphicsEngine& engine) {
  LogMessage("Start Render");
  engine.StartRender(true);
  LogMessage("draw text");
  CFontManager::Instance()->DrawText(main_font, 0.5f, 0.5f, 0.05f, 0.05f, 0xFFFFFFFF, "Loading ... ", kTextCentred,
                                     0.0f);
  LogMessage("end render");
  engine.EndRender();
  LogMessage("complete");
}

bool StartScriptHost() {
  ScriptHost& script = *ScriptHost::Instance();
  if (!script.Open()) {
    LogMessage("Error: couldn't create the script state");
    return false;
  }
  LogMessage("load 1");
  script.Register();
  LogMessage("load 2");
  script.RunFile("data\\scripts\\general\\init.txt");
  g_field_feedback = ReadFieldFeedback(script);
  return true;
}

void LoadChosenTheme() {
  if (!g_startup.random_theme) CurrentThemeName() = ReadIniString(kConfig, "game", "theme");
  // A theme that cannot be loaded is logged by the loader; the game goes on without it.
  CThemesManager::Instance()->Load(CurrentThemeName(), false);
}

void DeleteGameObjects() {
  CAnimatedObjectsManager::Delete();
  SetThemesPort(nullptr);
  CThemesManager::Delete();
  CCursor::Delete();
  varframe::Delete();
  CField::Delete();
  CFiguresManager::Delete();
  CStates::Delete();
  CGameStat::Delete();
}

void ReleaseProcess() {
  DeleteGameObjects();
  ReleaseSound();
  gameover_sample = 0;
  CHighScores::Delete();
  CGraphicsEngine::Delete();
  ScriptHost::Delete();
  SetPlayHost(nullptr);
  CTraceEmitter::SetMenuOpenQuery(nullptr);
  SetLoadingScreenDraw(nullptr);
  g_flow = {};
  g_loop = {};
  g_startup = {};
  g_loading = {};
  g_game_settings = {};
  g_game_rules = {};
  g_details = {};
  g_controls = {};
  g_field_feedback = {};
  CurrentScheme() = DefaultScheme() = {};
}

void Main_Exit() {
  CLog::Instance().SetBuffered(false);
  CLog::Instance().Flush();
  LogMessage("Main: Main_Exit");
  if (g_startup.exit_done) return;
  g_startup.exit_done = true;
  const GameSettings& game = g_game_settings;
  // Every write is tried; each failure has logged its cause.
  bool saved = WriteIniInt(kConfig, "game", "frame_type", game.saved_frame.type);
  saved = WriteIniInt(kConfig, "game", "lines_destruction", game.lines_destruction ? 1 : 0) && saved;
  saved = WriteIniFloat(kConfig, "game", "frame_opacity", game.saved_frame.opacity) && saved;
  saved = WriteIniInt(kConfig, "game", "draw_fps", game.draw_fps ? 1 : 0) && saved;
  if (!saved) LogMessage("Main: couldn't save the settings in %s", kConfig);
  DeleteGameObjects();
  if (CSoundEngine* sound = CSoundEngine::Existing(); sound && g_startup.use_playlist && sound->music_box()) {
    sound->music_box()->Stop();
    sound->SetMusicBox(nullptr);
  }
  ReleaseSound();
  const platform::WindowHandle window = CGraphicsEngine::Existing() ? CGraphicsEngine::Existing()->window() : nullptr;
  CGraphicsEngine::Delete();
  Main_WindowProc(window, platform::WM_DESTROY, 0, 0);
}

namespace {

// The outermost handler: the run ends in order after an error that escaped everything else,
// and the player is offered to send the logs. Where no dialog can be shown the message goes to
// the message box's own way out.
int RecoverFromError(platform::InstanceLock& instance, const char* what) {
  CLog::Instance().Flush();
  LogMessage("Main: unhandled error: %s", what);
  if (!g_startup.in_launcher)
    if (CGraphicsEngine* engine = CGraphicsEngine::Existing()) engine->DestroyMainWindow();
  platform::dialogs::Beep(platform::dialogs::Icon::kError);
  // Right after the error the offer is made once; only the launcher's reminder may be put off.
  ShowRecoveryCheckBox = false;
  if (!RunRecoveryDialog(nullptr))
    ShowMessageBox("Error", (std::string("Game Has Recovered from an Error.\n") + what).c_str(), MessageIcon::kStop);
  WriteCleanEnd();
  instance.Close();
  return kExitFailed;
}

}  // namespace

int RunGame(const std::optional<ReplayRequest>& replay) {
  platform::InstanceLock instance(kInstanceMutexName);
  if (instance.AlreadyExists()) {
    // Nothing of the running copy's is touched, its log least of all: the terminal hears it.
    std::fprintf(stderr, "cubrix: another copy of the game is running\n");
    return kExitFailed;
  }
  // An installed game keeps the player's files apart; they are made on the first start.
  const PlayerFolders& player = PlayerFolders::Current();
  player.Create();
  CLog::Instance().SetBuffered(false);
  CLog::Instance().Flush();
  player.SeedSettings(std::filesystem::current_path(), kPlayerSettingsFiles);
  SetMessageBoxHandler(platform::ShowSystemMessageBox);
  int status = kExitFailed;
  try {
    status = RunStages(instance, replay);
  } catch (const std::exception& error) {
    status = RecoverFromError(instance, error.what());
  } catch (...) {
    status = RecoverFromError(instance, "unknown error");
  }
  ReleaseProcess();
  platform::dialogs::Shutdown();
  return status;
}
