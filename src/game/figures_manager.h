#pragma once

#include <memory>

#include "common/singleton.h"
#include "game/figure.h"
#include "game/figure_input.h"
#include "game/figure_plugin.h"
#include "game/figure_resources.h"
#include "game/figure_services.h"
#include "game/flying_fragments.h"

// Owns the two figures of a running game, the falling one and the preview, and runs them once
// per update step: the player's controls go to the figure plug-in (block figures) or to the
// figure itself (special figures), a finished figure lands, the field scans, and when the
// field is idle the preview enters the well and a new preview is made. Process-wide.
class CFiguresManager : public Singleton<CFiguresManager> {
 public:
  // Special figures asked for by the scoring rules or by the player.
  struct Pending {
    bool bad_figure = false;
    bool bomb = false;
    bool saw = false;
    bool bounce_bomb = false;
    bool Any() const { return bad_figure || bomb || saw || bounce_bomb; }
  };

  // What the next preview is to be.
  enum class NextKind { kBomb, kSaw, kBounceBomb, kBadFigure, kBadColorFigure, kSimple, kColor, kPentix };

  // The figure that |pending| and |game_type| call for: a pending bomb before a saw before a
  // bounce bomb before a bad figure, else the game type's own figure. Clears the flag used.
  static NextKind TakeNextKind(Pending& pending, int game_type);

  // Instance() creates the manager on first use, which loads the figure plug-in.

  // One update step; does nothing unless a game is running, the menu is hidden and the field
  // is not flipping. Not called while the game is paused.
  void Update();
  // A new game: both figures and the pending flags go, then two updates make the first
  // falling figure and the first preview.
  void Restart();

  void RequestBadFigure() { pending_.bad_figure = true; }
  void RequestBomb() { pending_.bomb = true; }
  void RequestSaw() { pending_.saw = true; }
  void RequestBounceBomb() { pending_.bounce_bomb = true; }
  bool IsBounceBombPending() const { return pending_.bounce_bomb; }
  bool NextIsBounceBomb() const { return next_ && next_->kind == kFigureBounceBomb; }
  // Draws the falling figure, then the preview; nothing while the menu is not hidden.
  void Draw();
  const Pending& pending() const { return pending_; }

  CFigure* GetCurrentFigure() { return current_.get(); }
  CFigure* GetNextFigure() { return next_.get(); }
  const CFigureInput& input() const { return input_; }
  bool plugin_bound() const { return plugin_.bound(); }
  float cycle_speed() const { return cycle_speed_; }
  // Seconds the figures have run, summed over the process: the time of the updates that were
  // not skipped. The game's play host hands it to the figures as their clock.
  float play_time() const { return static_cast<float>(play_time_); }
  // What the special figures share: meshes, shaders, sparks (loaded with the plug-in), and the
  // blocks the bounce bombs knocked out.
  CFigureResources& resources() { return resources_; }
  CFlyingFragments& fragments() { return fragments_; }

  // Stage of the colour chain (the colour scan's bonus); a new figure entering and the flip
  // reset it.
  int color_chain_stage = 0;

 private:
  friend class Singleton<CFiguresManager>;
  CFiguresManager();

  // Runs the falling figure for this step; true when it has finished.
  bool StepCurrent(const FigureControls& controls);
  void Finish();
  // Brings the preview into the well; false when it cannot enter (game over).
  bool Enter();
  bool InitBlockFigure();
  static std::unique_ptr<CFigure> CreateFigure(NextKind kind);

  CFigurePlugin plugin_;
  CFigureServices services_;
  CFigureInput input_;
  CFigureResources resources_;
  CFlyingFragments fragments_;
  Pending pending_;
  std::unique_ptr<CFigure> current_;
  std::unique_ptr<CFigure> next_;
  float cycle_speed_ = 0.0f;
  double play_time_ = 0.0;  // a double: a long session adds up many short steps
};
