#pragma once

#include "plugin_export.h"

// The contract between the game and the figure plug-in (data/dlls/figures/figure.so).
//
// The plug-in moves the ordinary block figures (simple, color, pentix and bad figures). It is
// built with the same compiler as the game, against this header only, and exports the two
// entry points below as unmangled C symbols. The game hands it a CGameFigure service object
// whose virtual operations, in the order declared here, are the plug-in's whole interface to
// the game. Text crosses the boundary as `const char*`.
//
// Coordinates: x is the figure's column and y its row, counted downwards from the top row 0
// of the well; the figure's cells occupy the rows int(y) .. and columns int(x) .. of its grid:
// 4 x 4 for simple and bad figures, 5 x 5 for pentix figures, 6 rows by 4 columns for color
// figures. A figure only ever stands where CanPlace allowed it.
//
// What the bundled plug-in does with the settings:
// - fall speed, in rows per second, is GetStartSpeed() + GetDeltaLevelSpeed() * (GetLevel() - 1);
//   the rule script already makes both values depend on the difficulty, so the plug-in does not
//   read GetDifficulty() for the speed.
// - GetFallType() 0 ("as a brick") moves the figure one whole row per fall interval; 1 ("as a
//   ball") glides smoothly between rows.
// - GetStyleType() only changes the look of the game; the movement is the same in both styles.
// - For color figures it sets the colour-cycle speed (SetCycleSpeed) in figure_Init. The game
//   rolls a color column's colours with rotate, and with down too while it falls as a brick;
//   so the plug-in never turns a color figure (nor touches its angle), and only when it falls
//   as a ball does down speed it up.

// The figure kinds as GetKind() reports them.
enum FigureKind : int {
  kFigureSimple = 0,
  kFigureBombOrSaw = 1,
  kFigureBounceBomb = 2,
  kFigureColor = 3,
  kFigurePentix = 4,
  kFigureBad = 5,
};

// The five controls of one update step, in the order GetControls reports them.
struct FigureControls {
  bool left = false;
  bool right = false;
  bool rotate = false;
  bool down = false;
  bool drop = false;
};

// The game's services for the plug-in. "Current" is the falling figure the game stored before
// calling figure_Init; without one, the figure services return false, 0 or 0.0 and leave their
// outputs untouched.
class CGameFigure {
 public:
  virtual float GetTime() = 0;       // the figures' clock, seconds: stands while the game is paused
  virtual float GetFrameTime() = 0;  // length of this update step, seconds
  virtual int GetLevel() = 0;
  virtual int GetFieldWidth() = 0;
  virtual int GetFieldHeight() = 0;
  virtual int GetFallType() = 0;   // 0 "as a brick", 1 "as a ball"
  virtual int GetGameType() = 0;   // 0 simple, 1 color, 2 pentix
  virtual int GetStyleType() = 0;  // 0 "improved", 1 "orign"
  virtual int GetDifficulty() = 0;
  virtual float GetStartSpeed() = 0;       // rows per second at level 1
  virtual float GetDeltaLevelSpeed() = 0;  // added per level
  virtual void GetControls(bool* left, bool* right, bool* rotate, bool* down, bool* drop) = 0;
  // Whether the current figure fits at column x, row y; -1 for shape or rotation means its own.
  virtual bool CanPlace(int x, int y, int shape, int rotation) = 0;
  virtual int GetKind() = 0;
  virtual int GetShape() = 0;
  virtual int GetRotation() = 0;
  virtual int NextRotation() = 0;
  // Turns the current figure to NextRotation() without a fit test: test with CanPlace first.
  virtual void Rotate() = 0;
  virtual void SetPosition(float x, float y) = 0;
  virtual void GetPosition(float* x, float* y) = 0;
  virtual float GetAngle() = 0;
  virtual void SetAngle(float angle) = 0;  // the drawn turn of the figure, radians
  virtual void SetCycleSpeed(float speed) = 0;
  virtual void Log(const char* text) = 0;  // one line in the game's log
  virtual ~CGameFigure() = default;
};

// Called each time a block figure becomes current, after the game stored it in |game|. False
// means the figure cannot enter the well: the game is over. |game| stays valid until the
// plug-in is unloaded.
using FigureInitFunction = bool (*)(CGameFigure* game);
// Called once per update step while a block figure is current, after the game wrote the
// controls. False exactly when the figure tried to move down and could not: it has landed.
using FigureUpdateFunction = bool (*)();

inline constexpr const char* kFigureInitName = "figure_Init";
inline constexpr const char* kFigureUpdateName = "figure_Update";
