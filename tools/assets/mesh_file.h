#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

// A triangle mesh as the generators build it: one normal and one texture coordinate per
// position, faces as three position indexes.
struct MeshOut {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::ivec3> faces;
};

// |mesh| as a text .x file with normals, texture coordinates and one white material; fixed
// number formatting, so the bytes are the same on every run.
std::string XFile(const MeshOut& mesh, const std::string& name);
