/*
 * Runs the falling figure and the preview once per update step. Update reads the controls and lets
 * StepCurrent move the falling figure: block figures move through the plug-in, and special kinds
 * move by their own Update. A finished figure goes to Finish, which drops it and starts the
 * field's scan. When no figure falls and the field allows it, Enter moves the preview into
 * current_ and binds it to the services; if the entry fails, the game ends. Any pending request
 * throws the preview away, so the requested special figure is made next.
 */
#include "game/figures_manager.h"

#include <cmath>
#include <utility>

#include "common/log.h"
#include "game/bad_figure.h"
#include "game/bomb_figure.h"
#include "game/bounce_bomb_figure.h"
#include "game/color_figure.h"
#include "game/field.h"
#include "game/pentix_figure.h"
#include "game/play_host.h"
#include "game/saw_figure.h"
#include "game/simple_figure.h"
#include "render/render_device.h"

namespace {

// The falling figure's and the preview's matrices and trails are for drawing only; a headless
// game has no device to draw them on and skips them.
void PlaceForDrawing(CFigure& figure) {
  if (GetRenderDevice()) figure.UpdateTransforms();
}

}  // namespace

CFiguresManager::CFiguresManager() {
  // Without the plug-in, construction stops here and the resources stay unloaded. InitBlockFigure
  // later refuses every block figure, which ends the game when one tries to enter.
  if (!plugin_.Load(CFigurePlugin::kPath)) return;
  LogMessage("creation CGameFigure object");
  resources_.Load();
}

CFiguresManager::NextKind CFiguresManager::TakeNextKind(Pending& pending, int game_type) {
  // std::exchange reads a flag and clears it in one step, so each request makes exactly one
  // figure. With both a bomb and a saw pending, this call gives the bomb and a later call gives
  // the saw.
  if (std::exchange(pending.bomb, false)) return NextKind::kBomb;
  if (std::exchange(pending.saw, false)) return NextKind::kSaw;
  if (std::exchange(pending.bounce_bomb, false)) return NextKind::kBounceBomb;
  // In game type 1 a bad figure is a colour figure built with true, not a CBadFigure.
  if (std::exchange(pending.bad_figure, false))
    return game_type == 1 ? NextKind::kBadColorFigure : NextKind::kBadFigure;
  if (game_type == 1) return NextKind::kColor;
  if (game_type == 2) return NextKind::kPentix;
  return NextKind::kSimple;
}

std::unique_ptr<CFigure> CFiguresManager::CreateFigure(NextKind kind) {
  switch (kind) {
    case NextKind::kBomb:
      return std::make_unique<CBombFigure>();
    case NextKind::kSaw:
      return std::make_unique<CSawFigure>();
    case NextKind::kBounceBomb:
      return std::make_unique<CBounceBombFigure>();
    case NextKind::kBadFigure:
      return std::make_unique<CBadFigure>();
    case NextKind::kBadColorFigure:
      return std::make_unique<CColorFigure>(true);
    case NextKind::kColor:
      return std::make_unique<CColorFigure>(false);
    case NextKind::kPentix:
      return std::make_unique<CPentixFigure>();
    case NextKind::kSimple:
      break;
  }
  // kSimple, and any value the switch does not name, gives a simple figure.
  return std::make_unique<CSimpleFigure>();
}

void CFiguresManager::Restart() {
  // Each game's clock starts at nought, so that a game played back runs on the clock it was
  // recorded on, whatever ran in the process before it.
  play_time_ = 0.0;
  next_.reset();
  current_.reset();
  services_.current = nullptr;
  pending_ = {};
  input_.ResetLockout();
  // When a game is running and the field lets a figure enter, the first update finds no preview,
  // so it only makes one. The second update enters that preview as the falling figure and makes
  // the next preview.
  Update();
  Update();
}

void CFiguresManager::Update() {
  CPlayHost& host = PlayHost();
  CField& field = *CField::Instance();
  // Returning before play_time_ grows means the figures' clock stands still while the menu shows,
  // the field flips or no game runs.
  if (host.GameState() != kGameInProgress || host.MenuState() != kMenuHidden || field.flipping) return;
  play_time_ += host.FrameTime();

  if (current_) input_.RefreshLockout();
  fragments_.Update();
  const FigureControls controls = input_.Read();
  // A true result means the figure has finished. The step ends after Finish, so the next figure
  // enters on a later update at the earliest.
  if (current_ && StepCurrent(controls)) {
    Finish();
    return;
  }

  const int game_type = host.Settings().game_type;
  if (!current_) {
    // Line games wait until the field is no longer busy. Other game types wait until
    // ScanForColorGame reports false.
    const bool may_enter = IsLineGame(game_type) ? !field.IsBusy() : !field.ScanForColorGame();
    if (may_enter) {
      LogMessage("CFiguresManager step11");
      // A pending flip starts instead of a new figure, and this step leaves the preview as it is.
      if (field.flip_pending) {
        field.BeginFlip();
        return;
      }
      field.collapse_speed = 5.0f;
      // With no preview there is nothing to enter. A preview that cannot enter clears both figures
      // and unbinds the services before the host ends the game, so the services no longer point at
      // the dropped figure.
      if (next_ && !Enter()) {
        current_.reset();
        next_.reset();
        services_.current = nullptr;
        host.GameOver();
        return;
      }
      if (current_) PlaceForDrawing(*current_);
    }
  }

  // A request discards even a preview already on show, so the special figure is the very next one.
  if (pending_.Any()) next_.reset();
  if (!next_) {
    next_ = CreateFigure(TakeNextKind(pending_, game_type));
    next_->CreateNext();
  }
  PlaceForDrawing(*next_);
}

void CFiguresManager::Draw() {
  if (PlayHost().MenuState() != kMenuHidden) return;
  fragments_.Draw();
  if (current_) current_->Draw();
  if (next_) next_->Draw();
}

bool CFiguresManager::StepCurrent(const FigureControls& controls) {
  CPlayHost& host = PlayHost();
  if (current_->IsBlockFigure()) {
    FigureControls given = controls;
    input_.ApplyLockout(given);
    const float y = current_->y;
    if (current_->kind == kFigureColor) {
      // A colour figure cycles on rotate. Down takes part in the cycle only when fall_type is 0.
      static_cast<CColorFigure*>(current_.get())->Cycle(given.rotate, host.Settings().fall_type == 0 && given.down);
    }
    services_.controls = given;
    // A false plug-in update means the figure could go no further: it lands, and the host adds
    // figure_hit_score.
    if (!plugin_.Update()) {
      current_->Land();
      host.AddScore(host.Rules().figure_hit_score);
      return true;
    }
    const float dy = current_->y - y;
    // The sign is flipped from the change in y. For example, y falling by 0.5 gives dy = -0.5 and
    // direction 1, while a rise gives -1. Changes under 0.00001 count as no move.
    const int direction = std::abs(dy) < 0.00001f ? 0 : (dy > 0 ? -1 : 1);
    CField::Instance()->Feedback(direction, given.drop || (IsLineGame(host.Settings().game_type) && given.down));
    PlaceForDrawing(*current_);
  }
  // Kinds from kFigureBombOrSaw up run their own Update with the raw controls, not the locked-out
  // ones, and a false return finishes them.
  return current_->kind >= kFigureBombOrSaw &&
         !current_->Update(controls.left, controls.right, controls.rotate, controls.down, controls.drop);
}

void CFiguresManager::Finish() {
  current_.reset();
  services_.current = nullptr;
  input_.LockIfHeld();
  CField::Instance()->Scan();
}

bool CFiguresManager::Enter() {
  // A chain is the run of colour scans that one landing sets off; the next figure starts anew.
  color_chain_stage = 0;
  current_ = std::move(next_);
  current_->MakeCurrent();
  if (current_->IsBlockFigure()) {
    // Only block figures are bound to the services. Special figures leave current null, as Finish
    // and Restart set it.
    services_.current = current_.get();
    if (!InitBlockFigure()) return false;
    // Copies the cycle speed the plug-in set during Init, which cycle_speed() then reports.
    cycle_speed_ = services_.cycle_speed;
  }
  return true;
}

bool CFiguresManager::InitBlockFigure() {
  // A refused entry makes Enter fail, and Update then ends the game.
  if (!plugin_.bound()) {
    LogMessage("Figures: no figure plug-in, the figure cannot enter");
    return false;
  }
  return plugin_.Init(&services_);
}
