/*
 * Runs the saw special figure through its whole life. CreateNext sets up the preview beside the
 * well. MakeCurrent puts it near the middle of the top row. Each Update then slides, falls and
 * cuts until Fall reports the floor. Break then swaps the blade for three flying parts. Update
 * returns false once their flight time is over. UpdateTransforms must run after each state change
 * so Draw has fresh matrices for the blade or for the parts, whichever the state shows.
 */
#include "game/saw_figure.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "common/log.h"
#include "common/visual_random.h"
#include "game/field.h"
#include "game/figure_cells.h"
#include "game/figures_manager.h"
#include "game/play_host.h"
#include "game/row_math.h"

// One slide state for all saws, so a slide still running when a saw ends carries into the next
// one.
SlideState CSawFigure::slide;

namespace {

constexpr float kBladeScale = 0.016f, kPartScale = 0.02f;
// Half a cell right and down from the saw's top-left cell, which is the middle of the 2x2; both
// the blade's frame and the break point use it.
constexpr glm::vec2 kCentre(0.5f, 0.5f);
constexpr glm::vec3 kLight(0.0f, 0.0f, -10.0f);

constexpr FigureMesh kPartMeshes[CSawFigure::kParts] = {FigureMesh::kSawPart1, FigureMesh::kSawPart2,
                                                        FigureMesh::kSawPart3};

}  // namespace

CSawFigure::CSawFigure() {
  kind = kFigureBombOrSaw;
}

CSawFigure::~CSawFigure() {
  LogMessage("Figures: saw destructor");
}

// The preview does not use the field, so fixed world coordinates are enough here.
void CSawFigure::CreateNext() {
  blade_angle_ = 0.0f;
  wobble_ = 0.0f;
  is_next = true;
  x = -9.0f;
  y = 8.0f;
  z = 20.0f;
  LogMessage("Figures: saw constructor");
  // Builds the matrices at once so the preview can be drawn before any Update; this also advances
  // the blade angle by one frame's time.
  UpdateTransforms();
}

bool CSawFigure::MakeCurrent() {
  LogMessage("Figures: saw MakeCurrent");
  is_next = false;
  // Example: a width of 10 gives column 3, so the blade covers columns 3 and 4.
  const int start_column = CField::Instance()->size_w / 2 - 2;  // left of the middle on odd widths
  x = static_cast<float>(start_column);
  y = 0.0f;
  z = 0.0f;
  angle = 0.0f;
  FindReach(1);
  // The saw's entry never ends the game: the starting spot is not checked.
  return true;
}

bool CSawFigure::CanPlace(int px, int py, int, int) {
  const CField& field = *CField::Instance();
  // Shape and rotation are ignored. A cell counts as free when it is inside the field and is not a
  // wall, so blocks never stop the saw.
  return TwoByTwoFits(
      px, py, [&](int column, int row) { return field.Contains(column, row) && !field.Cell(column, row).IsWall(); });
}

void CSawFigure::Cut() {
  CField& field = *CField::Instance();
  // Example: a saw at x 3.7, y 7.2 cuts columns 2 to 6 and rows 6 to 10; cells outside the field
  // are skipped.
  const int left = static_cast<int>(x) - 1, top = static_cast<int>(y) - 1;
  for (int i = 0; i < kCutSize; ++i) {
    for (int j = 0; j < kCutSize; ++j) {
      const int column = left + i, row = top + j;
      if (field.Contains(column, row) && field.Cell(column, row).IsBlock()) field.DestroyCell(column, row, false);
    }
  }
}

void CSawFigure::Break() {
  state_ = kBroken;
  // Drops any fraction left by an unfinished slide, so the parts start from a whole column.
  x = std::floor(x);
  CField::Instance()->collapse_speed = 5.0f;
  // The flight time of the parts in Update is measured from here.
  break_time_ = PlayHost().PlayTime();
  const glm::vec3 centre = WorldPoint(kCentre);
  const auto r = [] { return VisualRandom01(); };  // where the parts fly is looks only
  // For r() of 0.5 the first part gets (-4.5, 11.25, -15). Every part gets the same z speed,
  // toward the viewer.
  parts_[0].velocity = {(4 * r() - 5) * 1.5f, (5 * r() + 5) * 1.5f, -15.0f};
  parts_[1].velocity = {(4 * r() + 1) * 1.5f, (12 * r() - 2) * 1.5f, -15.0f};
  parts_[2].velocity = {(4 * r() - 2) * 1.5f, (4 * r() - 2) * 1.5f, -15.0f};
  for (Part& part : parts_) {
    part.position = centre;
    part.spin = {(4 * r() - 2) * 3.0f, (4 * r() - 2) * 3.0f, (4 * r() - 2) * 3.0f};
  }
}

bool CSawFigure::Update(bool left, bool right, bool, bool down, bool drop) {
  CPlayHost& host = PlayHost();
  const float dt = host.FrameTime();
  if (state_ == kBroken) {
    // Returning false ends the figure once the parts have flown for kPartFlightTime seconds.
    if (host.PlayTime() - break_time_ >= kPartFlightTime) return false;
    for (Part& part : parts_) {
      part.position += part.velocity * dt;
      part.rotation += part.spin * dt;
    }
    UpdateTransforms();
    return true;
  }
  // The slide steps before the fall, so the fall is checked in the column the figure has just
  // reached.
  StepSlide(slide, dt);
  // Holding down or drop gives 40 cells per second; at a dt of 0.02 that is 0.8 rows per step.
  // When Fall stops on a row, the saw breaks and is not cut or turned in that step.
  if (!Fall((down || drop ? kFastFallSpeed : kFallSpeed) * dt)) {
    Break();
    return true;
  }
  StartSlide(slide, left, right);
  // The cut runs after the fall, so blocks the blade has just reached are removed in the same
  // step.
  Cut();
  // With the 10.5 added in UpdateTransforms, the blade turns at 16 radians per second while
  // falling.
  blade_angle_ += 5.5f * dt;
  // Swings between -0.4 and 0.4 radians, about once every 1.26 seconds.
  wobble_ = 0.4f * std::sin(5.0f * host.PlayTime());
  UpdateTransforms();
  return true;
}

void CSawFigure::UpdateTransforms() {
  blade_angle_ += 10.5f * PlayHost().FrameTime();
  const glm::mat4 view_projection = EngineViewProjection();
  // The blade is modelled lying flat; the quarter turn stands it up facing the viewer, and it
  // spins about its axle and wobbles about the vertical.
  const glm::mat4 blade = glm::scale(glm::mat4(1.0f), glm::vec3(kBladeScale)) *
                          rowmath::RotationYawPitchRoll(blade_angle_, 0.0f, 0.0f) *
                          rowmath::RotationYawPitchRoll(0.0f, -glm::half_pi<float>(), 0.0f) *
                          rowmath::RotationYawPitchRoll(wobble_, 0.0f, 0.0f) * Frame(kCentre);
  // In row-vector order the scale acts first, then the spin about y, the quarter turn about x, the
  // wobble about y, and last the frame at the saw's centre.
  blade_ = MakeCellMatrices(blade, view_projection);
  for (Part& part : parts_) {
    // Part positions are already in world space, so no field frame is applied; each part is only
    // scaled, turned and moved to where it has flown.
    const glm::mat4 world = glm::scale(glm::mat4(1.0f), glm::vec3(kPartScale)) *
                            rowmath::RotationYawPitchRoll(part.rotation.y, part.rotation.x, part.rotation.z) *
                            rowmath::Translation(part.position);
    part.matrices = MakeCellMatrices(world, view_projection);
  }
}

void CSawFigure::Draw() {
  CFigureResources& resources = CFiguresManager::Instance()->resources();
  // Draws nothing when the saw shading cannot be started.
  if (!resources.Begin(FigureShading::kSaw)) return;
  BlockMaterial steel;
  steel.diffuse = {0.3f, 0.4f, 0.6f, 1.0f};
  steel.ambient = {0.1f, 0.12f, 0.18f, 1.0f};
  // The blade faces the light squarely: a strong highlight would whiten the whole face.
  steel.specular = {0.3f, 0.24f, 0.24f, 1.0f};
  if (state_ == kFalling) {
    resources.DrawMesh(FigureShading::kSaw, resources.mesh(FigureMesh::kSaw), blade_, steel, kLight);
    return;
  }
  // Once broken, only the three parts are drawn, each with its own mesh and matrices.
  for (int i = 0; i < kParts; ++i) {
    resources.DrawMesh(FigureShading::kSaw, resources.mesh(kPartMeshes[i]), parts_[static_cast<size_t>(i)].matrices,
                       steel, kLight);
  }
}
