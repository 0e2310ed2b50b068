/*
 * Drives the game's field and figures manager without a window, on a host set by hand. The
 * constructor installs that host as the play host. NewGame seeds the game's random sequence and
 * resets the host, the well, the figures and the statistics. Each Step moves the host clock on,
 * then updates the statistics, the figures and the well in that order. The Bonuses count how often
 * a statistics update newly raised a pending bad figure, bomb, saw or well flip.
 */
#include "game/headless_game.h"

#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_random.h"

CHeadlessGame::CHeadlessGame(CManualPlayHost& host) : host_(host) {
  host_.figures_clock = true;
  SetPlayHost(&host_);
}

CHeadlessGame::~CHeadlessGame() {
  // The figures log when they go, so they go before the process's log does.
  CFiguresManager::Delete();
  CField::Delete();
  SetPlayHost(nullptr);
}

GameRules CHeadlessGame::DefaultRules() {
  GameRules rules = ManualPlayRules();
  rules.speed_step = 0.25f;
  rules.figure_hit_score = 10;
  const int line_scores[5] = {100, 300, 700, 1500, 2500};
  for (int i = 0; i < 5; ++i)
    rules.line_scores[i] = line_scores[i];
  return rules;
}

void CHeadlessGame::NewGame(uint32_t seed) {
  GameRandom().Seed(seed);
  host_.score = 0;
  host_.lines = 0;
  host_.level = 1;
  host_.menu = 0;
  host_.game = kGameInProgress;
  bonuses_ = {};
  CField::Instance()->PrepareForNewGame();
  CField::Instance()->Update();
  CFiguresManager::Instance()->Restart();
  if (host_.stat) {
    host_.stat->Reset();
    host_.stat->Update();
  }
}

void CHeadlessGame::Step(float dt, bool paused) {
  host_.Advance(dt);
  if (paused) {
    CField::Instance()->Update();
    return;
  }
  if (host_.stat) {
    CField& field = *CField::Instance();
    const CFiguresManager::Pending before = CFiguresManager::Instance()->pending();
    const bool flip_before = field.flip_pending;
    host_.stat->Update();
    const CFiguresManager::Pending& after = CFiguresManager::Instance()->pending();
    // Only a change from false to true counts, so a request still pending from an earlier step is
    // not counted again.
    bonuses_.bad_figures += after.bad_figure && !before.bad_figure;
    bonuses_.bombs += after.bomb && !before.bomb;
    bonuses_.saws += after.saw && !before.saw;
    bonuses_.flips += field.flip_pending && !flip_before;
  }
  CFiguresManager::Instance()->Update();
  CField::Instance()->Update();
}
