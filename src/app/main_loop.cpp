/*
 * Runs the game's loop and window procedure. Main_ProcessMessages repeats Main_Turn. Each turn
 * handles one message through Main_WindowProc, or, when the program is active and the queue is
 * empty, advances engine time, delivers due arrow-key repeats and draws one frame with Main_Draw;
 * Main_Update is the engine's per-step callback. The window procedure sends keys to the menu,
 * pause, replay, high-score name editing and the music box. g_loop holds the shared state: the
 * active flag, which switches the loop between polling and waiting; first_frame, which puts both
 * Main_Update and Main_Draw in their logging variants until one whole frame has been drawn; and
 * the frame counters and key repeat.
 */
#include "app/main_loop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/cursor.h"
#include "app/startup.h"
#include "audio/sound_engine.h"
#include "common/log.h"
#include "common/script_host.h"
#include "fx/animated_objects_manager.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_flow.h"
#include "game/game_replay.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/states.h"
#include "game/varframe.h"
#include "menu/high_scores_page.h"
#include "menu/menu_actions.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/keyboard.h"
#include "render/mouse.h"
#include "render/particle_system_manager.h"
#include "themes/themes_manager.h"

MainLoop g_loop;

namespace {

using namespace platform;

// The key codes compared against the wparam of key messages; only the four arrows go into key
// repeat.
constexpr uintptr_t kVkBack = 8, kVkReturn = 13, kVkPause = 19, kVkEscape = 27, kVkLeft = 37, kVkUp = 38, kVkRight = 39,
                    kVkDown = 40, kVkF1 = 112, kVkF12 = 123, kVkComma = 188, kVkPeriod = 190;

// The log line of a step, written only by the logging variants of the first update and frame.
class FirstFrameTrace {
 public:
  explicit FirstFrameTrace(bool on) : on_(on) {}
  void operator()(const char* line) const {
    // The line goes through "%s" so that a percent sign in it is not read as a format.
    if (on_) LogMessage("%s", line);
  }

 private:
  bool on_;
};

// Key repeat, the caret blink and the Paused wobble all run on the engine's game time.
float Now() {
  return CGraphicsEngine::Instance()->game_time();
}

void OnActivateApp(uintptr_t wparam) {
  LogMessage("Main: WM_ACTIVATEAPP");
  // Any wparam other than 1 or 2 counts as losing activation.
  g_loop.g_bProgramActive = wparam == 1 || wparam == 2;
  LogMessage("Main: g_bProgramActive = %d", g_loop.g_bProgramActive);
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  // Input is re-activated on both gaining and losing activation, but only once a window exists.
  if (engine->window()) {
    LogMessage("Main: CKeyboard Activate");
    CKeyboard::Instance()->Activate();
    LogMessage("Main: CMouse Activate");
    CMouse::Instance()->Activate();
  }
  CSoundEngine* sound = CSoundEngine::Existing();
  // Sound may not exist, so every step on it is guarded.
  CMusicBox* music_box = sound ? sound->music_box() : nullptr;
  if (g_loop.g_bProgramActive) {
    LogMessage("Main: ResumeTime");
    engine->ResumeTime();
    LogMessage("CSoundEngine: Start");
    if (sound) sound->Start();
    if (music_box) {
      LogMessage("music_box: resume");
      music_box->Resume();
    }
  } else {
    g_loop.key_repeat.ReleaseAll();  // the keys go up with the focus
    LogMessage("PauseTime");
    engine->PauseTime();
    LogMessage("CSoundEngine Pause");
    if (sound) sound->Pause();
    if (music_box) {
      LogMessage("music_box Pause");
      music_box->Pause();
    }
  }
}

bool MenuOpen() {
  const int menu = CStates::Instance()->menu;
  // A menu still appearing counts as open, so Escape during its appearance does not resume the
  // game.
  return menu == CStates::kMenuAppearing || menu == CStates::kMenuShown;
}

void OnHelpKey() {
  // Read before HelpKey, so the pause depends on the state the key was pressed in.
  const bool menu_hidden = CStates::Instance()->menu == CStates::kMenuHidden;
  HelpKey();
  if (menu_hidden) Pause();
}

void MusicBoxStep(bool next) {
  CSoundEngine* sound = CSoundEngine::Existing();
  CMusicBox* music_box = sound ? sound->music_box() : nullptr;
  if (!music_box) return;
  if (next)
    music_box->Next();
  else
    music_box->Prev();
}

// The menu command of an arrow key; the arrows are the keys that repeat while held.
int ArrowCommand(uintptr_t key) {
  // Any key that is not left, up or right maps to down; both callers pass only arrow keys.
  switch (key) {
    case kVkLeft:
      return kMenuLeft;
    case kVkUp:
      return kMenuUp;
    case kVkRight:
      return kMenuRight;
    default:
      return kMenuDown;
  }
}

void RunKeyRepeats() {
  // The key is read first; TakeDue returns 0 when none repeats, so the loop then never runs.
  const uintptr_t key = g_loop.key_repeat.key();
  // One menu command per due repeat, so a slow frame sends several. With a 0.3 s frame and a 0.125
  // s interval, that is two or three.
  for (int due = g_loop.key_repeat.TakeDue(Now()); due > 0; --due)
    CMenuManager::Instance()->HandleKey(ArrowCommand(key));
}

// The key table of the window procedure; false = no default processing.
bool OnKeyDown(WindowHandle window, uintptr_t key) {
  CMenuManager* menu = CMenuManager::Instance();
  // Only Backspace while a name is being edited returns false; every other key still gets default
  // processing.
  switch (key) {
    case kVkBack:
      if (g_flow.edit_hs) {
        DeleteNameChar();
        return false;
      }
      break;
    case kVkReturn:
      // Return always launches a bounce bomb, then either finishes the name or acts as the menu's
      // Enter.
      LaunchBounceBomb();
      if (g_flow.edit_hs)
        EndEditHS();
      else
        menu->HandleKey(kMenuEnter);
      break;
    case kVkPause:
      // During playback the Pause key does nothing.
      if (!CGameReplay::Instance()->replayed()) DoPause();
      break;
    case kVkEscape:
      if (CGameReplay::Instance()->replayed() && CStates::Instance()->game == CStates::kGameInProgress) {
        // The game played back pauses as it was paused; Escape ends it instead.
        CGameReplay::Instance()->Abandon();
        Main_GameOver();
      } else if (CStates::Instance()->menu == CStates::kMenuHidden && !g_flow.paused) {
        ActivateMenu();
        Pause();
      } else {
        // On a page below the main one Escape only goes back a page: the game resumes when the
        // menu closes (or when there was no menu, after the Pause key).
        menu->HandleKey(kMenuEscape);
        if (!MenuOpen()) Resume();
      }
      break;
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
      // The first command goes out at once; Press schedules the repeats from kDelay later.
      menu->HandleKey(ArrowCommand(key));
      g_loop.key_repeat.Press(key, Now());
      break;
    case kVkF1:
      OnHelpKey();
      break;
    case kVkF12:
      // F12 takes the same path as closing the window.
      Main_WindowProc(window, WM_CLOSE, 0, 0);
      break;
    case kVkComma:
      MusicBoxStep(false);
      break;
    case kVkPeriod:
      MusicBoxStep(true);
      break;
    default:
      break;
  }
  return true;
}

// Text in the main font; nothing before start-up has loaded it (and in headless runs).
void DrawMainText(const MenuTextLook& look, const char* text) {
  CFontManager* fonts = CFontManager::Existing();
  // main_font is set only once LoadMainFont has run.
  if (!fonts || !main_font) return;
  fonts->DrawText(main_font, look.x, look.y, look.scale_x, look.scale_y, look.argb, text, look.flags, look.spacing);
}

void DrawFrameRate(int value) {
  const D3DXCOLOR& c = CurrentScheme().fps_color;
  char text[16];
  std::snprintf(text, sizeof(text), "%i", value);
  // The rate goes near the top right in the scheme's colour; 16 characters hold any int.
  DrawMainText({0.96f, 0.0f, 0.025f, 0.025f, PackColor(c.r, c.g, c.b, c.a), 0, 0.0f}, text);
}

// The name being entered, over its row of the high-score page, with a caret that blinks every
// 0.3 seconds.
void DrawNameCaret() {
  if (!g_flow.edit_hs) return;
  // Flips the caret when 0.3 s or more have passed since the last flip.
  if ((Now() - g_flow.caret_time) / 0.3f >= 1) {
    g_flow.caret_on = !g_flow.caret_on;
    g_flow.caret_time = Now();
  }
  const std::string text = g_flow.caret_on ? g_flow.hs_name + "_" : g_flow.hs_name;
  DrawMainText(HighScoreNameLook(g_flow.hs_row), text.c_str());
}

void DrawPaused() {
  // Only over play: with the menu shown, the word is not drawn.
  if (!g_flow.paused || CStates::Instance()->menu != CStates::kMenuHidden) return;
  const float t = Now();
  // The word circles (0.45, 0.3) at radius 0.01, one turn per 2π seconds of game time.
  DrawMainText({0.45f + 0.01f * std::cos(t), 0.3f + 0.01f * std::sin(t), 0.05f, 0.05f, 0xE5E5FFFF, 0, 0.0f}, "Paused");
}

}  // namespace

void FrameCounter::Count(float now) {
  // Each call counts a frame until more than a second has passed; then value takes the count,
  // which restarts at 0, and the call that closes the second is not counted.
  if (now - time > 1.0f) {
    time = now;
    value = frames;
    frames = 0;
  } else {
    ++frames;
  }
}

intptr_t Main_WindowProc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // Every message updates the handle, so it tracks whichever window last sent one.
  g_loop.main_window = window;
  switch (message) {
    case WM_CLOSE:
      // Closing is left to CloseRequest; the message never reaches default processing.
      CloseRequest();
      return 1;
    case WM_SYSKEYDOWN:  // Alt and F10 do not reach a system menu
      return 1;
    case WM_ACTIVATEAPP:
      OnActivateApp(wparam);
      return 0;
    case WM_KEYDOWN:
      // A key that OnKeyDown consumed returns 0 without default processing.
      if (!OnKeyDown(window, wparam)) return 0;
      break;
    case WM_KEYUP:
      // Release stops the repeat only when this is the key that is repeating.
      g_loop.key_repeat.Release(wparam);
      break;
    case WM_CHAR:
      // Typed characters reach the name only while it is being edited.
      if (g_flow.edit_hs) AppendNameChar(static_cast<char>(wparam));
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

TurnResult Main_Turn(MessageQueue& queue) {
  // A close request while in the background (a signal, the taskbar) ends the game without
  // waiting for the window to come back first.
  if (g_flow.bMustExit && !g_loop.g_bProgramActive) {
    Main_Exit();
    return TurnResult::kEnded;
  }
  Message message;
  // Active turns poll so that frames keep running; inactive turns block until a message comes.
  const bool taken = g_loop.g_bProgramActive ? queue.Peek(message) : queue.Wait(message);
  if (taken) {
    if (message.message == WM_QUIT) return TurnResult::kEnded;
    Main_WindowProc(message.window, message.message, message.wparam, message.lparam);
    return TurnResult::kMessage;
  }
  // Inactive, and Wait found nothing: Main_ProcessMessages takes this as a dead queue.
  if (!g_loop.g_bProgramActive) return TurnResult::kWaiting;
  // The exit is checked only once the queue is empty, so pending messages are handled first.
  if (g_flow.bMustExit) {
    Main_Exit();
    return TurnResult::kEnded;
  }
  if (g_loop.first_turn) {
    LogMessage("Main: reached first update...");
    g_loop.first_turn = false;
  }
  CGraphicsEngine::Instance()->UpdateTime();
  // Repeats are counted after time has advanced, so they see this turn's time.
  RunKeyRepeats();
  Main_Draw();
  return TurnResult::kFrame;
}

void Main_ProcessMessages(MessageQueue& queue) {
  LogMessage("Main: starting process messages...");
  for (;;) {
    switch (Main_Turn(queue)) {
      case TurnResult::kEnded:
        return;
      case TurnResult::kWaiting:  // the window's queue is gone: nothing can ever ask again
        LogMessage("Main: the message queue failed, ending");
        // The close is requested before Main_Exit so the run ends as after a normal close.
        CloseRequest();
        Main_Exit();
        return;
      default:
        break;
    }
  }
}

void Main_Update() {
  // Cleared only by a finished Main_Draw, so every update before the first frame logs.
  const bool first = g_loop.first_frame;
  const FirstFrameTrace trace(first);
  CStates* states = CStates::Instance();
  if (first) {
    LogMessage("Update First: bMustExit = %d", g_flow.bMustExit);
    LogMessage("Update First: CStates::game = %d", states->game);
    LogMessage("Update First: paused = %d", g_flow.paused);
  }
  // Once exit is requested, nothing updates, input included.
  if (g_flow.bMustExit) return;
  trace("Update First: UpdateControls ");
  CMouse::Instance()->Update();
  CKeyboard::Instance()->Update();
  trace("Update First: CThemesManager::Update ");
  CThemesManager::Instance()->Update();
  // The first step neither fires nor records the middle button. After that, a bomb goes off only
  // on the step the button goes down.
  if (!first) {
    const bool down = CMouse::Instance()->button2;
    if (down && !g_loop.middle_button_down) LaunchBounceBomb();
    g_loop.middle_button_down = down;
  }
  trace("Update First: CCursor::Update ");
  CCursor::Instance()->Update();
  trace("Update First: CAnimatedObjectsManager::Update ");
  CAnimatedObjectsManager::Instance()->Update();
  trace("Update First: CSoundEngine::MusicBoxUpdate ");
  CSoundEngine::Instance()->MusicBoxUpdate();
  if (states->game == CStates::kGameInProgress) {
    // Each step of a running game tells the replay whether a bomb went off since the last step,
    // then clears the flag.
    CGameReplay::Instance()->StepBegins(g_flow.bounce_bomb_launched);
    g_flow.bounce_bomb_launched = false;
  }
  // A pause freezes only the statistics and the figures; field, frame, menu and particles keep
  // running.
  if (!g_flow.paused) {
    trace("Update First: CGameStat::Update");
    CGameStat::Instance()->Update();
    trace("Update First: CFiguresManager::Update");
    CFiguresManager::Instance()->Update();
  }
  trace("Update First: CField::Update");
  CField::Instance()->Update();
  trace("Update First: varframe::Update");
  varframe::Instance()->Update();
  trace("Update First: CMenuManager::Update");
  CMenuManager::Instance()->Update();
  trace("Update First: CParticleSystemManager::Update");
  CParticleSystemManager::Instance()->Update();
  if (first) LogMessage("Update First: CStates::field_state=%d", states->field_state);
  StepFieldTransitions();
}

void Main_Draw() {
  if (g_flow.bMustExit) return;
  const bool first = g_loop.first_frame;
  const FirstFrameTrace trace(first);
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  trace("Draw First: StartRender");
  // A frame that cannot start is skipped whole, first_frame included, so the next one is still the
  // first.
  if (!engine->StartRender(false)) return;
  trace("Draw First: CThemesManager::Draw");
  CThemesManager::Instance()->Draw();
  // The first frame counts on its own counter, apart from the displayed rate.
  FrameCounter& fps = first ? g_loop.first_frame_fps : g_loop.fps;
  fps.Count(engine->game_time());
  trace("Draw First: draw_fps");
  if (g_game_settings.draw_fps) DrawFrameRate(fps.value);
  trace("Draw First: varframe::Draw");
  varframe::Instance()->Draw();
  trace("Draw First: CFiguresManager::Draw");
  CFiguresManager::Instance()->Draw();
  trace("Draw First: CField::Draw");
  CField::Instance()->Draw();
  trace("Draw First: CParticleSystemManager::Draw");
  CParticleSystemManager::Instance()->Draw();
  trace("Draw First: CGameStat::Draw");
  CGameStat::Instance()->Draw();
  trace("Draw First: CMenuManager::Draw");
  CMenuManager::Instance()->Draw();
  DrawNameCaret();
  trace("Draw First: CAnimatedObjectsManager::Draw");
  CAnimatedObjectsManager::Instance()->Draw();
  DrawPaused();
  trace("Draw First: CCursor::Draw");
  // The cursor is the last call before EndRender.
  CCursor::Instance()->Draw();
  trace("Draw First: CGraphicsEngine::EndRender");
  engine->EndRender();
  trace("Draw First: CGraphicsEngine::EndRender complete");
  if (first && std::getenv("CUBRIX_QUIT_AFTER_FIRST_FRAME")) {
    // tools/startup-time's hook: the first interactive frame is shown, say so and close.
    std::puts("cubrix: first interactive frame");
    std::fflush(stdout);
    CloseRequest();
  }
  // Cleared only after a whole frame has been presented.
  g_loop.first_frame = false;
}
