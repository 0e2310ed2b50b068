#pragma once

#include <cstdint>

#include "game/manual_play_host.h"

// The game's play without a window: the real field, figures manager and figure plug-in on a
// hand-driven host. Runs from the game folder (the plug-in and the well come from there).
// When the host has statistics (host.stat), they run too, as in the main loop.
class CHeadlessGame {
 public:
  // What the statistics asked for during the current game.
  struct Bonuses {
    int bad_figures = 0;
    int bombs = 0;
    int saws = 0;
    int flips = 0;
  };

  // Installs |host| as the play host for the life of the object, with the figures on their own
  // clock as in the running game; the well and the figures manager are deleted with it.
  explicit CHeadlessGame(CManualPlayHost& host);
  ~CHeadlessGame();
  CHeadlessGame(const CHeadlessGame&) = delete;
  CHeadlessGame& operator=(const CHeadlessGame&) = delete;

  // The rules the tools play with until the rule script decides them.
  static GameRules DefaultRules();

  // Starts a game with the host's settings and rules, the game's random sequence seeded with
  // |seed|: a fresh well, the first figures, in the running game's order.
  void NewGame(uint32_t seed);
  // One update step of |dt| seconds in the main loop's order: statistics, figures, the well.
  // While |paused| the statistics and the figures stand.
  void Step(float dt, bool paused = false);
  bool running() const { return host_.game == kGameInProgress; }
  const Bonuses& bonuses() const { return bonuses_; }

 private:
  CManualPlayHost& host_;
  Bonuses bonuses_;
};
