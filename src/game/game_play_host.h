#pragma once

#include "game/game_rules.h"
#include "game/play_host.h"

// The play host of the running game: the engine's clock, the game-state record, the settings
// and rules of the game, the statistics, the keyboard and mouse, and the game-over flow.
class CGamePlayHost : public CPlayHost {
 public:
  float GameTime() const override;
  float FrameTime() const override;
  float PlayTime() const override;
  int GameState() const override;
  int MenuState() const override;
  const PlaySettings& Settings() const override;
  const GameRules& Rules() const override;
  // The tilt values the general script set at start-up.
  const FieldFeedback& Feedback() const override { return g_field_feedback; }

  int Level() const override;
  void AddScore(int points) override;
  void AddLines(int lines) override;
  int BounceBombsLeft() const override;
  int LocalTableScore(int row) const override;

  bool ActionFired(int slot) const override;
  bool KeyDown(int key) const override;
  float MouseDx() const override;
  bool MouseButton(int button) const override;

  // Through the sound engine, at the game-sound volume; each file is loaded once.
  void PlaySample(const char* name, float scale) override;
  void StopSample(const char* name) override;
  // A text message in the main font, handed to the animated objects.
  void ShowFlyingText(const FlyingText& text) override;
  void GameOver() override;

  // Loads the samples the well, the figures and the statistics play, so that none is read
  // from disk in the middle of a game and each counts on the loading screen.
  static void LoadSamples();

 private:
  mutable PlaySettings settings_;
};
