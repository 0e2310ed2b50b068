/*
 * A ball launched into the well that flies for flight_time_ seconds, its speed rising linearly
 * from kMinSpeed to kMaxSpeed, reflecting off anything not empty and destroying the blocks it
 * touches. Update splits each frame's travel into five substeps, and each substep calls Probe at
 * the candidate position. Probe knocks out touched blocks into the flying fragments and reports a
 * contact normal; a contact reflects direction instead of moving. When time runs out an end burst
 * starts, and Update returns false then or at once when the field holds no block.
 */
#include "game/bounce_bomb_figure.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "common/log.h"
#include "common/visual_random.h"
#include "game/field.h"
#include "game/figure_cells.h"
#include "game/figures_manager.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "game/spark_effect.h"

namespace {

constexpr float kScale = 0.0115f;
// Radians per second about each axis, added to spin_ every flying frame.
constexpr glm::vec3 kSpinRates(1.0f, 1.5f, 2.0f);
// The ball's centre is at (x, y) in cells, where cell c spans c to c + 1.
constexpr glm::vec2 kCentre(-0.5f, -0.5f);
// Update moves speed * dt * 0.2 per substep, a fifth of the frame's travel, so the five substeps
// add up to the whole frame.
constexpr int kSubsteps = 5;

const char* RandomBounce() {
  static constexpr const char* kBounces[] = {"bounce1.ogg", "bounce2.ogg", "bounce3.ogg"};
  return kBounces[VisualRandomIndex(3)];
}

const SparkStyle kEndStyle{
    .max_sparks = 250,
    .burst = 250,
    .speed_min = 1.0f,
    .speed_max = 6.0f,
    .lifetime = 1.0f,
    .gravity = 3.0f,
    .start_color = {0.6f, 1.0f, 0.5f, 1.0f},
    .end_color = {0.1f, 0.4f, 0.0f, 0.0f},
    .start_size = 0.6f,
    .end_size = 0.1f,
};

}  // namespace

// Read once here, so a rule change during the flight does not alter it.
CBounceBombFigure::CBounceBombFigure() : flight_time_(PlayHost().Rules().bounce_bomb_time) {
  kind = kFigureBounceBomb;
}

void CBounceBombFigure::CreateNext() {
  is_next = true;
  x = -10.0f;
  y = 8.0f;
  z = 20.0f;
  UpdateTransforms();
}

bool CBounceBombFigure::MakeCurrent() {
  LogMessage("Figures: bounce bomb MakeCurrent");
  is_next = false;
  const int start_column = CField::Instance()->size_w / 2 - 2;  // left of the middle on odd widths
  // Width 10 gives column 3, so x = 6 and y = 2.5.
  x = static_cast<float>(start_column) + 3.0f;
  y = 2.5f;
  z = 0.0f;
  angle = 0.0f;
  // Both the speed ramp and the shell colour measure elapsed time from this stamp.
  start_ = PlayHost().PlayTime();
  return true;
}

bool CBounceBombFigure::CanPlace(int px, int py, int, int) {
  const CField& field = *CField::Instance();
  return TwoByTwoFits(
      px, py, [&](int column, int row) { return field.Contains(column, row) && field.Cell(column, row).IsEmpty(); });
}

// The eight probes lie 0.7 cells from (cx, cy), π/4 apart, starting at angle 0.
bool CBounceBombFigure::Probe(float cx, float cy, glm::vec2& normal) {
  CField& field = *CField::Instance();
  CFlyingFragments& fragments = CFiguresManager::Instance()->fragments();
  bool contact = false, destroyed = false;
  float theta = 0.0f;
  for (int i = 0; i < 8; ++i, theta += glm::quarter_pi<float>()) {
    // Truncation picks the cell the probe point lies in.
    const int column = static_cast<int>(cx + kProbeRadius * std::cos(theta));
    const int row = static_cast<int>(cy + kProbeRadius * std::sin(theta));
    // Outside the matrix counts as wall: a well that is not closed by walls still holds the ball.
    const bool inside = field.Contains(column, row);
    if (inside && field.Cell(column, row).IsEmpty()) continue;
    contact = true;
    // θ in [π/4, 3π/4) gives (0, -1), [3π/4, 5π/4) gives (1, 0), [5π/4, 7π/4) gives (0, 1), the
    // rest (-1, 0); each contact overwrites normal, so the last one found in angle order wins.
    if (theta >= glm::quarter_pi<float>() && theta < 3.0f * glm::quarter_pi<float>()) {
      normal = {0.0f, -1.0f};  // below
    } else if (theta >= 3.0f * glm::quarter_pi<float>() && theta < 5.0f * glm::quarter_pi<float>()) {
      normal = {1.0f, 0.0f};  // left
    } else if (theta >= 5.0f * glm::quarter_pi<float>() && theta < 7.0f * glm::quarter_pi<float>()) {
      normal = {0.0f, 1.0f};  // above
    } else {
      normal = {-1.0f, 0.0f};  // right
    }
    // Walls and points outside the field only reflect; blocks are also destroyed.
    if (!inside || !field.Cell(column, row).IsBlock()) continue;
    const FieldCell& cell = field.Cell(column, row);
    // The fragment is added before DestroyCell, since it reads the cell's angles and value.
    fragments.Add(field.CellWorldPosition(column, row), cell.angles, cell.value);
    field.DestroyCell(column, row, true);
    PlayHost().PlaySample(RandomBounce(), 1.0f);
    destroyed = true;
  }
  if (destroyed) fragments.Update();
  return contact;
}

// Input is ignored; the ball moves only by its own direction.
bool CBounceBombFigure::Update(bool, bool, bool, bool, bool) {
  CPlayHost& host = PlayHost();
  CField& field = *CField::Instance();
  // The trail's look is set again every frame while a trail exists.
  if (CTraceEmitter* trail = trail_.Get()) {
    trail->position = WorldPoint(kCentre);
    trail->start_size = 2.3f;
    trail->end_size = 2.0f;
    trail->start_color = {0.0f, 0.3f, 0.0f, 0.5f};
    trail->end_color = {0.1f, 0.1f, 0.1f, 0.0f};
    trail->spacing = 0.2f;
    trail->lifetime = 0.2f;
    trail->active = true;
  }
  // An empty field skips both the flight and the end burst and ends at once.
  if (!field.IsEmpty()) {
    const float elapsed = host.PlayTime() - start_, dt = host.FrameTime();
    if (elapsed < flight_time_) {
      // Linear ramp: with a 10 second flight, at 5 seconds the speed is 10 + 20 * 0.5 = 20 cells
      // per second.
      const float speed = kMinSpeed + (kMaxSpeed - kMinSpeed) * elapsed / flight_time_;
      spin_ += kSpinRates * dt;
      for (int i = 0; i < kSubsteps; ++i) {
        const float step = speed * dt * 0.2f;
        const float cx = x + direction.x * step, cy = y + direction.y * step;
        glm::vec2 normal;
        // On contact the ball stays put for this substep and only turns.
        if (!Probe(cx, cy, normal)) {
          x = cx;
          y = cy;
        } else {
          host.PlaySample(RandomBounce(), 0.3f);
          // Reflection d - 2(d·n)n: (0.607, 0.707) against (0, -1) gives dot -0.707 and becomes
          // (0.607, -0.707).
          direction -= 2.0f * glm::dot(direction, normal) * normal;
        }
      }
      UpdateTransforms();
      return true;
    }
    UpdateTransforms();
    // The burst starts at the ball's final position.
    CSparkEffect::Start(kEndStyle, WorldPoint(kCentre));
  }
  field.collapse_speed = 5.0f;
  return false;
}

void CBounceBombFigure::UpdateTransforms() {
  const glm::mat4 view_projection = EngineViewProjection();
  const glm::mat4 world = glm::scale(glm::mat4(1.0f), glm::vec3(kScale)) *
                          rowmath::RotationYawPitchRoll(spin_.x, spin_.y, spin_.z) *
                          Frame(is_next ? glm::vec2(0.0f) : kCentre);
  matrices_ = MakeCellMatrices(world, view_projection);
}

void CBounceBombFigure::Draw() {
  CFigureResources& resources = CFiguresManager::Instance()->resources();
  if (!resources.Begin(FigureShading::kBounceBomb)) return;
  BlockMaterial body;
  body.diffuse = {0.1f, 0.1f, 0.1f, 1.0f};
  body.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
  body.specular = {0.8f, 0.8f, 0.8f, 1.0f};
  // f is the spent fraction of the flight, held at 0 for the preview or a zero flight time.
  const float f =
      is_next || flight_time_ <= 0.0f ? 0.0f : std::clamp((PlayHost().PlayTime() - start_) / flight_time_, 0.0f, 1.0f);
  BlockMaterial shell = body;
  // Green when launched, glowing red as its time runs out.
  shell.diffuse = {0.7f * f, 0.7f - 0.5f * f, 0.15f, 1.0f};
  shell.ambient = {0.25f * f, 0.2f - 0.1f * f, 0.05f, 1.0f};
  const glm::vec3 light(0.0f, 0.0f, -10.0f);
  resources.DrawMesh(FigureShading::kBounceBomb, resources.mesh(FigureMesh::kBounceBody), matrices_, body, light);
  resources.DrawMesh(FigureShading::kBounceBomb, resources.mesh(FigureMesh::kBounceShell), matrices_, shell, light);
}
