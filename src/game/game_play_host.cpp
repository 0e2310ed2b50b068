/*
 * Implements the play host the game objects consult, reading and writing the process's singletons
 * and globals. These are the engine clock, the state machine, the settings globals, the game
 * statistics, the high-score table, the keyboard, the mouse and the sound engine. PlayTime comes
 * from the figures manager, so the game's clock advances only on the steps that manager runs.
 * Settings copies into settings_ on every call. GameOver hands off to Main_GameOver, and
 * ShowFlyingText turns a flying text into a text message run by the animated objects manager.
 */
#include "game/game_play_host.h"

#include <memory>

#include "audio/sound_engine.h"
#include "fx/animated_objects_manager.h"
#include "fx/text_message.h"
#include "game/figures_manager.h"
#include "game/game_flow.h"
#include "game/game_rules.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/high_scores.h"
#include "game/states.h"
#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/keyboard.h"
#include "render/mouse.h"

float CGamePlayHost::GameTime() const {
  return CGraphicsEngine::Instance()->game_time();
}

float CGamePlayHost::FrameTime() const {
  return CGraphicsEngine::Instance()->frame_time();
}

// The figures' clock is set back to 0 by Restart, unlike GameTime, which is the engine's.
float CGamePlayHost::PlayTime() const {
  return CFiguresManager::Instance()->play_time();
}

int CGamePlayHost::GameState() const {
  return CStates::Instance()->game;
}

int CGamePlayHost::MenuState() const {
  return CStates::Instance()->menu;
}

// Refilled on each call, so changes to the globals, such as the frame type Main_NewGame sets, show
// at once. The returned reference is the same object every time.
const PlaySettings& CGamePlayHost::Settings() const {
  settings_.game_type = g_game_settings.game_type;
  settings_.difficulty = g_game_settings.difficulty;
  settings_.fall_type = g_game_settings.fall_type;
  settings_.style_type = g_game_settings.style_type;
  settings_.control_device = g_controls.control_device;
  settings_.mouse_sen = g_controls.mouse_sen;
  settings_.text_details = g_details.text_details;
  settings_.lines_destruction = g_game_settings.lines_destruction;
  settings_.blocks_details = g_details.blocks_details;
  settings_.frame_type = g_game_settings.frame_type;
  settings_.frame_opacity = g_game_settings.frame_opacity;
  settings_.frame_details = g_details.frame_details;
  return settings_;
}

const GameRules& CGamePlayHost::Rules() const {
  return g_game_rules;
}

int CGamePlayHost::Level() const {
  return CGameStat::Instance()->level;
}

// Adds straight to the statistics, so negative points lower the score.
void CGamePlayHost::AddScore(int points) {
  CGameStat::Instance()->score += points;
}

void CGamePlayHost::AddLines(int lines) {
  CGameStat::Instance()->lines += lines;
}

int CGamePlayHost::BounceBombsLeft() const {
  return g_flow.bounce_bombs_left;
}

int CGamePlayHost::LocalTableScore(int row) const {
  return CHighScores::Instance()->local[row].score;
}

bool CGamePlayHost::ActionFired(int slot) const {
  return CKeyboard::Instance()->ActionFired(slot);
}

bool CGamePlayHost::KeyDown(int key) const {
  // A key number outside 0..kKeyCount-1 reads as not pressed instead of being looked up.
  return key >= 0 && key < CKeyboard::kKeyCount && CKeyboard::Instance()->key(key).state != 0;
}

float CGamePlayHost::MouseDx() const {
  return CMouse::Instance()->dx;
}

bool CGamePlayHost::MouseButton(int button) const {
  const CMouse* mouse = CMouse::Instance();
  // Only buttons 0, 1 and 2 are known; any other number reads as not pressed.
  return button == 0 ? mouse->button0 : button == 1 ? mouse->button1 : button == 2 && mouse->button2;
}

void CGamePlayHost::GameOver() {
  Main_GameOver();
}

void CGamePlayHost::PlaySample(const char* name, float scale) {
  CSoundEngine* sound = CSoundEngine::Instance();
  // The sample is looked up by name on every call.
  sound->PlaySampleScaled(sound->NamedSample(name), scale, CSoundEngine::kGame);
}

void CGamePlayHost::StopSample(const char* name) {
  CSoundEngine* sound = CSoundEngine::Instance();
  sound->StopSample(sound->NamedSample(name));
}

void CGamePlayHost::LoadSamples() {
  // Each name goes through NamedSample once, the same lookup PlaySample and StopSample use.
  static constexpr const char* kSamples[] = {
      "boxhit.ogg",     "empty.ogg",    "timer.ogg",       "drop.ogg",
      "next_level.ogg", "voice4.ogg",   "voice1.ogg",      "voice2.ogg",
      "voice3.ogg",     "bounce1.ogg",  "bounce2.ogg",     "bounce3.ogg",
      "bounce4.ogg",    "bombwait.ogg", "bombexplode.ogg", "animal_block_destroy.ogg"};
  CSoundEngine* sound = CSoundEngine::Instance();
  for (const char* name : kSamples)
    sound->NamedSample(name);
}

void CGamePlayHost::ShowFlyingText(const FlyingText& flying) {
  auto message = std::make_shared<CTextMessage>();
  message->text = flying.text;
  // Every flying text uses the main font.
  message->font = main_font;
  message->scale_x = flying.letter_w;
  message->scale_y = flying.letter_h;
  message->start_position = glm::vec2(flying.x[0], flying.y[0]);
  message->shown_position = glm::vec2(flying.x[1], flying.y[1]);
  message->end_position = glm::vec2(flying.x[2], flying.y[2]);
  message->appear_time = flying.phase_time[0];
  message->hold_time = flying.phase_time[1];
  message->leave_time = flying.phase_time[2];
  // The second effect value is the trace's lifetime: 0 (text details off) leaves no trace.
  message->trace_lifetime = flying.effect[1];
  // The message is placed at its start and updated once before the animated objects manager takes
  // it.
  message->Place(message->start_position);
  message->Update();
  CAnimatedObjectsManager::Instance()->Add(std::move(message));
}
