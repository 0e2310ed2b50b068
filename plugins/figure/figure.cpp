// The figure plug-in: the movement of the block figures through the game's services.

#include <cmath>

#include "game_figure.h"

namespace {

constexpr float kMinSpeed = 0.1f;    // rows per second when the rules give nothing usable
constexpr float kDownSpeed = 20.0f;  // rows per second while down is held
constexpr float kTurnTime = 0.1f;    // seconds of the drawn turn after a rotation
constexpr float kHalfTurn = 1.5707964f;
constexpr float kCycleSpeed = 8.0f;  // radians per second of the colour-cycle roll

struct Falling {
  CGameFigure* game = nullptr;
  bool color = false;  // a color column: rotate, and down when falling as a brick, roll its colours
  float x = 0.0f;
  float y = 0.0f;
  float wait = 0.0f;  // brick: time towards the next row; ball: time resting on the stack
  float turn_start = -1.0f;
} g_figure;

float FallSpeed(CGameFigure& game) {
  const float speed = game.GetStartSpeed() + game.GetDeltaLevelSpeed() * static_cast<float>(game.GetLevel() - 1);
  return speed > kMinSpeed ? speed : kMinSpeed;
}

// The figure stands in the row int(y) and, while it glides between rows, also one row lower.
bool Fits(CGameFigure& game, int x, float y, int rotation) {
  const int row = static_cast<int>(std::floor(y));
  if (!game.CanPlace(x, row, -1, rotation)) return false;
  return y == static_cast<float>(row) || game.CanPlace(x, row + 1, -1, rotation);
}

void Publish(CGameFigure& game) {
  game.SetPosition(g_figure.x, g_figure.y);
}

void Sideways(CGameFigure& game, bool left, bool right) {
  const int step = (right ? 1 : 0) - (left ? 1 : 0);
  if (step != 0 && Fits(game, static_cast<int>(g_figure.x) + step, g_figure.y, -1))
    g_figure.x += static_cast<float>(step);
}

void Turn(CGameFigure& game, bool rotate) {
  const float now = game.GetTime();
  if (rotate && Fits(game, static_cast<int>(g_figure.x), g_figure.y, game.NextRotation())) {
    game.Rotate();
    g_figure.turn_start = now;
  }
  if (g_figure.turn_start < 0.0f) return;
  const float f = (now - g_figure.turn_start) / kTurnTime;
  if (f >= 1.0f) {
    game.SetAngle(0.0f);
    g_figure.turn_start = -1.0f;
  } else {
    game.SetAngle(kHalfTurn * (1.0f - f));  // the drawing swings from the old rotation into the new
  }
}

// The lowest row the figure can reach straight down from |y|.
float LowestRow(CGameFigure& game, float y) {
  int row = static_cast<int>(std::floor(y));
  while (game.CanPlace(static_cast<int>(g_figure.x), row + 1, -1, -1))
    ++row;
  return static_cast<float>(row);
}

// Brick: one whole row per fall interval. False when the row below is taken.
bool FallAsBrick(CGameFigure& game, float speed, float dt) {
  g_figure.wait += dt * speed;
  while (g_figure.wait >= 1.0f) {
    g_figure.wait -= 1.0f;
    if (!game.CanPlace(static_cast<int>(g_figure.x), static_cast<int>(g_figure.y) + 1, -1, -1)) return false;
    g_figure.y += 1.0f;
  }
  return true;
}

// Ball: glides down; resting on the stack it tries again after one fall interval.
bool FallAsBall(CGameFigure& game, float speed, float dt) {
  const float target = g_figure.y + speed * dt;
  const float lowest = LowestRow(game, g_figure.y);
  if (target <= lowest) {
    g_figure.y = target;
    g_figure.wait = 0.0f;
    return true;
  }
  if (g_figure.y < lowest) {
    g_figure.y = lowest;
    return true;
  }
  g_figure.wait += dt * speed;
  return g_figure.wait < 1.0f;
}

}  // namespace

CUBRIX_PLUGIN_EXPORT bool figure_Init(CGameFigure* game) {
  if (!game) return false;
  g_figure = Falling{};
  g_figure.game = game;
  game->GetPosition(&g_figure.x, &g_figure.y);
  g_figure.color = game->GetKind() == kFigureColor;
  if (g_figure.color) {
    game->SetCycleSpeed(kCycleSpeed);
  } else {
    game->SetAngle(0.0f);
  }
  return game->CanPlace(static_cast<int>(g_figure.x), static_cast<int>(g_figure.y), -1, -1);
}

CUBRIX_PLUGIN_EXPORT bool figure_Update() {
  if (!g_figure.game) return false;
  CGameFigure& game = *g_figure.game;
  bool left = false, right = false, rotate = false, down = false, drop = false;
  game.GetControls(&left, &right, &rotate, &down, &drop);
  game.GetPosition(&g_figure.x, &g_figure.y);
  // The game rolls a color column's colours with these keys; the column itself never turns.
  if (g_figure.color && game.GetFallType() == 0) down = false;

  Sideways(game, left, right);
  if (!g_figure.color) Turn(game, rotate);
  if (drop) {
    // Straight to the bottom, where the next move down fails at once.
    g_figure.y = LowestRow(game, g_figure.y);
    Publish(game);
    return false;
  }
  const float dt = game.GetFrameTime();
  const float speed = down && FallSpeed(game) < kDownSpeed ? kDownSpeed : FallSpeed(game);
  const bool falling = game.GetFallType() == 1 ? FallAsBall(game, speed, dt) : FallAsBrick(game, speed, dt);
  Publish(game);
  return falling;
}
