#pragma once

#include <array>

#include <glm/glm.hpp>

class CShader;
class CTexture;
class CVertexShader;
class CPixelShader;
class CD3DFile_Mesh;

// How blocks are shaded, by the shader versions the device reports: per-pixel lighting with
// normal and environment maps compiled for the 2.0 or the 1.1 shader models, or the basic path
// (a lit vertex shader and the device's fixed pixel stage reading the environment map).
enum class BlockShaderPath { kVs20, kVs11, kBasic };

// Both majors at least 2 take the 2.0 models; otherwise all four numbers at least 1 take the
// 1.1 models; anything less takes the basic path.
BlockShaderPath ChooseBlockShaderPath(int vs_major, int vs_minor, int ps_major, int ps_minor);

// The colours of one block material. Emissive and power belong to the record but no drawing
// path reads them.
struct BlockMaterial {
  glm::vec4 diffuse{1.0f};
  glm::vec4 ambient{0.0f};
  glm::vec4 specular{1.0f};
  glm::vec4 emissive{0.0f};
  float power = 0.0f;
};

inline constexpr int kBlockMaterialCount = 8;
// The materials of the colour indexes 0..7: red, green, yellow, blue, cyan, magenta, white, black.
std::array<BlockMaterial, kBlockMaterialCount> DefaultBlockMaterials();

// The matrices of one drawn block, each laid out as the four registers its shader constant
// takes, so that drawing only uploads them.
struct CellMatrices {
  glm::mat4 clip{1.0f};           // "clip_matrix": world x view x projection, transposed
  glm::mat4 world_t{1.0f};        // "world_matrix_t": the world matrix, transposed
  glm::mat4 world_inverse{1.0f};  // "world_matrix_it": the inverse world matrix, not transposed
};

// The matrices of a block placed by |world| (a row-vector matrix, as the well's formulas build
// them) and seen through |view_projection| (the engine's, for column vectors).
CellMatrices MakeCellMatrices(const glm::mat4& world, const glm::mat4& view_projection);

// Constant registers of one lit shading program, looked up once by name: every drawn object
// uploads them. -1 for a constant the program does not have.
struct ShadingRegisters {
  int eye = -1, light = -1, clip = -1, world_t = -1, world_inverse = -1;
  int diffuse = -1, ambient = -1, specular = -1, light_range = -1, light_attenuation = -1;

  // |colours| is the shader that takes the colours: the pixel shader on the full paths, the
  // vertex shader on the basic one. Either may be null.
  void Find(const CShader* vertex, const CShader* colours);
};

// The engine's view x projection; identity without a device (headless runs draw nothing).
glm::mat4 EngineViewProjection();
// The camera's position in the world; the origin without a render device.
glm::vec3 CameraEye();

// The basic path's light, in world space: between the viewer and the well.
inline constexpr glm::vec3 kBasicLight(0.0f, 0.0f, -10.0f);

// The world point |world| in the own space of the object drawn at |m|.
glm::vec4 ObjectPoint(const CellMatrices& m, const glm::vec3& world);

// Uploads one drawn object's constants to the bound shaders, in the order the path's shaders
// take them: the light at |light|, already in the object's own space, and the eye at |eye|, the
// camera's world position. The colours go to the pixel shader on the full paths; on the basic
// path (|basic|) they, the light's range and its attenuation go to the vertex shader.
void SetLitConstants(const ShadingRegisters& registers, bool basic, const CellMatrices& m,
                     const BlockMaterial& material, const glm::vec4& light, const glm::vec3& eye);

// The field's block resources and the drawing of one block cell, shared by the well and the
// block figures. Load picks the shader path; Begin binds the path's shaders and textures for a
// run of cells; DrawCell uploads one cell's constants and draws the block mesh.
class CBlockRenderer {
 public:
  static constexpr int kDetailLevels = 3;  // blocks_details 0 low, 1 medium, 2 high

  // Loads the textures, shaders and meshes of the path the shader manager's versions choose,
  // from the managers' folders. A file that fails is logged by its manager and left out; the
  // cells are drawn with what loaded. Without a render device nothing is loaded.
  void Load();

  BlockShaderPath path() const { return path_; }
  // Sets the path's shaders and textures and takes the camera's eye for the run; false (and
  // nothing set) when the path's vertex shader, or its pixel shader on the full paths, did not load.
  bool Begin();
  // Draws a block at |m| in |material|'s colours with the mesh of |detail| (0..2, clamped).
  // |light| is the light's world position on the full paths, |basic_light| on the basic path,
  // which lights the well from a fixed point in front of it.
  void DrawCell(const CellMatrices& m, const BlockMaterial& material, const glm::vec3& light, int detail,
                const glm::vec3& basic_light = kBasicLight) const;
  // Binds the path's textures: diffuse, normal and cube map on stages 0..2 on the full paths,
  // the environment map on stage 0 on the basic path.
  void BindTextures() const;

 private:
  BlockShaderPath path_ = BlockShaderPath::kBasic;
  CTexture* diffuse_ = nullptr;      // stage 0 on the full paths
  CTexture* bump_ = nullptr;         // stage 1: the normal map
  CTexture* environment_ = nullptr;  // the cube map: stage 2 on the full paths, stage 0 on the basic path
  CVertexShader* vertex_shader_ = nullptr;
  CPixelShader* pixel_shader_ = nullptr;
  std::array<CD3DFile_Mesh*, kDetailLevels> meshes_{};
  ShadingRegisters registers_;
  glm::vec3 eye_{0.0f};  // world space, for the run Begin started
};
