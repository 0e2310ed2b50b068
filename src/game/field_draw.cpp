/*
 * Turns the well's blocks into drawn geometry once per frame. ShakeMarkedBlocks gives each marked
 * block a random jitter in the fuss style. PlaceBlocks builds each block's row-vector matrix from
 * its scale, turns, draw position and jitter, then multiplies in the well's world transform. Draw
 * hands each block, with its material, to the block renderer. CellDrawPosition and FlashAmbient
 * are shared with the rest of the well's code, and SpawnDebris turns a destroyed block's material
 * colour into a debris burst.
 */
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "common/visual_random.h"
#include "game/field.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "render/graphics_engine_device.h"
#include "render/render_device.h"

namespace {

constexpr glm::vec3 kLight(0.0f, 0.0f, 10.0f);  // world space: in front of the well, on the viewer's side
constexpr float kFussGrowth = 0.2f;             // jitter amplitude per second since the block was marked

float Jitter(float amplitude) {
  return amplitude * (2.0f * VisualRandom01() - 1.0f);
}

// The row-vector matrix of the turn |q|.
glm::mat4 Rotation(const glm::quat& q) {
  // glm builds column-vector matrices; the transpose gives the row-vector form that the rest of
  // the chain multiplies in.
  return glm::transpose(glm::mat4_cast(q));
}

}  // namespace

glm::vec4 CField::FlashAmbient(const glm::vec4& ambient, float now) {
  // Glow swings between 0 and 3 times the ambient, and alpha between 0.5 and 1; at now = pi/10,
  // sin(pi/2) gives glow 3 and sin(pi) gives alpha 0.5.
  const float glow = 3.0f * std::abs(std::sin(5.0f * now));
  return glm::vec4(glm::vec3(ambient) * glow, (std::abs(std::sin(10.0f * now)) + 1.0f) * 0.5f);
}

glm::vec3 CField::CellDrawPosition(int column, int row) const {
  const glm::vec2 p = Pitch();
  const FieldCell& cell = Cell(column, row);
  // Centres the grid on the well's origin: with 10 columns and a pitch of 0.96, column 0 sits at
  // -4.32 and column 9 at 4.32.
  return {
      p.x * static_cast<float>(column) - static_cast<float>(size_w - 1) * p.x * 0.5f + cell.wobble.x + cell.offset.x,
      p.y * static_cast<float>(row) - static_cast<float>(size_h - 1) * p.y * 0.5f + cell.wobble.y + cell.fall_progress +
          cell.offset.y,
      cell.wobble.z + cell.offset.z};
}

void CField::ShakeMarkedBlocks() {
  const CPlayHost& host = PlayHost();
  const bool fuss = !host.Settings().lines_destruction;
  const float now = host.GameTime();
  for (FieldCell& cell : cells_) {
    if (!cell.IsBlock()) continue;
    if (fuss && cell.destroying) {
      // A marked block shakes harder the longer it waits for its destroyer.
      const float j = (now - cell.destroy_time) * kFussGrowth;
      // After 2 s marked, each axis is drawn in -0.4..0.4.
      cell.jitter = glm::vec3(Jitter(j), Jitter(j), Jitter(j));
    } else {
      // Reset every step, so a block that is no longer marked, or a switch to the flash style,
      // leaves no stale offset.
      cell.jitter = glm::vec3(0.0f);
    }
  }
}

void CField::PlaceBlocks() {
  const glm::mat4 view_projection = EngineViewProjection();
  for (int row = 0; row < size_h; ++row) {
    for (int column = 0; column < size_w; ++column) {
      FieldCell& cell = Cell(column, row);
      if (!cell.IsBlock()) continue;
      // Row-vector order, applied left to right: scale, the figure code's extra turn, the block's
      // spin, then the move to its place.
      glm::mat4 m = glm::scale(glm::mat4(1.0f), cell.scale) *
                    rowmath::RotationYawPitchRoll(cell.angles.y, cell.angles.x, cell.angles.z) *
                    Rotation(cell.shown_rotation) * rowmath::Translation(CellDrawPosition(column, row));
      // The jitter comes after placing, so it shakes the block in the well's space rather than
      // along its own turned axes.
      if (cell.jitter != glm::vec3(0.0f)) m = m * rowmath::Translation(cell.jitter);
      cell.matrices = MakeCellMatrices(m * world, view_projection);
    }
  }
}

void CField::UpdateTransforms() {
  ShakeMarkedBlocks();
  PlaceBlocks();
}

void CField::Draw() {
  const CPlayHost& host = PlayHost();
  if (host.MenuState() != kMenuHidden) return;
  // When the renderer cannot begin, nothing is drawn this frame.
  if (!blocks_.Begin()) return;
  const bool flash = host.Settings().lines_destruction;
  const int detail = host.Settings().blocks_details;
  const float now = host.GameTime();
  for (const FieldCell& cell : cells_) {
    if (!cell.IsBlock()) continue;
    assert(cell.value < kBlockMaterialCount && "a block's value is one of the materials");
    BlockMaterial material = materials[static_cast<size_t>(cell.value % kBlockMaterialCount)];
    // The flash pulses a copy; the shared material table stays unchanged.
    if (flash && cell.destroying) material.ambient = FlashAmbient(material.ambient, now);
    blocks_.DrawCell(cell.matrices, material, kLight, detail);
  }
}

void CField::SpawnDebris(int column, int row) {
  if (!GetRenderDevice()) return;  // headless: debris is looks only
  const FieldCell& cell = Cell(column, row);
  // The diffuse colour of the same material the block is drawn with.
  const glm::vec4 color = materials[static_cast<size_t>(cell.value % kBlockMaterialCount)].diffuse;
  debris_.Spawn(CellWorldPosition(column, row), color, PlayHost().Settings().style_type, PlayHost().GameTime());
}
