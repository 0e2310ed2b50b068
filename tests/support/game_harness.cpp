/*
 * Drives the game's main loop without a window for tests. MakeHeadlessEngine resets the process,
 * then hands the engine a ManualClock and a FakeInput while keeping raw pointers so a test can
 * steer them. GameHarness builds a scratch game folder, makes it the working directory, runs
 * start-up in order and activates the application. Send, Key and Type push window messages through
 * Main_Turn, while Frame advances the clock and turns the loop until a turn does more than handle
 * a message. The destructor resets the process and restores the previous working directory.
 */
#include "game_harness.h"

#include <gtest/gtest.h>

#include <functional>

#include "audio/sound_engine.h"
#include "common/log.h"
#include "common/script_host.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/high_scores.h"
#include "platform/fs/fs.h"
#include "render/graphics_engine.h"

namespace testing_support {

void FakeInput::Press(int key) {
  // The key stays down in the state until Release, and an event is queued for the next
  // ReadKeyboard.
  keys_[static_cast<size_t>(key)] = 0x80;
  events_.push_back({key, true});
}

void FakeInput::Release(int key) {
  keys_[static_cast<size_t>(key)] = 0;
  events_.push_back({key, false});
}

bool FakeInput::ReadKeyboard(platform::input::KeyState& state, platform::input::KeyEvents& events) {
  events.clear();
  // Without focus, pending events are discarded rather than delivered once focus returns.
  if (!focused_) {
    events_.clear();
    return false;
  }
  state = keys_;
  // events was cleared above, so the swap hands over the queued events and leaves events_ empty;
  // each press is delivered once.
  events.swap(events_);
  return true;
}

bool FakeInput::ReadMouse(platform::input::MouseState& state) {
  if (!focused_) return false;
  state = mouse_;
  // Motion is relative: it is zeroed after a read so the same movement is not reported twice,
  // while button states persist.
  mouse_.dx = mouse_.dy = 0;
  return true;
}

bool MessageScript::Peek(platform::Message& out) {
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

HeadlessEngine MakeHeadlessEngine() {
  // The release comes first so that Instance returns a fresh engine for the clock and input below.
  ReleaseProcess();
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  auto clock = std::make_unique<ManualClock>();
  auto input = std::make_unique<FakeInput>();
  // Raw pointers are taken before ownership moves into the engine; they stay valid only while the
  // engine holds these objects.
  const HeadlessEngine made{clock.get(), input.get()};
  engine->SetClock(std::move(clock));
  engine->SetInput(std::move(input));
  return made;
}

GameHarness::GameHarness() : previous_folder_(std::filesystem::current_path()) {
  MakeGameFolder(dir_.path());
  // The current log length is remembered so that Log returns only lines written after this point.
  log_start_ = TestLogText().size();
  // The start-up steps below run with the scratch folder as the current directory.
  std::filesystem::current_path(dir_.path());

  engine_ = MakeHeadlessEngine();
  CGraphicsEngine* engine = CGraphicsEngine::Instance();
  engine->SetUpdateDriver(Main_Update, 0.1f);
  EXPECT_TRUE(StartScriptHost());
  ReadGameSettings();
  ReadControlSettings(true);
  CreateGameObjects();
  engine->ResumeTime();
  // Send handles the activation at once, so the harness is active when the constructor returns.
  Send(platform::WM_ACTIVATEAPP, 1);
}

GameHarness::~GameHarness() {
  // Game state is released before the working directory changes back; the scratch folder member is
  // destroyed only after this body.
  ReleaseProcess();
  std::filesystem::current_path(previous_folder_);
}

void GameHarness::Send(uint32_t message, uintptr_t wparam) {
  messages_.Post(message, wparam);
  // Messages posted while one is being handled are also handled, until the queue is empty.
  while (!messages_.empty())
    Main_Turn(messages_);
}

void GameHarness::Key(uintptr_t virtual_key) {
  Send(platform::WM_KEYDOWN, virtual_key);
  Send(platform::WM_KEYUP, virtual_key);
}

void GameHarness::Type(const std::string& text) {
  for (const char c : text)
    Send(platform::WM_CHAR, static_cast<unsigned char>(c));
}

TurnResult GameHarness::Frame(double seconds) {
  engine_.clock->Advance(seconds);
  TurnResult result;
  // A kMessage turn only handled a message; turns repeat until one updates and draws, waits or
  // ends the loop.
  do
    result = Main_Turn(messages_);
  while (result == TurnResult::kMessage);
  return result;
}

void GameHarness::RunFor(double seconds, double step) {
  // The 1e-9 margin absorbs floating-point drift: one second in steps of 1/60 runs 60 frames, not
  // 61.
  for (double done = 0; done + 1e-9 < seconds; done += step)
    Frame(step);
}

std::string GameHarness::Log() const {
  const std::string text = TestLogText();
  // If the log has become shorter than the remembered start, an empty string is returned instead
  // of an out-of-range substr.
  return text.size() < log_start_ ? std::string() : text.substr(log_start_);
}

}  // namespace testing_support
