#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/game_stat.h"
#include "game/play_host.h"
#include "game/states.h"

// Rules for play driven by hand, until a test or tool sets its own: a gentle game in which every
// rule is at work.
inline GameRules ManualPlayRules() {
  GameRules rules;
  rules.start_speed = 1.0f;
  rules.speed_step = 0.2f;
  rules.colors = 4;
  rules.level_score = 1000;
  rules.rotation_score = 5000;
  rules.bonus_time = 60.0f;
  rules.bomb_score = 400;
  rules.saw_score = 900;
  return rules;
}

// A host driven by hand: its clock, states, keys and mouse are plain fields that the owner
// sets before each step; it keeps its own score, lines and level (or hands them to |stat| when
// one is given), and records the sounds, texts and game overs it is handed. Used headless by
// the tests and the tools.
class CManualPlayHost : public CPlayHost {
 public:
  float game_time = 0.0f;
  float frame_time = 0.0f;
  int game = CStates::kNoGame;
  int menu = CStates::kMenuShown;
  PlaySettings settings;
  GameRules rules = ManualPlayRules();
  FieldFeedback feedback;

  int score = 0;
  int lines = 0;
  int level = 1;
  // When set, score, lines and level are the statistics' own (as in the running game).
  CGameStat* stat = nullptr;
  int bounce_bombs_left = 0;
  std::array<int, 10> table_scores{};  // the local high-score table, best first

  std::array<bool, 6> fired{};  // keyboard action slots 1..5
  std::array<bool, 256> keys{};
  float mouse_dx = 0.0f;
  std::array<bool, 3> mouse_buttons{};

  std::vector<std::string> samples;
  std::vector<std::string> stopped_samples;
  std::vector<FlyingText> texts;
  int game_overs = 0;

  // Moves the clock on by one update step of |dt| seconds.
  void Advance(float dt) {
    frame_time = dt;
    game_time += dt;
  }

  float GameTime() const override { return game_time; }
  float FrameTime() const override { return frame_time; }
  // Driven by hand the figures run on the game time; with |figures_clock| on their own clock,
  // which stands while they do not run, as in the running game.
  bool figures_clock = false;
  float PlayTime() const override;
  int GameState() const override { return game; }
  int MenuState() const override { return menu; }
  const PlaySettings& Settings() const override { return settings; }
  const GameRules& Rules() const override { return rules; }
  const FieldFeedback& Feedback() const override { return feedback; }
  int Level() const override { return stat ? stat->level : level; }
  void AddScore(int points) override { (stat ? stat->score : score) += points; }
  void AddLines(int count) override { (stat ? stat->lines : lines) += count; }
  int BounceBombsLeft() const override { return bounce_bombs_left; }
  int LocalTableScore(int row) const override { return table_scores[static_cast<size_t>(row)]; }
  bool ActionFired(int slot) const override { return slot > 0 && slot < 6 && fired[slot]; }
  bool KeyDown(int key) const override { return key >= 0 && key < 256 && keys[key]; }
  float MouseDx() const override { return mouse_dx; }
  bool MouseButton(int button) const override { return button >= 0 && button < 3 && mouse_buttons[button]; }
  void PlaySample(const char* name, float) override { samples.emplace_back(name); }
  void StopSample(const char* name) override { stopped_samples.emplace_back(name); }
  void ShowFlyingText(const FlyingText& text) override { texts.push_back(text); }
  void GameOver() override {
    ++game_overs;
    game = CStates::kNoGame;
  }
};
