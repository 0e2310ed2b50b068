/*
 * Loads the block resources for one of three shading paths and draws single block cells with them.
 * Load picks the path from the shader manager's versions, loads the textures, shaders and three
 * detail meshes, and looks up the constant registers by name. Begin binds the shaders and textures
 * and stores the camera eye. DrawCell then uploads per-cell constants through SetLitConstants and
 * renders a mesh. Load must come before Begin, and Begin before a run of DrawCell calls, which
 * rely on the bound shaders and the stored eye.
 */
#include "game/block_renderer.h"

#include <algorithm>
#include <span>

#include <glm/gtc/type_ptr.hpp>

#include "render/graphics_engine_device.h"
#include "render/mesh_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

// Each is uploaded as one four-float register, and only the basic order sends these two.
constexpr glm::vec4 kLightRange(50.0f, 0.0f, 0.0f, 0.0f);
constexpr glm::vec4 kLightAttenuation(0.5f, 0.5f, 0.5f, 0.5f);

// The files one shading path loads. The meshes are indexed by detail level, from low to high.
struct PathFiles {
  const char* vertex_shader;
  const char* vertex_profile;
  const char* pixel_shader;  // null: the device's fixed pixel stage
  const char* pixel_profile;
  int mesh_kind;  // 1 brings the tangents the normal map needs
  const char* meshes[CBlockRenderer::kDetailLevels];
};

// kBasic breaks out of the switch, as does any value no case matches, and both return the basic
// files.
const PathFiles& FilesOf(BlockShaderPath path) {
  static constexpr PathFiles kVs20 = {"pp_cube_map_high_vs.cg",
                                      "vs_2_0",
                                      "pp_cube_map_high_ps.cg",
                                      "ps_2_0",
                                      1,
                                      {"block_low.x", "block_medium.x", "block_high.x"}};
  static constexpr PathFiles kVs11 = {"pp_cube_map_high_vs.cg",
                                      "vs_1_1",
                                      "pp_cube_map_high_ps.cg",
                                      "ps_1_1",
                                      1,
                                      {"block_low.x", "block_medium.x", "block_high.x"}};
  // The basic path has no normal map, so it loads mesh kind 0 and its own high-detail mesh.
  static constexpr PathFiles kBasic = {"specular.cg", "vs_1_1", nullptr,
                                       nullptr,       0,        {"block_low.x", "block_medium.x", "block_high_0.x"}};
  switch (path) {
    case BlockShaderPath::kVs20:
      return kVs20;
    case BlockShaderPath::kVs11:
      return kVs11;
    case BlockShaderPath::kBasic:
      break;
  }
  return kBasic;
}

// The constants of one drawn object, and the order in which each path's shaders take them.
enum Slot { kDiffuse, kAmbient, kSpecular, kLight, kRange, kAttenuation, kEye, kClip, kWorldT, kWorldInverse, kSlots };
// The basic order uploads all ten slots. The full order leaves out specular, range and
// attenuation, so those registers are never written on the full paths.
constexpr Slot kBasicOrder[] = {kDiffuse, kLight,        kRange,  kAttenuation, kEye,
                                kClip,    kWorldInverse, kWorldT, kAmbient,     kSpecular};
constexpr Slot kFullOrder[] = {kLight, kEye, kClip, kWorldT, kWorldInverse, kDiffuse, kAmbient};

// One shader constant: |count| registers from |reg| (none when -1).
struct Constant {
  int reg;
  const float* data;
  int count;
  bool pixel;  // the pixel shader's, else the vertex shader's
};

}  // namespace

// A null shader leaves its registers untouched: still -1 after Load's reset, so their constants
// are skipped at upload.
void ShadingRegisters::Find(const CShader* vertex, const CShader* colours) {
  if (vertex) {
    eye = vertex->GetRegister("eye_position");
    light = vertex->GetRegister("light_position");
    clip = vertex->GetRegister("clip_matrix");
    world_t = vertex->GetRegister("world_matrix_t");
    world_inverse = vertex->GetRegister("world_matrix_it");
    specular = vertex->GetRegister("specular_color");
    light_range = vertex->GetRegister("light_range");
    light_attenuation = vertex->GetRegister("light_attenuation");
  }
  if (colours) {
    diffuse = colours->GetRegister("diffuse_color");
    ambient = colours->GetRegister("ambient_color");
  }
}

glm::vec3 CameraEye() {
  const CGraphicsDevice* graphics = GetRenderGraphics();
  // Column 3 of the inverse view matrix is the camera's translation, that is, its position in the
  // world.
  return graphics ? glm::vec3(graphics->camera()->inverse_view()[3]) : glm::vec3(0.0f);
}

glm::vec4 ObjectPoint(const CellMatrices& m, const glm::vec3& world) {
  // w = 1 makes the inverse world's translation apply, as it must for a point.
  return m.world_inverse * glm::vec4(world, 1.0f);
}

void SetLitConstants(const ShadingRegisters& r, bool basic, const CellMatrices& m, const BlockMaterial& material,
                     const glm::vec4& light, const glm::vec3& eye) {
  gfx::Device* device = GetRenderDevice();
  if (!device) return;
  // The eye, like the light, goes to the shaders in object space, so each cell gets its own
  // transformed copy.
  const glm::vec4 eye_object = ObjectPoint(m, eye);
  // The colours go to the pixel shader on the full paths.
  const Constant constants[kSlots] = {{r.diffuse, glm::value_ptr(material.diffuse), 1, !basic},
                                      {r.ambient, glm::value_ptr(material.ambient), 1, !basic},
                                      {r.specular, glm::value_ptr(material.specular), 1, false},
                                      {r.light, glm::value_ptr(light), 1, false},
                                      {r.light_range, glm::value_ptr(kLightRange), 1, false},
                                      {r.light_attenuation, glm::value_ptr(kLightAttenuation), 1, false},
                                      {r.eye, glm::value_ptr(eye_object), 1, false},
                                      {r.clip, glm::value_ptr(m.clip), 4, false},
                                      {r.world_t, glm::value_ptr(m.world_t), 4, false},
                                      {r.world_inverse, glm::value_ptr(m.world_inverse), 4, false}};
  // The span picks the path's upload order, and any slot missing from it is not sent.
  for (const Slot slot : basic ? std::span<const Slot>(kBasicOrder) : std::span<const Slot>(kFullOrder)) {
    const Constant& c = constants[slot];
    // A constant the shader does not have (register -1) is skipped.
    if (c.reg < 0) continue;
    if (c.pixel) {
      device->SetPixelShaderConstantF(c.reg, c.data, c.count);
    } else {
      device->SetVertexShaderConstantF(c.reg, c.data, c.count);
    }
  }
}

// Each test needs every number it reads to pass. For example, vertex 3.0 with pixel 1.4 fails the
// first test (pixel major 1) and the second (vertex minor 0), so it takes the basic path.
BlockShaderPath ChooseBlockShaderPath(int vs_major, int vs_minor, int ps_major, int ps_minor) {
  if (vs_major >= 2 && ps_major >= 2) return BlockShaderPath::kVs20;
  if (vs_major >= 1 && vs_minor >= 1 && ps_major >= 1 && ps_minor >= 1) return BlockShaderPath::kVs11;
  return BlockShaderPath::kBasic;
}

std::array<BlockMaterial, kBlockMaterialCount> DefaultBlockMaterials() {
  const auto make = [](glm::vec4 diffuse, glm::vec4 ambient) {
    BlockMaterial m;
    m.diffuse = diffuse;
    m.ambient = ambient;
    // All eight materials share a white specular, and emissive and power keep their defaults.
    m.specular = glm::vec4(1.0f);
    return m;
  };
  // The entries follow colour indexes 0..7. Ambient is a dimmed diffuse, and the last entry's
  // near-black diffuse has a black ambient.
  return {make({1, 0, 0, 1}, {0.3f, 0, 0, 1}),       make({0, 1, 0, 1}, {0, 0.3f, 0, 1}),
          make({1, 1, 0, 1}, {0.36f, 0.35f, 0, 1}),  make({0, 0, 1, 1}, {0, 0, 0.3f, 1}),
          make({0, 1, 1, 1}, {0, 0.2f, 0.2f, 1}),    make({1, 0, 1, 1}, {0.2f, 0, 0.2f, 1}),
          make({1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}), make({0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 1})};
}

glm::mat4 EngineViewProjection() {
  CGraphicsDevice* graphics = GetRenderGraphics();
  // Without a graphics device the identity is returned, which leaves cells untransformed.
  return graphics ? *graphics->GetViewProjection() : glm::mat4(1.0f);
}

CellMatrices MakeCellMatrices(const glm::mat4& world, const glm::mat4& view_projection) {
  // |world| is the transpose of the same turn for column vectors.
  const glm::mat4 column_world = glm::transpose(world);
  CellMatrices m;
  // The engine matrix times the column-vector world gives world x view x projection. Transposing
  // it lays the result out as clip_matrix's four registers.
  m.clip = glm::transpose(view_projection * column_world);
  m.world_t = world;
  // The inverse of the column-vector world, left untransposed.
  m.world_inverse = glm::inverse(column_world);
  return m;
}

// Every member is reset first. A second Load therefore starts from null pointers, and a headless
// run is left on the basic path with nothing loaded.
void CBlockRenderer::Load() {
  *this = CBlockRenderer();
  const gfx::Device* device = GetRenderDevice();
  if (!device) return;  // headless: nothing will be drawn
  CShaderManager* shaders = CShaderManager::Instance();
  path_ = ChooseBlockShaderPath(shaders->vertex_shader_major(), shaders->vertex_shader_minor(),
                                shaders->pixel_shader_major(), shaders->pixel_shader_minor());
  const PathFiles& files = FilesOf(path_);
  CTextureManager* textures = CTextureManager::Instance();
  TextureOptions cube;
  cube.cube = true;
  // The cube map is loaded on every path: it goes to stage 2 on the full paths and stage 0 on the
  // basic one.
  textures->Load("cube.dds", environment_, cube);
  if (path_ != BlockShaderPath::kBasic) {
    TextureOptions bump;
    bump.normal_map = true;
    bump.amplitude = 3.0f;
    // The diffuse texture loads with default options, and the bump texture loads as a normal map
    // with amplitude 3.
    textures->Load("block_diffuse.jpg", diffuse_);
    textures->Load("block_bump.jpg", bump_, bump);
  }
  vertex_shader_ = shaders->LoadVertexShader(files.vertex_shader, files.vertex_profile);
  // The basic path names no pixel shader file, so pixel_shader_ stays null there.
  if (files.pixel_shader) pixel_shader_ = shaders->LoadPixelShader(files.pixel_shader, files.pixel_profile);
  // Each detail level gets one mesh, and DrawCell skips a level whose slot is null.
  for (int level = 0; level < kDetailLevels; ++level)
    CMeshManager::Instance()->Load(files.meshes[level], files.mesh_kind, meshes_[static_cast<size_t>(level)]);

  // The colours go to the pixel shader on the full paths, to the vertex shader on the basic one.
  const CShader* colours = path_ == BlockShaderPath::kBasic ? static_cast<const CShader*>(vertex_shader_)
                                                            : static_cast<const CShader*>(pixel_shader_);
  registers_.Find(vertex_shader_, colours);
}

bool CBlockRenderer::Begin() {
  gfx::Device* device = GetRenderDevice();
  const bool full = path_ != BlockShaderPath::kBasic;
  // Everything is checked before any state is set, so a false return leaves the device as it was.
  if (!device || !vertex_shader_ || (full && !pixel_shader_)) return false;
  // The eye is taken once per run and reused by every DrawCell until the next Begin.
  eye_ = CameraEye();
  device->SetVertexShader(vertex_shader_->shader.get());
  // On the basic path the pixel shader is null, which hands pixel work to the device's fixed
  // stage.
  device->SetPixelShader(full ? pixel_shader_->shader.get() : nullptr);
  BindTextures();
  return true;
}

void CBlockRenderer::BindTextures() const {
  CTextureManager* textures = CTextureManager::Instance();
  if (path_ != BlockShaderPath::kBasic) {
    textures->Bind(diffuse_, 0);
    textures->Bind(bump_, 1);
    textures->Bind(environment_, 2);
  } else {
    textures->Bind(environment_, 0);
  }
}

void CBlockRenderer::DrawCell(const CellMatrices& m, const BlockMaterial& material, const glm::vec3& light, int detail,
                              const glm::vec3& basic_light) const {
  // Detail is clamped, so 5 draws the high mesh (2) and -1 the low one (0).
  CD3DFile_Mesh* mesh = meshes_[static_cast<size_t>(std::clamp(detail, 0, kDetailLevels - 1))];
  gfx::Device* device = GetRenderDevice();
  if (!mesh || !device) return;
  const bool basic = path_ == BlockShaderPath::kBasic;
  // The chosen light, basic_light on the basic path (kBasicLight by default), is moved into this
  // cell's object space before upload.
  SetLitConstants(registers_, basic, m, material, ObjectPoint(m, basic ? basic_light : light), eye_);
  mesh->Render(*device, true, false);
}
