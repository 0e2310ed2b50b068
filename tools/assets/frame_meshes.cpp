#include "frame_meshes.h"

#include <cstddef>

namespace {

// The well's cell pitch and the shipped matrix's size; the wall cells are its first and last
// columns and its last row, the floor.
constexpr float kPitch = 0.96f;
constexpr int kColumns = 12;
constexpr int kRows = 21;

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
  // Modelled along z with its depth along y and its thickness along x: the game's quarter turn
  // about x stands it up the well's plane, so that the unturned bar is a side wall's, and the
  // wall codes turn it round the well from there.
  MeshOut mesh = RoundedBox(glm::vec3(kBarThickness, kBarDepth, kPitch) * 0.5f, kBevel, level + 1);
  Unscale(mesh, glm::vec3(kSegmentScale.x, kSegmentScale.z, kSegmentScale.y));
  return mesh;
}

MeshOut SolidFrame() {
  const float side_x = (static_cast<float>(kColumns - 1) * 0.5f) * kPitch;  // the wall columns' centres
  const float floor_y = (static_cast<float>(kRows - 1) * 0.5f) * kPitch;    // the floor row's centre
  const float height = static_cast<float>(kRows) * kPitch;
  MeshOut mesh;
  for (const float x : {-side_x, side_x}) {
    MeshOut wall = RoundedBox(glm::vec3(kBarThickness, height, kBarDepth) * 0.5f, kBevel, 3);
    for (glm::vec3& p : wall.positions)
      p.x += x;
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
