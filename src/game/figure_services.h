#pragma once

#include "game/figure.h"
#include "game_figure.h"

// The service object handed to the figure plug-in: the game's time, settings and the
// controls of this step, and the operations on the current figure.
class CFigureServices : public CGameFigure {
 public:
  FigureControls controls;
  float cycle_speed = 0.0f;
  CFigure* current = nullptr;  // not owned; the figure the figure services act on

  float GetTime() override;
  float GetFrameTime() override;
  int GetLevel() override;
  int GetFieldWidth() override;
  int GetFieldHeight() override;
  int GetFallType() override;
  int GetGameType() override;
  int GetStyleType() override;
  int GetDifficulty() override;
  float GetStartSpeed() override;
  float GetDeltaLevelSpeed() override;
  void GetControls(bool* left, bool* right, bool* rotate, bool* down, bool* drop) override;
  bool CanPlace(int x, int y, int shape, int rotation) override;
  int GetKind() override;
  int GetShape() override;
  int GetRotation() override;
  int NextRotation() override;
  void Rotate() override;
  void SetPosition(float x, float y) override;
  void GetPosition(float* x, float* y) override;
  float GetAngle() override;
  void SetAngle(float angle) override;
  void SetCycleSpeed(float speed) override;
  void Log(const char* text) override;
};
