#pragma once

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "common/singleton.h"
#include "game/block_renderer.h"

class CD3DFile_Mesh;
class CTexture;
class CVertexShader;

// Where the bar of a wall cell lies: its turn about z and, for the four corners, the shift
// towards the well and the thinner, shallower section of a corner piece.
struct WallPlacement {
  float angle = 0.0f;
  bool corner = false;
  glm::vec2 shift{0.0f};
};

// The placement of wall code |code| (-9..-2, each a direction of the frame); false for any
// other value, which has no bar.
bool PlaceWall(int code, WallPlacement& out);

// One bar of the segmented frame, on a wall cell.
struct FrameSegment {
  int column = 0, row = 0;
  glm::vec3 scale{0.0f};
  BlockMaterial colours;     // diffuse, ambient and specular are drawn
  glm::vec3 offset{0.0f};    // in the well's space, added to the cell's drawing position
  glm::vec3 rotation{0.0f};  // only z turns the bar
  CellMatrices matrices;
  float opacity = 1.0f;
};

// The walls of the well: one solid bevelled U, or a bar on every wall cell of the field's
// matrix, at the frame detail level; both follow the well's tilt, flip and flight, the bars its
// wave too. Drawn lit by the vertex shader of the blocks' basic path on every shader path,
// blended by the frame opacity. Main thread only.
class varframe : public Singleton<varframe> {
 public:
  static constexpr int kDetailLevels = 3;  // frame_details 0 low, 1 medium, 2 high
  // The frame's quarter turn of the meshes into the well's plane, about x, then y, then z.
  static constexpr glm::vec3 kTurn{1.57f, 0.0f, 0.0f};
  static constexpr glm::vec3 kSegmentScale{0.6f, 0.38f, 0.5f};
  static constexpr glm::vec3 kSolidScale{0.052f, 0.056f, 0.06f};
  // A corner's bar is this much shorter and shallower: it lies across its cell's corner.
  static constexpr float kCornerSection = 0.6f;

  // Loads the texture, the meshes and the shader with the managers' folders. A file that fails
  // is logged by its manager and that part of the frame is not drawn. Without a render device
  // nothing is loaded.
  void Load();
  // One bar per wall cell of the field's matrix, row by row from the top, left to right.
  void Rebuild();
  // The matrices of the bars and the solid frame, from the well's place this step.
  void Update();
  // Draws the frame the settings choose: frame_type 0 solid, 1 segmented, any other value none.
  // Nothing while the menu is shown.
  void Draw();

  const std::vector<FrameSegment>& segments() const { return segments_; }
  const CellMatrices& solid() const { return solid_; }

 private:
  friend class Singleton<varframe>;
  varframe();

  // Sets the shader, the texture and the blending of |opacity| (none at 1); false when the
  // shader did not load.
  bool Begin(float opacity, bool additive) const;
  void DrawMesh(CD3DFile_Mesh* mesh, const CellMatrices& m, float opacity, const glm::vec3& eye) const;

  std::vector<FrameSegment> segments_;
  CellMatrices solid_;
  BlockMaterial colours_;
  CTexture* texture_ = nullptr;
  CVertexShader* shader_ = nullptr;
  ShadingRegisters registers_;
  std::array<CD3DFile_Mesh*, kDetailLevels> segment_meshes_{};
  CD3DFile_Mesh* solid_mesh_ = nullptr;
};
