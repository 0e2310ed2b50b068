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

// A box of half extents |half| centred on the origin, its edges and corners rounded by
// |radius| in |bands| rings of flat bands (a chamfer for one; no rounding for none), with
// smooth normals and each face's texture spanning 0..1.
MeshOut RoundedBox(const glm::vec3& half, float radius, int bands);

// |mesh| as a text .x file with normals, texture coordinates and one white material; fixed
// number formatting, so the bytes are the same on every run.
std::string XFile(const MeshOut& mesh, const std::string& name);
