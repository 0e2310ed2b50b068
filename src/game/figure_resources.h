#pragma once

#include <array>

#include <glm/glm.hpp>

#include "fx/frame_sprite.h"
#include "game/block_renderer.h"

class CD3DFile_Mesh;
class CTexture;

// The meshes of the special figures, in the order they are loaded.
enum class FigureMesh { kSaw, kSawPart1, kSawPart2, kSawPart3, kBounceBody, kBounceShell, kBomb, kFuse, kCount };

// How a special figure's meshes are lit: the bomb by its own shaders with the block textures
// (or the lit vertex shader on the basic path), the bounce bomb and the saw by the lit vertex
// shader on every device.
enum class FigureShading { kBomb, kBounceBomb, kSaw, kCount };

// What the special figures share, loaded once by the figures manager: their meshes, shaders and
// spark pictures. Anything that fails to load is logged by its manager and left out: the
// figure still plays, undrawn (or without sparks). Nothing is loaded without a render device.
class CFigureResources {
 public:
  static constexpr int kSparkFrames = 10;

  CFigureResources() = default;
  CFigureResources(const CFigureResources&) = delete;
  CFigureResources& operator=(const CFigureResources&) = delete;

  void Load();

  CD3DFile_Mesh* mesh(FigureMesh which) const { return meshes_[static_cast<size_t>(which)]; }
  // Binds |shading|'s shaders (and textures) for a run of DrawMesh calls; false, with nothing
  // bound, when they did not load or there is no device.
  bool Begin(FigureShading shading);
  // Draws |mesh| (nothing when null) at |m| in |material|'s colours, lit from far along |light|
  // in the mesh's own space: the light turns with the figure. (A point a few units from the
  // mesh's centre would sit inside a mesh modelled at a hundred times its drawn size.)
  void DrawMesh(FigureShading shading, CD3DFile_Mesh* mesh, const CellMatrices& m, const BlockMaterial& material,
                const glm::vec3& light) const;
  // Whether |shading| runs on the basic path, where the figures take their basic colours.
  bool Basic(FigureShading shading) const { return programs_[static_cast<size_t>(shading)].basic; }
  // A glowing spark of one of the ten frames, chosen at random, |size| world units wide at |at|.
  void DrawSpark(const glm::vec3& at, float size) const;

 private:
  struct Program {
    CVertexShader* vertex = nullptr;
    CPixelShader* pixel = nullptr;  // null on the basic path
    bool basic = true;
    ShadingRegisters registers;
  };

  std::array<CD3DFile_Mesh*, static_cast<size_t>(FigureMesh::kCount)> meshes_{};
  std::array<Program, static_cast<size_t>(FigureShading::kCount)> programs_{};
  CTexture* particle_ = nullptr;
  CFrameSprite sparks_;
  glm::vec3 eye_{0.0f};
};
