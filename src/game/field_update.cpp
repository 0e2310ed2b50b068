#include <cmath>
#include <utility>

#include "common/visual_random.h"
#include "game/field.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "render/render_device.h"

namespace {

constexpr float kFlipSpeed = 0.5f;  // the flip lasts 2 s
constexpr float kNormalCollapse = 5.0f;
constexpr float kFlipCollapse = 15.0f;

// The sine and cosine of an angle, turned on by another's: sin(a + b) = sin a cos b + cos a
// sin b, cos(a + b) = cos a cos b - sin a sin b.
glm::vec2 Turn(const glm::vec2& a, const glm::vec2& b) {
  return {a.x * b.y + a.y * b.x, a.y * b.y - a.x * b.x};
}

glm::vec2 SinCos(float angle) {
  return {std::sin(angle), std::cos(angle)};
}

}  // namespace

void CField::Update() {
  CPlayHost& host = PlayHost();
  if (host.MenuState() != kMenuHidden) return;
  if (flipping) {
    StepFlip();
  } else {
    collapse_speed = kNormalCollapse;
  }
  // The spins, the wave, the debris, the shake and the matrices change only what is drawn, and
  // nothing the game decides reads them: a headless game (no device: the tools, the replay
  // check) skips them and plays the same game for far less.
  const bool drawn = GetRenderDevice() != nullptr;
  spin_interval = 1.0f - static_cast<float>(host.Level()) * 0.05f;
  if (drawn) {
    StepSpin();
    StepWobble();
  }
  if (host.Settings().game_type == 1) {
    ScanForColorGame();
  } else {
    ScanForSimpleGame();
  }
  StepFalls();
  if (drawn) debris_.Update(host.GameTime(), host.FrameTime());
  for (CFieldDestroyer& destroyer : destroyers_)
    destroyer.Update(*this);
  RebuildWorld();
  if (drawn) UpdateTransforms();
}

void CField::StepFlip() {
  const float f = (PlayHost().GameTime() - flip_start) * kFlipSpeed;
  // Engine time runs on while the menu stops the field, so a step may find the flip further
  // on, or over: the mirror and the drop it passed meanwhile still happen, in their order.
  if (f >= 0.5f && flip_last < 0.5f) MirrorOpenRows();
  if (f >= 0.55f && flip_last < 0.55f) ComputeFalls(kFlipCollapse);
  flip_last = f;
  if (f >= 1.0f) {
    flipping = false;
    flip_angles.x = 0.0f;
  } else {
    flip_angles.x = f < 0.5f ? glm::pi<float>() * f : -glm::pi<float>() * (1.0f - f);
  }
}

void CField::MirrorOpenRows() {
  // The walls stay where they are, the floor and its corners too: a floor mirrored to the top
  // would close the well to the next figure. Each column's run of open cells between walls
  // turns upside down instead.
  for (int column = 0; column < size_w; ++column) {
    int row = 0;
    while (row < size_h) {
      if (Cell(column, row).IsWall()) {
        ++row;
        continue;
      }
      int end = row;
      while (end < size_h && !Cell(column, end).IsWall())
        ++end;
      for (int top = row, bottom = end - 1; top < bottom; ++top, --bottom)
        std::swap(Cell(column, top), Cell(column, bottom));
      row = end;
    }
  }
}

void CField::StepSpin() {
  if (cells_.empty()) return;  // no well was read
  const float now = PlayHost().GameTime();
  if (spin_kind == 0 && now - spin_start > spin_interval) {
    spin_start = now;
    // Which row or column turns, and which way, is looks only.
    spin_kind = 1 + static_cast<int>(VisualRandomIndex(2));
    spin_axis = static_cast<int>(VisualRandomIndex(2));
    spin_positive = VisualRandomIndex(2) == 1;
    spin_index = static_cast<int>(VisualRandomIndex(static_cast<size_t>(spin_kind == 1 ? size_h : size_w)));
  }
  if (spin_kind == 0) return;
  const float f = (now - spin_start) / spin_duration;
  const float angle = spin_positive ? glm::half_pi<float>() : -glm::half_pi<float>();
  const glm::quat q = glm::angleAxis(angle, spin_axis == 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
  const int count = spin_kind == 1 ? size_w : size_h;
  for (int i = 0; i < count; ++i) {
    FieldCell& cell = spin_kind == 1 ? Cell(i, spin_index) : Cell(spin_index, i);
    const glm::quat target = rowmath::Multiply(cell.rotation, q);
    if (f < 1.0f) {
      cell.shown_rotation = glm::slerp(cell.rotation, target, f);
    } else {
      cell.rotation = cell.shown_rotation = target;
    }
  }
  if (f >= 1.0f) {
    spin_kind = 0;
    spin_start = now;
  }
}

void CField::StepWobble() {
  // Each cell's wave is the sine of time, row phase and column phase added: the sines and
  // cosines of the rows' and the columns' phases come from turning by one row's or column's
  // step, so the whole well takes three sines and cosines instead of one sine per cell.
  column_waves_.resize(static_cast<size_t>(size_w));
  const glm::vec2 column_step = SinCos(wobble_column_phase);
  glm::vec2 wave(0.0f, 1.0f);
  for (glm::vec2& column_wave : column_waves_) {
    column_wave = wave;
    wave = Turn(wave, column_step);
  }
  const glm::vec2 row_step = SinCos(wobble_row_phase);
  glm::vec2 row_wave = SinCos(PlayHost().GameTime() * wobble_frequency);
  for (int row = 0; row < size_h; ++row, row_wave = Turn(row_wave, row_step)) {
    for (int column = 0; column < size_w; ++column) {
      FieldCell& cell = Cell(column, row);
      if (cell.IsEmpty()) continue;
      const float amplitude = wobble_amplitude * (cell.IsWall() ? 1.0f : block_wobble);
      cell.wobble = glm::vec3(Turn(row_wave, column_waves_[static_cast<size_t>(column)]).x * amplitude, 0.0f, 0.0f);
    }
  }
}

void CField::StepFalls() {
  const CPlayHost& host = PlayHost();
  if (host.Settings().game_type == 1) {
    for (const FieldCell& cell : cells_) {
      if (cell.IsBlock() && cell.destroying) return;
    }
  }
  const float step = collapse_speed * host.FrameTime();
  for (int row = size_h - 2; row >= 0; --row) {
    for (int column = 0; column < size_w; ++column) {
      FieldCell& cell = Cell(column, row);
      if (!cell.IsBlock() || cell.fall <= 0) continue;
      cell.fall_progress += step;
      if (cell.fall_progress < block_size.y) continue;
      FieldCell& below = Cell(column, row + 1);
      if (below.IsBlock() && below.fall > 0) {
        cell.fall_progress = block_size.y;  // waits for the falling block below to make room
        continue;
      }
      if (!below.IsEmpty()) {
        // Never overwrite a block or a wall: the fall count was more than the gap.
        cell.fall = 0;
        cell.fall_progress = 0.0f;
        continue;
      }
      below = cell;
      below.fall_progress = 0.0f;
      // A count larger than the gap must not outlast the bottom row, which never falls: the
      // block would wait there for ever and the field would never settle.
      below.fall = row + 1 == size_h - 1 ? 0 : below.fall - 1;
      below.shown_rotation = below.rotation;
      ClearCell(cell);
    }
  }
}
