/*
 * The bomb falls and slides as a 2x2 piece, lands, waits through three timed stages, then destroys
 * every block in the cells its blast circle reaches. Update drives this: while falling it steps
 * the shared slide, falls, and circles the sparkle effect; once Fall stops it snaps to a whole
 * column, precomputes the blast cells and enters kLanded. After durations_[0] the sparkle gives
 * way to fire (kBurning), after durations_[1] it enters kFinal, and after durations_[2] Explode
 * runs and Update returns false. FuseTip reads fuse_world_, so it is valid only after
 * UpdateTransforms has run for the current position.
 */
#include "game/bomb_figure.h"

#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "common/log.h"
#include "game/field.h"
#include "game/figure_cells.h"
#include "game/figures_manager.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "game/spark_effect.h"

// StartSlide and StepSlide read and write this each falling frame.
SlideState CBombFigure::slide;

namespace {

constexpr glm::vec3 kBodyScale(0.012f, 0.012f, 0.011f);
constexpr float kFuseScale = 0.005f;
// Where the fuse leaves the body, in cells from the bomb's top-left cell; its tip in the fuse
// mesh's own units.
constexpr glm::vec2 kFuseBase(0.8f, -0.3f);
// FuseTip carries this point through fuse_world_ to get the world position of the flame.
constexpr glm::vec3 kFuseTipInMesh(180.0f, -20.0f, 0.0f);
// WorldPoint(kCentre) is where the sparkle circles, the blast effect starts and the final spark is
// drawn.
constexpr glm::vec2 kCentre(0.5f, 0.5f);
constexpr glm::vec3 kLight(0.0f, 0.0f, 10.0f);

// A small continuous stream with positive gravity, used while the bomb falls and waits.
const SparkStyle kSparkleStyle{
    .max_sparks = 60,
    .rate = 80.0f,
    .speed_min = 0.3f,
    .speed_max = 1.6f,
    .lifetime = 0.35f,
    .gravity = 4.0f,
    .start_color = {1.0f, 0.95f, 0.6f, 1.0f},
    .end_color = {1.0f, 0.35f, 0.05f, 0.0f},
    .start_size = 0.18f,
    .end_size = 0.04f,
};

const SparkStyle kFireStyle{
    .max_sparks = 120,
    .rate = 150.0f,
    .speed_min = 0.2f,
    .speed_max = 0.9f,
    .lifetime = 0.45f,
    .gravity = -3.0f,  // flames rise
    .start_color = {1.0f, 0.85f, 0.35f, 1.0f},
    .end_color = {0.9f, 0.15f, 0.0f, 0.0f},
    .start_size = 0.45f,
    .end_size = 0.12f,
};

// Sets a burst equal to max_sparks rather than a rate, so all 500 sparks leave at once.
const SparkStyle kBlastStyle{
    .max_sparks = 500,
    .burst = 500,
    .speed_min = 1.5f,
    .speed_max = 9.0f,
    .lifetime = 1.3f,
    .gravity = 5.0f,
    .start_color = {1.0f, 0.92f, 0.6f, 1.0f},
    .end_color = {1.0f, 0.2f, 0.0f, 0.0f},
    .start_size = 0.8f,
    .end_size = 0.15f,
};

}  // namespace

// Everything but the kind comes from the member initializers.
CBombFigure::CBombFigure() {
  LogMessage("Figures: bomb constructor");
  kind = kFigureBombOrSaw;
  LogMessage("Figures: bomb constructor ended");
}

// Releases through Let the sparkle and fire pointers this bomb may still hold; the blast effect is
// never attached, so there is nothing to release for it.
CBombFigure::~CBombFigure() {
  LogMessage("Figures: bomb destructor");
  CSparkEffect::Let(sparkle_);
  CSparkEffect::Let(fire_);
}

// The preview sits at a fixed spot off the well; the matrices are built now so Draw has something
// to show.
void CBombFigure::CreateNext() {
  LogMessage("Figures: bomb CreateNext");
  is_next = true;
  x = -9.0f;
  y = 7.0f;
  z = 20.0f;
  LogMessage("Figures: bomb Update");
  UpdateTransforms();
  LogMessage("Figures: bomb Update ended");
}

bool CBombFigure::MakeCurrent() {
  LogMessage("Figures: bomb MakeCurrent");
  is_next = false;
  // Integer division: width 10 gives column 3, width 11 also gives column 3.
  const int start_column = CField::Instance()->size_w / 2 - 2;  // left of the middle on odd widths
  x = static_cast<float>(start_column);
  y = 0.0f;
  z = 0.0f;
  angle = 0.0f;
  // Reset on every launch: from landing to blast takes 0.5 + 1 + 1 = 2.5 seconds.
  durations_[0] = 0.5f;
  durations_[1] = 1.0f;
  durations_[2] = 1.0f;
  FindReach(0);
  // Start may return null; every later use of sparkle_ checks it, so the bomb then simply falls
  // without sparkle.
  if (!sparkle_) {
    if (CSparkEffect* effect = CSparkEffect::Start(kSparkleStyle, FuseTip())) effect->Attach(&sparkle_);
  }
  return true;
}

bool CBombFigure::CanPlace(int px, int py, int, int) {
  const CField& field = *CField::Instance();
  // Walls, blocks and cells outside the field all refuse the bomb.
  return TwoByTwoFits(
      px, py, [&](int column, int row) { return field.Contains(column, row) && field.Cell(column, row).IsEmpty(); });
}

// Each timed state measures its age from this play-time stamp.
void CBombFigure::Enter(State state) {
  state_ = state;
  state_start_ = PlayHost().PlayTime();
}

// Returns true while the bomb lives and false on the frame it explodes. Down or drop gives 24
// cells per second instead of 3: at 60 fps that is 0.4 instead of 0.05 cells a frame.
bool CBombFigure::Update(bool left, bool right, bool, bool down, bool drop) {
  CPlayHost& host = PlayHost();
  const float now = host.PlayTime(), dt = host.FrameTime();
  switch (state_) {
    case kFalling: {
      StepSlide(slide, dt);
      if (!Fall((down || drop ? kFastFallSpeed : kFallSpeed) * dt)) {
        // A slide can leave a fractional column, e.g. 3.7 becomes 3, so the blast centre and the
        // cached cells sit on a whole column.
        x = std::floor(x);
        UpdateTransforms();
        // Placed after UpdateTransforms so FuseTip uses the landed fuse matrix.
        if (sparkle_) sparkle_->origin = FuseTip();
        BlastCells();  // where it lies now, it will blast: found here, the blast step has less to do
        Enter(kLanded);
        return true;
      }
      StartSlide(slide, left, right);
      UpdateTransforms();
      // The body turns 0.5 radians a second only while falling; it stays still once landed.
      spin_ -= 0.5f * dt;
      if (sparkle_) {
        // The sparkle circles the centre with radius 0.5 in x and z, 0.8 to 0.9 above it, once
        // every 2π/5 ≈ 1.26 seconds.
        const float t = 5.0f * now;
        sparkle_->origin =
            WorldPoint(kCentre) + glm::vec3(0.5f * std::sin(t), 0.8f + 0.1f * std::sin(t), 0.5f * std::cos(t));
      }
      return true;
    }
    case kLanded:
      // Fire is started once; a null from Start leaves the bomb burning without fire.
      if (now - state_start_ >= durations_[0]) {
        if (!fire_) {
          if (CSparkEffect* effect = CSparkEffect::Start(kFireStyle, FuseTip())) effect->Attach(&fire_);
        }
        // The sparkle ends as the fire begins.
        CSparkEffect::Let(sparkle_);
        host.PlaySample("bombwait.ogg", 1.0f);
        Enter(kBurning);
      }
      return true;
    case kBurning:
      if (now - state_start_ >= durations_[1]) Enter(kFinal);
      return true;
    // Covers kFinal: the false return after Explode is the bomb's last update.
    default:
      if (now - state_start_ < durations_[2]) return true;
      Explode();
      return false;
  }
}

const std::vector<glm::ivec2>& CBombFigure::BlastCells() {
  const glm::vec2 centre(x, y);
  // Exact float comparison: any move of (x, y) recomputes, while the call from Explode at the
  // landed spot reuses the list built on landing.
  if (blast_found_ && blast_centre_ == centre) return blast_cells_;
  // The blast samples kRadius * 10 radii, a tenth apart, in each of 360 whole-radian
  // directions: 360 turns scatter them round the circle. Their offsets from the centre are the
  // same for every bomb.
  static const std::vector<glm::vec2> kSamples = [] {
    std::vector<glm::vec2> samples;
    // 5 * 10 * 360 = 18000 samples, with radii 0 to 4.9 cells.
    samples.reserve(static_cast<size_t>(kRadius) * 10 * 360);
    for (int step = 0; step < kRadius * 10; ++step) {
      const float r = static_cast<float>(step) * 0.1f;
      for (int theta = 0; theta < 360; ++theta) {
        const float a = static_cast<float>(theta);
        samples.emplace_back(r * std::cos(a), r * std::sin(a));
      }
    }
    return samples;
  }();
  // Most samples fall into a cell an earlier one reached; a small grid round the centre ticks
  // off the cells seen.
  constexpr int kSpan = kRadius + 2, kSide = 2 * kSpan + 1;
  // kSpan 7, kSide 15: a 15x15 grid (225 flags) covering the 4.9-cell reach plus one cell lost to
  // truncation on each side.
  std::array<bool, kSide * kSide> seen{};
  // Truncation towards zero; after landing x is whole, so centre_column equals x.
  const int centre_column = static_cast<int>(x), centre_row = static_cast<int>(y);
  blast_cells_.clear();
  for (const glm::vec2& offset : kSamples) {
    const int column = static_cast<int>(x + offset.x);
    const int row = static_cast<int>(y + offset.y);
    // Grid indexes relative to the centre cell; a sample outside the grid is never ticked off and
    // goes straight into the list.
    const int i = column - centre_column + kSpan, j = row - centre_row + kSpan;
    if (i >= 0 && i < kSide && j >= 0 && j < kSide) {
      bool& tick = seen[static_cast<size_t>(j * kSide + i)];
      if (tick) continue;
      tick = true;
    }
    // Cells outside the field are listed too; Explode skips them through Contains.
    blast_cells_.emplace_back(column, row);
  }
  // Remembered so the next call at the same spot returns the list unchanged.
  blast_centre_ = centre;
  blast_found_ = true;
  return blast_cells_;
}

void CBombFigure::Explode() {
  // Only a cell's first sample can find its block (a destroyed cell stays empty), so the well is
  // read once a cell, in the order of the first samples.
  CField& field = *CField::Instance();
  for (const glm::ivec2& cell : BlastCells()) {
    if (field.Contains(cell.x, cell.y) && field.Cell(cell.x, cell.y).IsBlock())
      field.DestroyCell(cell.x, cell.y, false);
  }
  // Set to 5, as the bounce bomb also does when it ends.
  field.collapse_speed = 5.0f;
  CPlayHost& host = PlayHost();
  // Stops the fuse sound started on entering kBurning.
  host.StopSample("bombwait.ogg");
  host.PlaySample("bombexplode.ogg", 1.0f);
  CSparkEffect::Let(fire_);
  // Not attached, so the bomb keeps no pointer to the blast effect.
  CSparkEffect::Start(kBlastStyle, WorldPoint(kCentre));
}

glm::vec3 CBombFigure::FuseTip() const {
  return rowmath::TransformCoord(kFuseTipInMesh, fuse_world_);
}

void CBombFigure::UpdateTransforms() {
  const glm::mat4 view_projection = EngineViewProjection();
  // The body turns slowly about the axis through its fuse, so the fuse stays where it is.
  const glm::vec3 axis = glm::normalize(glm::vec3(kFuseBase - kCentre, 0.0f));
  // The transpose of a rotation matrix is its inverse, so this turns by -spin_.
  const glm::mat4 turn = glm::transpose(glm::rotate(glm::mat4(1.0f), spin_, axis));
  const glm::mat4 body_world = glm::scale(glm::mat4(1.0f), kBodyScale) * turn * Frame(kCentre);
  // The fuse gets no spin turn, only a fixed -π/2 roll, so it keeps its place while the body
  // turns.
  fuse_world_ = glm::scale(glm::mat4(1.0f), glm::vec3(kFuseScale)) *
                rowmath::RotationYawPitchRoll(0.0f, 0.0f, -glm::half_pi<float>()) * Frame(kFuseBase);
  body_ = MakeCellMatrices(body_world, view_projection);
  fuse_ = MakeCellMatrices(fuse_world_, view_projection);
}

void CBombFigure::Draw() {
  CFigureResources& resources = CFiguresManager::Instance()->resources();
  // Only the meshes depend on Begin; the sparks below are drawn either way.
  if (resources.Begin(FigureShading::kBomb)) {
    // Basic shading uses a darker green body and a white fuse.
    const bool basic = resources.Basic(FigureShading::kBomb);
    BlockMaterial body, fuse;
    body.diffuse = basic ? glm::vec4(0.05f, 0.2f, 0.05f, 1.0f) : glm::vec4(0.1f, 0.3f, 0.1f, 1.0f);
    fuse.diffuse = basic ? glm::vec4(1.0f) : glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    body.ambient = fuse.ambient = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    resources.DrawMesh(FigureShading::kBomb, resources.mesh(FigureMesh::kBomb), body_, body, kLight);
    resources.DrawMesh(FigureShading::kBomb, resources.mesh(FigureMesh::kFuse), fuse_, fuse, kLight);
  }
  // Burning shows a 1.3 spark at the fuse tip; the final stage shows a 2.5 spark 0.15 units from
  // the centre towards the camera eye.
  if (state_ == kBurning) {
    resources.DrawSpark(FuseTip(), 1.3f);
  } else if (state_ == kFinal) {
    const glm::vec3 centre = WorldPoint(kCentre);
    resources.DrawSpark(centre + glm::normalize(CameraEye() - centre) * 0.15f, 2.5f);
  }
}
