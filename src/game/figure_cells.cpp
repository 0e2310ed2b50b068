#include "game/figure_cells.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/field.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "render/graphics_engine_device.h"
#include "render/render_device.h"

namespace {

constexpr glm::vec3 kPreviewLight(-5.0f, 10.0f, 10.0f);
constexpr glm::vec3 kFallingLight(0.0f, 0.0f, 10.0f);
// Rows above the stack over which a cell's wave grows from the blocks' to the figures' amplitude.
constexpr float kWaveBlendRows = 2.0f;

// The highest row holding a block; the well's height when none does.
int StackTop(const CField& field) {
  for (int row = 0; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      if (field.Cell(column, row).IsBlock()) return row;
    }
  }
  return field.size_h;
}

glm::mat4 ViewProjection() {
  CGraphicsDevice* graphics = GetRenderGraphics();
  return graphics ? *graphics->GetViewProjection() : glm::mat4(1.0f);
}

}  // namespace

void PlaceFigureCells(const FigureGridPlace& place, std::span<FieldCell> cells, int columns) {
  const CField& field = *CField::Instance();
  const glm::vec2 p = field.block_size + field.block_gap;
  const glm::mat4 view_projection = ViewProjection();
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
      world = shaped * rowmath::Translation(from_pivot) * turn * rowmath::Translation(pivot) * field.world;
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
    blocks.DrawCell(cell.matrices, material, is_next ? kPreviewLight : kFallingLight, detail);
  }
}
