/*
 * Drives the game's singletons on a hand-driven host. The constructor installs the host; NewGame
 * resets its score, lines, level and menu, then prepares the well and restarts the figures; Step
 * advances the host's time, then the figures, then the well; the destructor deletes both
 * singletons and uninstalls the host.
 */
#include "headless_game.h"

#include "game/field.h"
#include "game/figures_manager.h"

CHeadlessGame::CHeadlessGame(CManualPlayHost& host) : host_(host) {
  SetPlayHost(&host_);
}

CHeadlessGame::~CHeadlessGame() {
  // The figures log when they go, so they go before the process's log does.
  CFiguresManager::Delete();
  CField::Delete();
  SetPlayHost(nullptr);
}

PlayRules CHeadlessGame::DefaultRules() {
  PlayRules rules;
  rules.start_speed = 1.0f;
  rules.delta_level_speed = 0.25f;
  rules.figure_hit_score = 10;
  const int line_score[5] = {100, 300, 700, 1500, 2500};
  for (int i = 0; i < 5; ++i)
    rules.line_score[i] = line_score[i];
  return rules;
}

void CHeadlessGame::NewGame() {
  host_.score = 0;
  host_.lines = 0;
  host_.level = 1;
  host_.menu = 0;
  host_.game = kGameInProgress;
  CField::Instance()->PrepareForNewGame();
  CFiguresManager::Instance()->Restart();
}

void CHeadlessGame::Step(float dt) {
  host_.Advance(dt);
  CFiguresManager::Instance()->Update();
  CField::Instance()->Update();
}
