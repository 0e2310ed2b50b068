#include "game/figure_cells.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/field.h"
#include "game/figures_manager.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "render/graphics_engine_device.h"
#include "render/render_device.h"

namespace {

// The preview's light, on every path: in front of it and up to its left, where the camera's
// mirror image in the preview's faces lies, so that they catch the gleam the well's blocks catch
// from the light straight in front of them and a dark figure stands out from a night sky.
constexpr glm::vec3 kPreviewLight(-12.5f, 11.0f, 11.0f);
constexpr glm::vec3 kFallingLight(0.0f, 0.0f, 10.0f);
// Rows above the stack over which a cell's wave grows from the blocks' to the figures' amplitude.
constexpr float kWaveBlendRows = 2.0f;
constexpr float kTrailSpacing = 0.2f, kTrailLifetime = 0.2f;

void SwitchOff(FigureTrails& trails) {
  for (auto& column : trails.columns) {
    for (CTrail& trail : column) {
      if (CTraceEmitter* emitter = trail.Existing()) emitter->active = false;
    }
  }
}

// Places the trails of grid column |c| along the upper edge of its topmost cell, |placement|
// carrying points around the cell's centre (in world units, unturned) into the world.
void PlaceTrails(std::array<CTrail, FigureTrails::kPerColumn>& trails, const glm::mat4& placement,
                 const glm::vec2& pitch, const glm::vec4& color, bool on) {
  for (int k = 0; k < FigureTrails::kPerColumn; ++k) {
    CTraceEmitter* emitter = trails[static_cast<size_t>(k)].Get();
    if (!emitter) return;
    const float across = (static_cast<float>(k) + 0.5f) / FigureTrails::kPerColumn - 0.5f;
    emitter->position = rowmath::TransformCoord(glm::vec3(across * pitch.x, -0.5f * pitch.y, 0.0f), placement);
    emitter->start_color = glm::vec4(glm::vec3(color), 0.5f);
    emitter->end_color = glm::vec4(glm::vec3(color), 0.0f);
    emitter->start_size = 0.35f;
    emitter->end_size = 0.1f;
    emitter->spacing = kTrailSpacing;
    emitter->lifetime = kTrailLifetime;
    emitter->active = on;
  }
}

// The highest row holding a block; the well's height when none does.
int StackTop(const CField& field) {
  for (int row = 0; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      if (field.Cell(column, row).IsBlock()) return row;
    }
  }
  return field.size_h;
}

}  // namespace

void PlaceFigureCells(const FigureGridPlace& place, std::span<FieldCell> cells, int columns, FigureTrails& trails) {
  const CField& field = *CField::Instance();
  SwitchOff(trails);
  const bool trails_on =
      !place.is_next && (PlayHost().Settings().style_type == 0 || CFiguresManager::Instance()->input().held());
  std::array<bool, FigureTrails::kMaxColumns> column_placed{};
  const glm::vec2 p = field.block_size + field.block_gap;
  const glm::mat4 view_projection = EngineViewProjection();
  const glm::mat4 orientation = rowmath::RotationYawPitchRoll(0.0f, 0.0f, place.base_angle);
  const glm::mat4 turn = rowmath::RotationYawPitchRoll(0.0f, 0.0f, place.turn);
  const glm::mat4 half_turn = rowmath::RotationYawPitchRoll(0.0f, glm::pi<float>(), 0.0f);
  const float now = PlayHost().GameTime();
  const float stack_top = static_cast<float>(StackTop(field));
  const glm::vec2 centre(static_cast<float>(field.size_w - 1) * p.x * 0.5f,
                         static_cast<float>(field.size_h - 1) * p.y * 0.5f);
  for (size_t i = 0; i < cells.size(); ++i) {
    FieldCell& cell = cells[i];
    if (cell.value == -1) continue;
    const size_t grid_row = i / static_cast<size_t>(columns), grid_column = i % static_cast<size_t>(columns);
    const float r = static_cast<float>(grid_row), c = static_cast<float>(grid_column);
    const glm::mat4 shaped = glm::scale(glm::mat4(1.0f), cell.scale) * orientation;
    glm::mat4 world;
    if (place.is_next) {
      world = shaped * rowmath::Translation(glm::vec3(c * p.x, r * p.y, 0.0f) + cell.offset) * half_turn *
              rowmath::Translation(glm::vec3(place.position.x * p.x, place.position.y * p.y, place.position.z));
    } else {
      const float row = place.position.y + r, column = place.position.x + c;
      const float above = (stack_top - 2.0f - row) / kWaveBlendRows;
      const float amplitude = glm::mix(field.block_wobble, field.figure_wobble, std::clamp(above, 0.0f, 1.0f));
      const float wave =
          std::sin(now * field.wobble_frequency + row * field.wobble_row_phase + column * field.wobble_column_phase) *
          field.wobble_amplitude * amplitude;
      const glm::vec3 from_pivot = glm::vec3((c - place.pivot.x) * p.x, (r - place.pivot.y) * p.y, 0.0f) + cell.offset;
      const glm::vec3 pivot((place.position.x + place.pivot.x) * p.x - centre.x + wave,
                            (place.position.y + place.pivot.y) * p.y - centre.y, 0.0f);
      const glm::mat4 placement = rowmath::Translation(from_pivot) * turn * rowmath::Translation(pivot) * field.world;
      world = shaped * placement;
      if (grid_column < column_placed.size() && !column_placed[grid_column]) {
        column_placed[grid_column] = true;
        PlaceTrails(trails.columns[grid_column], placement, p,
                    field.materials[static_cast<size_t>(cell.value % kBlockMaterialCount)].diffuse, trails_on);
      }
    }
    cell.matrices = MakeCellMatrices(world, view_projection);
  }
}

void DrawFigureCells(bool is_next, std::span<const FieldCell> cells) {
  CField& field = *CField::Instance();
  CBlockRenderer& blocks = field.blocks();
  if (!blocks.Begin()) return;
  const int detail = PlayHost().Settings().blocks_details;
  for (const FieldCell& cell : cells) {
    if (cell.value < 0) continue;
    const BlockMaterial& material = field.materials[static_cast<size_t>(cell.value % kBlockMaterialCount)];
    if (is_next) {
      blocks.DrawCell(cell.matrices, material, kPreviewLight, detail, kPreviewLight);
    } else {
      blocks.DrawCell(cell.matrices, material, kFallingLight, detail);
    }
  }
}
