/*
 * Answers the figure plug-in's calls. The clock, level and settings come from the play host, and
 * the field size comes from the field. The figure operations act on the figure in current. Every
 * figure call checks current first, so when no figure is bound the getters return 0 (CanPlace
 * returns false) and the setters do nothing. controls and cycle_speed are plain fields: the
 * manager writes controls before it lets the plug-in run, and it reads back the cycle_speed the
 * plug-in set during Init.
 */
#include "game/figure_services.h"

#include "common/log.h"
#include "game/field.h"
#include "game/play_host.h"

float CFigureServices::GetTime() {
  return PlayHost().PlayTime();
}
float CFigureServices::GetFrameTime() {
  return PlayHost().FrameTime();
}
int CFigureServices::GetLevel() {
  return PlayHost().Level();
}
int CFigureServices::GetFieldWidth() {
  return CField::Instance()->size_w;
}
int CFigureServices::GetFieldHeight() {
  return CField::Instance()->size_h;
}
int CFigureServices::GetFallType() {
  return PlayHost().Settings().fall_type;
}
int CFigureServices::GetGameType() {
  return PlayHost().Settings().game_type;
}
int CFigureServices::GetStyleType() {
  return PlayHost().Settings().style_type;
}
int CFigureServices::GetDifficulty() {
  return PlayHost().Settings().difficulty;
}
float CFigureServices::GetStartSpeed() {
  return PlayHost().Rules().start_speed;
}
float CFigureServices::GetDeltaLevelSpeed() {
  return PlayHost().Rules().speed_step;
}

// Any of the pointers may be null, and a null one is skipped, so the plug-in can ask for only the
// keys it needs.
void CFigureServices::GetControls(bool* left, bool* right, bool* rotate, bool* down, bool* drop) {
  if (left) *left = controls.left;
  if (right) *right = controls.right;
  if (rotate) *rotate = controls.rotate;
  if (down) *down = controls.down;
  if (drop) *drop = controls.drop;
}

bool CFigureServices::CanPlace(int x, int y, int shape, int rotation) {
  return current && current->CanPlace(x, y, shape, rotation);
}
int CFigureServices::GetKind() {
  return current ? current->kind : 0;
}
int CFigureServices::GetShape() {
  return current ? current->GetShape() : 0;
}
int CFigureServices::GetRotation() {
  return current ? current->GetRotation() : 0;
}
int CFigureServices::NextRotation() {
  return current ? current->NextRotation() : 0;
}
void CFigureServices::Rotate() {
  if (current) current->Rotate();
}

void CFigureServices::SetPosition(float x, float y) {
  if (!current) return;
  current->x = x;
  current->y = y;
}

// With no bound figure, neither output is written, so the caller's values stay as they were.
void CFigureServices::GetPosition(float* x, float* y) {
  if (!current) return;
  if (x) *x = current->x;
  if (y) *y = current->y;
}

float CFigureServices::GetAngle() {
  return current ? current->angle : 0.0f;
}
void CFigureServices::SetAngle(float angle) {
  if (current) current->angle = angle;
}
void CFigureServices::SetCycleSpeed(float speed) {
  cycle_speed = speed;
}

// A null text logs an empty line. Passing the text through "%s" keeps any percent sign in it from
// being read as a format.
void CFigureServices::Log(const char* text) {
  LogMessage("%s", text ? text : "");
}
