/*
 * Keeps the knocked-out blocks as a list of fragments, timed on the play host's play clock. Add
 * aims each fragment at a random point it reaches after kFlightTime seconds. Update removes the
 * expired fragments, moves the rest and rebuilds their cell matrices. Draw renders the matrices
 * from the last Update with the field's block renderer and materials.
 */
#include "game/flying_fragments.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "common/visual_random.h"
#include "game/field.h"
#include "game/figure_cells.h"
#include "game/play_host.h"
#include "game/row_math.h"

namespace {

constexpr float kFlightTime = 1.2f;  // seconds to the point in front of the well
constexpr float kTargetDepth = 4.0f;
constexpr glm::vec3 kLight(0.0f, 0.0f, 10.0f);

// Whether |p| (world space, the view centred on the well) lies on the screen's glass.
bool OnScreen(const glm::vec3& p) {
  return p.x > -0.7f && p.x < 0.7f && p.y > -0.3f && p.y < 0.3f && p.z < -4.5f;
}

}  // namespace

void CFlyingFragments::Add(const glm::vec3& position, const glm::vec3& rotation, int color) {
  Fragment f;
  f.position = position;
  f.rotation = rotation;
  f.spin = glm::vec3(VisualRandom01(), VisualRandom01(), VisualRandom01()) * 5.0f;
  f.color = color;
  f.birth = PlayHost().PlayTime();
  // The target's x lies in -0.9..0.9 and its y in -0.45..0.45, four units in front. For example,
  // from the origin to (0.9, 0, -4) the velocity is (0.75, 0, -3.33).
  const glm::vec3 target((VisualRandom01() - 0.5f) * 1.8f, (VisualRandom01() - 0.5f) * 0.9f, -kTargetDepth);
  f.velocity = (target - position) / kFlightTime;
  fragments_.push_back(f);
}

void CFlyingFragments::Update() {
  CPlayHost& host = PlayHost();
  const float now = host.PlayTime(), dt = host.FrameTime();
  // A fragment goes once more than its lifetime has passed since its birth on the play clock.
  std::erase_if(fragments_, [&](const Fragment& f) { return now - f.birth > f.lifetime; });
  const glm::mat4 view_projection = EngineViewProjection();
  for (Fragment& f : fragments_) {
    // A fragment stuck to the screen stops spinning and only slides down. hit_screen never resets,
    // so the sound plays once per fragment.
    if (f.hit_screen) {
      f.position.y -= kSlideSpeed * dt;
    } else {
      f.position += f.velocity * dt;
      f.rotation += f.spin * dt;
      if (OnScreen(f.position)) {
        f.hit_screen = true;
        host.PlaySample("bounce4.ogg", 1.0f);
      }
    }
    // The matrices are rebuilt on every step, for sliding fragments as well as flying ones.
    const glm::mat4 world = glm::scale(glm::mat4(1.0f), glm::vec3(f.scale)) *
                            rowmath::RotationYawPitchRoll(f.rotation.x, f.rotation.y, f.rotation.z) *
                            rowmath::Translation(f.position);
    f.matrices = MakeCellMatrices(world, view_projection);
  }
}

void CFlyingFragments::Draw() const {
  if (fragments_.empty()) return;
  CField& field = *CField::Instance();
  CBlockRenderer& blocks = field.blocks();
  // If the renderer cannot begin, no fragment is drawn this frame.
  if (!blocks.Begin()) return;
  const int detail = PlayHost().Settings().blocks_details;
  for (const Fragment& f : fragments_) {
    // Colours wrap over the materials. For example, color kBlockMaterialCount + 2 uses material 2.
    blocks.DrawCell(f.matrices, field.materials[static_cast<size_t>(f.color % kBlockMaterialCount)], kLight, detail);
  }
}
