#pragma once

#include "game/manual_play_host.h"

// The game's play without a window: the real field, figures manager and figure plug-in on a
// hand-driven host. Runs from the game folder (the plug-in and the well come from there).
class CHeadlessGame {
 public:
  // Installs |host| as the play host for the life of the object; the well and the figures
  // manager are deleted with it.
  explicit CHeadlessGame(CManualPlayHost& host);
  ~CHeadlessGame();
  CHeadlessGame(const CHeadlessGame&) = delete;
  CHeadlessGame& operator=(const CHeadlessGame&) = delete;

  // The rules the tools play with until the rule script decides them.
  static PlayRules DefaultRules();

  // Starts a game with the host's settings and rules: a fresh well, the first figures.
  void NewGame();
  // One update step of |dt| seconds in the main loop's order: figures, then the well.
  void Step(float dt);
  bool running() const { return host_.game == kGameInProgress; }

 private:
  CManualPlayHost& host_;
};
