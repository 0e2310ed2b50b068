/*
 * Loads and draws what the special figures share. Load resets every pointer, then, only with a
 * render device, loads the particle texture, the meshes in FigureMesh order, one shader program
 * per FigureShading and the spark frames. Begin binds one program and records the camera eye that
 * DrawMesh passes with each mesh's lit constants, so DrawMesh calls follow Begin for the same
 * shading. DrawSpark draws a single sprite in its own batch.
 */
#include "game/figure_resources.h"

#include <cstdlib>
#include <iterator>

#include "common/visual_random.h"
#include "game/field.h"
#include "render/mesh_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/sprite_buffer_3d.h"
#include "render/texture_manager.h"

namespace {

constexpr const char* kMeshFiles[] = {"saw.x",    "saw_part_1.x", "saw_part_2.x", "saw_part_3.x",
                                      "res_p1.x", "res_p2.x",     "bomb.x",       "fitil.x"};
// The names match FigureMesh by index; the assert keeps the counts equal.
static_assert(std::size(kMeshFiles) == static_cast<size_t>(FigureMesh::kCount));

}  // namespace

void CFigureResources::Load() {
  // Reset before the device check, so a headless load leaves every pointer null and Begin and
  // DrawMesh do nothing.
  meshes_ = {};
  programs_ = {};
  particle_ = nullptr;
  if (!GetRenderDevice()) return;  // headless: the figures play undrawn
  CTextureManager::Instance()->Load("particle2.png", particle_);
  for (size_t i = 0; i < meshes_.size(); ++i)
    CMeshManager::Instance()->Load(kMeshFiles[i], 0, meshes_[i]);

  CShaderManager* shaders = CShaderManager::Instance();
  const BlockShaderPath path = ChooseBlockShaderPath(shaders->vertex_shader_major(), shaders->vertex_shader_minor(),
                                                     shaders->pixel_shader_major(), shaders->pixel_shader_minor());
  Program& bomb = programs_[static_cast<size_t>(FigureShading::kBomb)];
  // Only the bomb chooses a path; the other two programs keep basic true and load just the lit
  // vertex shader.
  bomb.basic = path == BlockShaderPath::kBasic;
  if (bomb.basic) {
    bomb.vertex = shaders->LoadVertexShader("specular.cg", "vs_1_1");
  } else {
    const bool models_20 = path == BlockShaderPath::kVs20;
    bomb.vertex = shaders->LoadVertexShader("bomb.cg", models_20 ? "vs_2_0" : "vs_1_1");
    bomb.pixel = shaders->LoadPixelShader("bomb.cg", models_20 ? "ps_2_0" : "ps_1_1");
  }
  for (FigureShading lit : {FigureShading::kBounceBomb, FigureShading::kSaw})
    programs_[static_cast<size_t>(lit)].vertex = shaders->LoadVertexShader("specular.cg", "vs_1_1");
  for (Program& program : programs_) {
    // The colour registers are looked up in the vertex shader on the basic path and in the pixel
    // shader otherwise.
    const CShader* colours =
        program.basic ? static_cast<const CShader*>(program.vertex) : static_cast<const CShader*>(program.pixel);
    program.registers.Find(program.vertex, colours);
  }
  sparks_.Load("spark\\", "bmp", 2, 0, kSparkFrames - 1, 1);
}

bool CFigureResources::Begin(FigureShading shading) {
  platform::gfx::Device* device = GetRenderDevice();
  const Program& program = programs_[static_cast<size_t>(shading)];
  // A non-basic program needs both shaders; with either missing nothing is bound.
  if (!device || !program.vertex || (!program.basic && !program.pixel)) return false;
  eye_ = CameraEye();
  device->SetVertexShader(program.vertex->shader.get());
  device->SetPixelShader(program.pixel ? program.pixel->shader.get() : nullptr);
  // The bomb shines with the blocks' textures; the basic path reflects their environment.
  CField::Instance()->blocks().BindTextures();
  return true;
}

void CFigureResources::DrawMesh(FigureShading shading, CD3DFile_Mesh* mesh, const CellMatrices& m,
                                const BlockMaterial& material, const glm::vec3& light) const {
  platform::gfx::Device* device = GetRenderDevice();
  if (!mesh || !device) return;
  const Program& program = programs_[static_cast<size_t>(shading)];
  SetLitConstants(program.registers, program.basic, m, material, glm::vec4(light, 0.0f), eye_);
  mesh->Render(*device, true, false);
}

void CFigureResources::DrawSpark(const glm::vec3& at, float size) const {
  const std::vector<CTexture*>& frames = sparks_.frames();
  if (frames.empty() || !GetRenderDevice()) return;
  // A null frame falls back to the particle texture.
  CTexture* frame = frames[VisualRandomIndex(frames.size())];
  PointSpriteDesc spark;
  spark.x = at.x, spark.y = at.y, spark.z = at.z;
  spark.texture = frame ? frame : particle_;
  spark.red = 1.0f, spark.green = 0.9f, spark.blue = 0.7f, spark.alpha = 1.0f;
  spark.size = size;
  C3DSpriteBuffer* sprites = C3DSpriteBuffer::Instance();
  sprites->Begin();
  sprites->Draw(spark);
  sprites->End();
}
