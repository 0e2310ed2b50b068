#include "game/varframe.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/field.h"
#include "game/play_host.h"
#include "game/row_math.h"
#include "render/mesh_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

constexpr const char* kSegmentMeshes[varframe::kDetailLevels] = {"segment_low.x", "segment_medium.x", "segment_high.x"};

// The row-vector matrix of a turn by |angle| about |axis|.
glm::mat4 Turn(float angle, const glm::vec3& axis) {
  return glm::transpose(glm::rotate(glm::mat4(1.0f), angle, axis));
}

glm::mat4 FrameTurn() {
  return Turn(varframe::kTurn.x, {1, 0, 0}) * Turn(varframe::kTurn.y, {0, 1, 0}) * Turn(varframe::kTurn.z, {0, 0, 1});
}

// The colours every frame part is drawn in: a cold blue-grey that the environment map tints.
BlockMaterial FrameColours() {
  BlockMaterial colours;
  colours.diffuse = glm::vec4(0.0f, 0.1f, 0.2f, 0.8f);
  colours.ambient = glm::vec4(0.5f, 0.5f, 0.5f, 0.8f);
  colours.specular = glm::vec4(0.8f, 0.8f, 0.8f, 0.8f);
  return colours;
}

}  // namespace

bool PlaceWall(int code, WallPlacement& out) {
  if (code < -9 || code > -2) return false;
  // -2 is a left wall's upright bar; each code below turns it a further eighth, clockwise as the
  // well is seen: -3 the top-left corner, -4 a ceiling, -5 top-right, -6 a right wall, -7
  // bottom-right, -8 the floor, -9 bottom-left. The corners, shorter, lie across their cell's
  // corner, shifted from its centre towards the well's inside.
  const int eighths = -2 - code;
  out.angle = static_cast<float>(eighths) * glm::quarter_pi<float>();
  out.corner = eighths % 2 == 1;
  constexpr glm::vec2 kCornerShift[4] = {{0.15f, 0.125f}, {-0.15f, 0.125f}, {-0.15f, -0.125f}, {0.15f, -0.125f}};
  out.shift = out.corner ? kCornerShift[eighths / 2] : glm::vec2(0.0f);
  return true;
}

varframe::varframe() {
  Load();
}

void varframe::Load() {
  colours_ = FrameColours();
  texture_ = nullptr;
  shader_ = nullptr;
  registers_ = ShadingRegisters();
  segment_meshes_.fill(nullptr);
  solid_mesh_ = nullptr;
  if (!GetRenderDevice()) return;  // headless: nothing will be drawn
  CTextureManager::Instance()->Load("block_diffuse.jpg", texture_);
  for (int level = 0; level < kDetailLevels; ++level)
    CMeshManager::Instance()->Load(kSegmentMeshes[level], 0, segment_meshes_[static_cast<size_t>(level)]);
  CMeshManager::Instance()->Load("frame.x", 0, solid_mesh_);
  shader_ = CShaderManager::Instance()->LoadVertexShader("specular.cg", "vs_1_1");
  registers_.Find(shader_, shader_);
}

void varframe::Rebuild() {
  segments_.clear();
  const CField& field = *CField::Instance();
  for (int row = 0; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      WallPlacement place;
      if (!PlaceWall(field.Cell(column, row).value, place)) continue;
      FrameSegment segment;
      segment.column = column;
      segment.row = row;
      segment.scale = kSegmentScale;
      if (place.corner) {
        segment.scale.y *= kCornerSection;
        segment.scale.z *= kCornerSection;
      }
      segment.colours = colours_;
      segment.offset = glm::vec3(place.shift, 0.0f);
      segment.rotation = glm::vec3(0.0f, 0.0f, place.angle);
      segments_.push_back(segment);
    }
  }
}

void varframe::Update() {
  const CField& field = *CField::Instance();
  const glm::mat4 view_projection = EngineViewProjection();
  const glm::mat4 turn = FrameTurn();
  for (FrameSegment& segment : segments_) {
    // A matrix read from another file may have left a bar outside the grid.
    if (!field.Contains(segment.column, segment.row)) continue;
    const glm::mat4 world = turn * glm::scale(glm::mat4(1.0f), segment.scale) * Turn(segment.rotation.z, {0, 0, 1}) *
                            rowmath::Translation(field.CellDrawPosition(segment.column, segment.row)) *
                            rowmath::Translation(segment.offset) * field.world;
    segment.matrices = MakeCellMatrices(world, view_projection);
  }
  solid_ = MakeCellMatrices(glm::scale(glm::mat4(1.0f), kSolidScale) * field.world, view_projection);
}

bool varframe::Begin(float opacity, bool additive) const {
  gfx::Device* device = GetRenderDevice();
  if (!device || !shader_) return false;
  device->SetVertexShader(shader_->shader.get());
  device->SetPixelShader(nullptr);
  CTextureManager::Instance()->Bind(texture_, 0);
  if (opacity < 1.0f) {
    device->SetRenderState(gfx::RenderState::kAlphaBlendEnable, 1);
    device->SetRenderState(gfx::RenderState::kSrcBlend, gfx::kBlendSrcAlpha);
    // The bars add their light to the scene; the solid frame covers what lies behind it.
    device->SetRenderState(gfx::RenderState::kDestBlend, additive ? gfx::kBlendOne : gfx::kBlendInvSrcAlpha);
  }
  return true;
}

void varframe::DrawMesh(CD3DFile_Mesh* mesh, const CellMatrices& m, float opacity, const glm::vec3& eye) const {
  if (!mesh) return;
  BlockMaterial colours = colours_;
  colours.diffuse.a = opacity;
  SetLitConstants(registers_, true, m, colours, ObjectPoint(m, kBasicLight), eye);
  mesh->Render(*GetRenderDevice(), true, false);
}

void varframe::Draw() {
  const CPlayHost& host = PlayHost();
  if (host.MenuState() != kMenuHidden) return;
  const PlaySettings& settings = host.Settings();
  const float opacity = std::clamp(settings.frame_opacity, 0.0f, 1.0f);
  if (settings.frame_type != 0 && settings.frame_type != 1) return;
  const bool segmented = settings.frame_type == 1;
  if (!Begin(opacity, segmented)) return;
  const glm::vec3 eye = CameraEye();
  if (segmented) {
    CD3DFile_Mesh* mesh =
        segment_meshes_[static_cast<size_t>(std::clamp(settings.frame_details, 0, kDetailLevels - 1))];
    for (FrameSegment& segment : segments_) {
      segment.opacity = opacity;
      DrawMesh(mesh, segment.matrices, segment.opacity, eye);
    }
  } else {
    DrawMesh(solid_mesh_, solid_, opacity, eye);
  }
  if (opacity < 1.0f) GetRenderDevice()->SetRenderState(gfx::RenderState::kAlphaBlendEnable, 0);
}
