/*
 * Holds the well's cell matrix and the transform that sets it in the world. Create reads a width,
 * a height and one character per cell; Clear empties every non-wall cell and resets the flip and
 * tilt angles; PrepareForNewGame sets the look parameters, loads kMatrixFile and clears it.
 * RebuildWorld combines tilt, flip angles and position into world, which CellWorldPosition
 * applies. Feedback eases the tilt towards input-driven targets each frame, and StartFlight with
 * StepFlight move position and tilt linearly over game time for the intro and outro.
 */
#include "game/field.h"

#include <cmath>
#include <fstream>

#include "common/log.h"
#include "game/figures_manager.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "platform/fs/fs.h"

namespace {

constexpr int kMaxSide = 1000;  // larger matrices are taken as broken files

// The move of |value| towards |target| by at most |step|, set exactly when closer than 1e-6.
float Approach(float value, float target, float step) {
  const float d = target - value;
  // Approach(0, 1, 0.3) gives 0.3; Approach(0.9, 1, 0.3) gives exactly 1.
  if (std::abs(d) < 0.000001f || std::abs(d) <= step) return target;
  return value + (d > 0 ? step : -step);
}

}  // namespace

// Value -1 marks the cell empty; the rest resets its fall, destruction and animation state.
void ClearCell(FieldCell& cell) {
  cell.value = -1;
  cell.fall = 0;
  cell.fall_progress = 0.0f;
  cell.destroying = false;
  cell.offset = glm::vec3(0.0f);
  cell.angles = glm::vec3(0.0f);
  cell.rotation = cell.shown_rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

CField::CField() {
  LogMessage("CField: creating CField instance");
  blocks_.Load();
}

bool CField::Create(const char* file) {
  LogMessage("Create field from %s", file);
  std::ifstream in(platform::fs::ResolvePath(file));
  int w = 0, h = 0;
  // A missing size, a side below 1 or a side over 1000 fails before anything is allocated.
  if (!(in >> w >> h) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    LogMessage("Error, couldn't read the field size from %s", file);
    return false;
  }
  std::vector<FieldCell> cells(static_cast<size_t>(w * h));
  for (FieldCell& cell : cells) {
    // Reading a char skips whitespace, so the matrix may be laid out in lines.
    char c = 0;
    if (!(in >> c)) {
      LogMessage("Error, the field matrix in %s ends early", file);
      return false;
    }
    // '0' gives -1, empty; any other character c gives 47 - c, e.g. '1' gives -2, and is kept only
    // if IsWall accepts the value.
    cell.value = c == '0' ? -1 : 47 - c;
    if (!cell.IsEmpty() && !cell.IsWall()) {
      LogMessage("Error, bad field cell '%c' in %s", c, file);
      return false;
    }
  }
  // The sizes and cells change only after the whole matrix parsed, so a failed read leaves the
  // previous field untouched.
  size_w = w;
  size_h = h;
  LogMessage("size_w = %d", size_w);
  LogMessage("size_h = %d", size_h);
  cells_ = std::move(cells);
  return true;
}

void CField::Clear() {
  LogMessage("Clear");
  LogMessage("size_w = %d", size_w);
  LogMessage("size_h = %d", size_h);
  for (FieldCell& cell : cells_) {
    // Walls survive; every other cell goes back to empty.
    if (!cell.IsWall()) ClearCell(cell);
  }
  flip_angles = glm::vec3(0.0f);
  base_pitch = glm::pi<float>();
  tilt.x = glm::pi<float>();
}

void CField::PrepareForNewGame() {
  LogMessage("PrepareForNewGame_0");
  world = glm::mat4(1.0f);
  LogMessage("PrepareForNewGame_1");
  position = glm::vec3(0.0f, 0.0f, 17.0f);
  LogMessage("PrepareForNewGame_2");
  block_size = glm::vec2(0.96f, 0.96f);
  LogMessage("PrepareForNewGame_3");
  block_gap = glm::vec2(0.0f);
  materials = DefaultBlockMaterials();
  for (int step = 4; step <= 11; ++step)
    LogMessage("PrepareForNewGame_%d", step);  // one per material
  Create(kMatrixFile);
  LogMessage("PrepareForNewGame_12");
  Clear();
  LogMessage("PrepareForNewGame_13");
  // Replaces the position set at the start of this function.
  position = kRestPosition;
  LogMessage("PrepareForNewGame_14");
  flipping = flip_pending = false;
  spin_kind = 0;
  for (CFieldDestroyer& destroyer : destroyers_)
    destroyer.Reset();
  wobble_amplitude = 0.03f;
  wobble_frequency = 8.0f;
  wobble_column_phase = 0.7f;
  wobble_row_phase = 0.7f;
  LogMessage("PrepareForNewGame_15");
  block_wobble = 0.5f;
  figure_wobble = 1.0f;
  LogMessage("PrepareForNewGame_16");
}

glm::vec3 CField::CellWorldPosition(int column, int row) const {
  const glm::vec2 p = Pitch();
  const FieldCell& cell = Cell(column, row);
  // Cells are centred on the field's origin: width 10 with pitch 0.96 puts column 0 at -4.32 and
  // column 9 at 4.32, plus the cell's own offset.
  const glm::vec3 local(static_cast<float>(column) * p.x - static_cast<float>(size_w - 1) * p.x * 0.5f + cell.offset.x,
                        static_cast<float>(row) * p.y - static_cast<float>(size_h - 1) * p.y * 0.5f + cell.offset.y,
                        cell.offset.z);
  return rowmath::TransformCoord(local, world);
}

void CField::RebuildWorld() {
  world = rowmath::RotationYawPitchRoll(tilt.y, tilt.x, tilt.z) *
          rowmath::RotationYawPitchRoll(flip_angles.y, flip_angles.x, flip_angles.z) * rowmath::Translation(position);
}

void CField::Feedback(int direction, bool drop) {
  const CPlayHost& host = PlayHost();
  const FieldFeedback& f = host.Feedback();
  const float dt = host.FrameTime();
  // Pitch is eased relative to base_pitch: towards down_angle while dropping, back to 0 otherwise.
  const float d = tilt.x - base_pitch;
  tilt.x = base_pitch + (drop ? Approach(d, f.down_angle, f.down_speed * dt) : Approach(d, 0.0f, f.down_store * dt));
  if (direction == 0) {
    tilt.y = Approach(tilt.y, 0.0f, f.rotate_store * dt);
    return;
  }
  const CFigure* figure = CFiguresManager::Instance()->GetCurrentFigure();
  // With no figure, or no room between leftmost and rightmost, the yaw keeps its value.
  if (!figure || figure->rightmost == figure->leftmost) return;
  // Maps the figure's x from leftmost..rightmost onto -rotate_angle..+rotate_angle: leftmost 0,
  // rightmost 8, x 6 gives 2 * (0.75 - 0.5) = 0.5 of rotate_angle.
  const float target =
      2.0f *
      ((figure->x - static_cast<float>(figure->leftmost)) / static_cast<float>(figure->rightmost - figure->leftmost) -
       0.5f) *
      f.rotate_angle;
  tilt.y = Approach(tilt.y, target, f.rotate_speed * dt);
}

void CField::StartFlight(float duration, const glm::vec3& from_position, const glm::vec3& to_position,
                         const glm::vec3& from_tilt, const glm::vec3& to_tilt) {
  // Game time, not play time, drives the flight.
  flight_ = {PlayHost().GameTime(), duration, from_position, to_position, from_tilt, to_tilt};
  position = from_position;
  tilt = from_tilt;
}

bool CField::StepFlight() {
  const float f = (PlayHost().GameTime() - flight_.start) / flight_.duration;
  // Once the time is up, position and tilt snap exactly to the end values and false reports the
  // flight over.
  if (f >= 1.0f) {
    position = flight_.to_position;
    tilt = flight_.to_tilt;
    return false;
  }
  position = glm::mix(flight_.from_position, flight_.to_position, f);
  tilt = glm::mix(flight_.from_tilt, flight_.to_tilt, f);
  return true;
}

void CField::StartIntro() {
  // From z -3 at pitch 1.57 to the rest position at pitch 3.14.
  StartFlight(kIntroTime, {0.0f, 0.0f, -3.0f}, kRestPosition, {1.57f, 0.0f, 0.0f}, {3.14f, 0.0f, 0.0f});
}

bool CField::StepIntro() {
  return StepFlight();
}

void CField::StartOutro() {
  StartFlight(kOutroTime, kRestPosition, {0.0f, 0.0f, -3.0f}, {3.14f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
}

bool CField::StepOutro() {
  return StepFlight();
}

void CField::BeginFlip() {
  // Restarts the colour chain at stage 0 and stamps the flip's start on the game clock.
  CFiguresManager::Instance()->color_chain_stage = 0;
  flip_start = PlayHost().GameTime();
  flipping = true;
  flip_pending = false;
  flip_last = 0.0f;
}
