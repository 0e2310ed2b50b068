#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

// A triangle mesh as the generators build it: one normal and one texture coordinate per
// position; faces index the positions and turn clockwise seen from outside (the renderer's
// front-face order in the game's left-handed space).
struct MeshOut {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::ivec3> faces;

  // Appends |other|'s vertices and faces.
  void Append(const MeshOut& other);
};

// |mesh| as a text .x file with one white material, its frame named |name|.
std::string XFile(const MeshOut& mesh, const std::string& name);
