#include "frame_meshes.h"

#include <cstddef>

namespace {

// The well's cell pitch and the shipped matrix's size; the side walls are its first and last
// columns, and the floor runs under its last row.
constexpr float kPitch = 0.96f;
constexpr int kColumns = 12;
constexpr int kRows = 20;

// The scales the game draws with: a segment's after its quarter turn, the solid frame's.
constexpr glm::vec3 kSegmentScale(0.6f, 0.38f, 0.5f);
constexpr glm::vec3 kSolidScale(0.052f, 0.056f, 0.06f);

// The bars in the well's units: a cell long, thinner than a cell so the blocks beside them keep
// a gap, a little deeper than a block (0.95) so the frame closes the well's sides.
constexpr float kBarThickness = 0.76f;
constexpr float kBarDepth = 1.1f;
constexpr float kBevel = 0.2f;

// Appends |part| to |mesh|.
void Append(MeshOut& mesh, const MeshOut& part) {
  const int base = static_cast<int>(mesh.positions.size());
  mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
  mesh.normals.insert(mesh.normals.end(), part.normals.begin(), part.normals.end());
  mesh.uvs.insert(mesh.uvs.end(), part.uvs.begin(), part.uvs.end());
  for (const glm::ivec3& face : part.faces)
    mesh.faces.push_back(face + base);
}

// |mesh| in a space |scale| times smaller per axis: positions divided, normals kept
// perpendicular to the surface.
void Unscale(MeshOut& mesh, const glm::vec3& scale) {
  for (glm::vec3& p : mesh.positions)
    p /= scale;
  for (glm::vec3& n : mesh.normals)
    n = glm::normalize(n * scale);
}

}  // namespace

MeshOut FrameSegment(int level) {
  // Modelled along x with its depth along y and its thickness along z: the game's quarter turn
  // about x lays it in the well's plane.
  MeshOut mesh = RoundedBox(glm::vec3(kPitch, kBarDepth, kBarThickness) * 0.5f, kBevel, level + 1);
  Unscale(mesh, glm::vec3(kSegmentScale.x, kSegmentScale.z, kSegmentScale.y));
  return mesh;
}

MeshOut SolidFrame() {
  const float side_x = (static_cast<float>(kColumns - 1) * 0.5f) * kPitch;  // the wall columns' centres
  const float bottom = static_cast<float>(kRows) * 0.5f * kPitch;           // the last row's lower edge
  const float floor_y = bottom + 0.5f * kPitch;
  MeshOut mesh;
  for (const float x : {-side_x, side_x}) {
    // From the top row's upper edge down to the floor's lower edge.
    MeshOut wall = RoundedBox(glm::vec3(kBarThickness, 2.0f * bottom + kPitch, kBarDepth) * 0.5f, kBevel, 3);
    for (glm::vec3& p : wall.positions)
      p += glm::vec3(x, 0.5f * kPitch, 0.0f);
    Append(mesh, wall);
  }
  // The floor reaches into both walls, so its rounded ends stay hidden and the corners close.
  MeshOut floor = RoundedBox(glm::vec3(2.0f * side_x, kBarThickness, kBarDepth) * 0.5f, kBevel, 3);
  for (glm::vec3& p : floor.positions)
    p.y += floor_y;
  Append(mesh, floor);
  Unscale(mesh, kSolidScale);
  return mesh;
}
