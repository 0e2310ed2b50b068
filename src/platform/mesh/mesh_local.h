#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/mesh/mesh.h"

namespace platform::mesh {

// One Mesh object of a .x file as written, with the transform of the frames around it.
struct XMesh {
  glm::mat4 transform{1.0f};  // file coordinates to the file's root (row vectors: p * M)
  std::vector<glm::vec3> positions;
  std::vector<uint32_t> face_sizes;    // corners of each face
  std::vector<uint32_t> face_corners;  // position index of each corner, face after face
  std::vector<glm::vec3> normals;      // empty when the mesh has none
  std::vector<uint32_t> normal_corners;  // normal index of each corner, parallel to face_corners
  std::vector<glm::vec2> uvs;            // empty, or one per position
  std::vector<uint32_t> face_materials;  // empty, or one per face, each below materials.size()
  std::vector<Material> materials;
};

// The meshes of a .x file in file order.
struct XScene {
  std::vector<XMesh> meshes;
};

// The largest .x file, or decompressed .x data, we read: far above any mesh the game draws,
// far below what would hurt to hold.
inline constexpr size_t kMaxXFileBytes = 64u << 20;

// Parses a .x file (text or binary, plain or MSZIP-compressed). False with |error| set on data
// that is not a consistent .x file of the subset meshes use.
bool ReadXFile(const std::vector<uint8_t>& bytes, XScene& out, std::string& error);

// The MSZIP blocks of a compressed .x file, which follow its 16-byte header, decompressed. False
// with |error| set on damaged blocks or more than kMaxXFileBytes of output.
bool InflateMsZip(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error);

// Reorders the triangles of |indices| (a triangle list over |vertex_count| vertices) so that
// consecutive triangles reuse the vertices a small post-transform cache still holds.
void OrderForVertexCache(std::vector<uint32_t>& indices, uint32_t vertex_count);

}  // namespace platform::mesh
