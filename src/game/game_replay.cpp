/*
 * Records the game in play or plays a recorded one back, hooked into the game loop at game start,
 * at each update step and at game end. A recording fills recording_ step by step, moves to
 * finished_ when the game ends and is handed to the replay shelf there and again by KeepForTable.
 * Playback runs in order: StartPlayback unpacks the steps and takes over the settings, GameStarts
 * installs PlaybackHost and the recorded clock, and StepBegins feeds each step's input to it.
 * Meanwhile the engine draws step lengths from NextStepMilliseconds. A playback and a recording
 * never run together: starting either one drops the other.
 */
#include "game/game_replay.h"

#include "common/log.h"
#include "game/field.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/replay_shelf.h"
#include "game/states.h"
#include "platform/input/key_numbers.h"
#include "render/graphics_engine.h"

namespace {

// Rounds to the nearest millisecond, so a frame of 0.0167 s is stored as 17.
uint16_t Milliseconds(float seconds) {
  return static_cast<uint16_t>(std::lround(seconds * 1000.0f));
}

}  // namespace

// Starts from the live settings and overwrites only the five recorded fields, so the game plays by
// the recorded ones while the rest stay current; the copy is refreshed on each call.
const PlaySettings& CGameReplay::PlaybackHost::Settings() const {
  settings_ = CGamePlayHost::Settings();
  settings_.game_type = header_.game_type;
  settings_.difficulty = header_.difficulty;
  settings_.fall_type = header_.fall_type;
  settings_.control_device = header_.control_device;
  settings_.mouse_sen = header_.mouse_sen;
  return settings_;
}

// A recorded bonus time of 0 or less leaves the live rule value in place.
const GameRules& CGameReplay::PlaybackHost::Rules() const {
  rules_ = CGamePlayHost::Rules();
  if (header_.bonus_time > 0.0f) rules_.bonus_time = header_.bonus_time;
  return rules_;
}

int CGameReplay::PlaybackHost::MenuState() const {
  return input.keys & ReplayInput::kMenuOpen ? CStates::kMenuShown : CStates::kMenuHidden;
}

// Only the slots from kActionLeft to kActionDrop are recorded; any other slot reads as not fired.
bool CGameReplay::PlaybackHost::ActionFired(int slot) const {
  return slot >= kActionLeft && slot <= kActionDrop && (input.keys & ReplayInput::ActionBit(slot)) != 0;
}

// Space and Down are the only keys recorded; every other key reads as up.
bool CGameReplay::PlaybackHost::KeyDown(int key) const {
  if (key == platform::input::kKeySpace) return (input.keys & ReplayInput::kSpaceHeld) != 0;
  if (key == platform::input::kKeyDown) return (input.keys & ReplayInput::kDownHeld) != 0;
  return false;
}

// Button 0 maps to the left bit and 1 to the right; other buttons read as up.
bool CGameReplay::PlaybackHost::MouseButton(int button) const {
  if (button == 0) return (input.keys & ReplayInput::kMouseLeft) != 0;
  if (button == 1) return (input.keys & ReplayInput::kMouseRight) != 0;
  return false;
}

uint32_t CGameReplay::GameStarts(uint32_t seed) {
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  recording_.reset();
  finished_.reset();
  paused_ = false;
  // StopPlayback empties playback_, so the branch below is skipped and this new game is recorded
  // instead.
  if (playback_ && playback_->started) StopPlayback();  // the recorded game was over
  if (playback_) {
    const CReplay::Header& header = playback_->replay.header;
    playback_->started = true;
    // The clock restarts at the recorded time and frame length, so the first step sees the same
    // time as in the recorded game.
    engine->SetGameClock(header.start_time, static_cast<float>(header.start_milliseconds) / 1000.0f);
    step_start_time_ = header.start_time;
    // From here on the game logic reads the recorded input instead of the player's keys.
    SetPlayHost(&playback_->host);
    return header.seed;
  }
  step_start_time_ = engine->game_time();
  CReplay& replay = recording_.emplace();
  CReplay::Header& header = replay.header;
  // The header takes everything besides the keys that the game's course depends on: the file
  // hashes, the settings, the seed and the starting clock.
  header.rules_hash = CReplay::FileHash(CReplay::kRuleScript);
  header.well_hash = CReplay::FileHash(CField::kMatrixFile);
  header.game_type = g_game_settings.game_type;
  header.difficulty = g_game_settings.difficulty;
  header.fall_type = g_game_settings.fall_type;
  header.control_device = g_controls.control_device;
  header.mouse_sen = g_controls.mouse_sen;
  header.seed = seed;
  header.start_time = step_start_time_;
  header.start_milliseconds = Milliseconds(engine->frame_time());
  return seed;
}

// Acts only when the flag changes. Example: paused at a step starting at 10.0 s and resumed at one
// starting at 14.5 s, the statistics skip 4.5 s.
void CGameReplay::FollowPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    pause_start_ = step_start_time_;
  } else {
    CGameStat::Instance()->SkipPause(step_start_time_ - pause_start_);
  }
}

void CGameReplay::StepBegins(bool bounce_bomb) {
  const float now = CGraphicsEngine::Instance()->game_time();
  if (playback_ && playback_->started) {
    // Once the steps run out or the game has ended, the host keeps the last input it was given.
    if (!playback_->ended && playback_->next < playback_->steps.size()) {
      const ReplayStep& step = playback_->steps[playback_->next++];
      playback_->host.input = step.input;
      FollowPause((step.input.keys & ReplayInput::kPaused) != 0);
      // The game loop's pause follows the recording, so the paused stretches line up with the
      // recorded ones.
      g_flow.paused = paused_;
      // The recorded launch is replayed here, because the player's keys do not reach a game played
      // back.
      if (step.input.keys & ReplayInput::kBounceBomb) TryLaunchBounceBomb();
    }
  } else if (recording_) {
    ReplayStep step;
    step.milliseconds = Milliseconds(CGraphicsEngine::Instance()->frame_time());
    // The input is read through the current host, that is, from the live keys and mouse.
    step.input = ReadInput(PlayHost());
    if (bounce_bomb) step.input.keys |= ReplayInput::kBounceBomb;
    if (g_flow.paused) step.input.keys |= ReplayInput::kPaused;
    if (CStates::Instance()->menu != CStates::kMenuHidden) step.input.keys |= ReplayInput::kMenuOpen;
    recording_->AddStep(step);
  }
  // This is set last, so FollowPause above still sees the time at which the previous step began.
  step_start_time_ = now;
}

// Marking the playback as ended makes the later GameEnds return early, so no comparison with the
// recorded result is logged.
void CGameReplay::Abandon() {
  if (!playback_ || !playback_->started || playback_->ended) return;
  playback_->ended = true;
  SetPlayHost(nullptr);
  LogMessage("Replay: left by the player");
}

void CGameReplay::GameEnds(const CReplay::Result& result) {
  if (playback_ && playback_->started) {
    if (playback_->ended) return;
    playback_->ended = true;
    const CReplay::Result& recorded = playback_->replay.result;
    // The result is compared with the recorded one; a difference is only logged.
    if (result == recorded) {
      LogMessage("Replay: played back to score %d, lines %d, level %d, as recorded", result.score, result.lines,
                 result.level);
    } else {
      LogMessage("Replay: played back to score %d, lines %d, level %d; the recording says %d, %d, %d", result.score,
                 result.lines, result.level, recorded.score, recorded.lines, recorded.level);
    }
    // The live host comes back, so the next game reads the player's keys.
    SetPlayHost(nullptr);
    return;
  }
  if (!recording_) return;
  recording_->result = result;
  // The shelf keeps the game as the last one; finished_ then waits for a possible KeepForTable.
  CReplayShelf::Players().KeepLast(*recording_);
  finished_ = std::move(recording_);
  // Moving leaves the optional engaged, so it is reset explicitly.
  recording_.reset();
}

void CGameReplay::KeepForTable(const char* name, std::span<const HighScoreRow> table) {
  // This works only once per finished game, because finished_ is emptied afterwards.
  if (!finished_) return;
  finished_->header.player = name;
  CReplayShelf::Players().KeepForTable(*finished_, table);
  finished_.reset();
}

void CGameReplay::StartPlayback(CReplay replay, int speed) {
  // Any earlier playback is released first, along with its step source in the engine and its host.
  StopPlayback();
  Playback& playback = playback_.emplace(std::move(replay));
  // The steps are unpacked once, so StepBegins and NextStepMilliseconds can index them.
  playback.steps.reserve(playback.replay.step_count());
  playback.replay.ForEachStep([&](const ReplayStep& step) { playback.steps.push_back(step); });
  playback.speed = speed;
  const CReplay::Header& header = playback.replay.header;
  // The control device and mouse sensitivity stay untouched here; PlaybackHost::Settings supplies
  // the recorded ones.
  g_game_settings.game_type = header.game_type;
  g_game_settings.difficulty = header.difficulty;
  g_game_settings.fall_type = header.fall_type;
  // The engine takes each step's length from the callback and runs |speed| steps for each step's
  // worth of time.
  CGraphicsEngine::Instance()->SetRecordedSteps([this] { return NextStepMilliseconds(); }, speed);
  recording_.reset();
  finished_.reset();
}

void CGameReplay::StopPlayback() {
  if (!playback_) return;
  CGraphicsEngine::Instance()->SetRecordedSteps(nullptr, 1);
  // The host was swapped in only if the game had started.
  if (playback_->started) SetPlayHost(nullptr);
  playback_.reset();
}

int CGameReplay::NextStepMilliseconds() const {
  if (!playback_ || !playback_->started || playback_->ended || playback_->next >= playback_->steps.size()) return -1;
  return playback_->steps[playback_->next].milliseconds;
}
