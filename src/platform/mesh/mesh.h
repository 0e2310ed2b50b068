#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// Mesh files (DirectX .x: text, binary and compressed) read into plain arrays by a reader of our
// own, in the file's own left-handed coordinates with texture coordinates as written (v down).
// Mesh files come from anywhere (themes bring their own), so the reader trusts no count in them.
namespace platform::mesh {

struct Material {
  glm::vec4 diffuse{1.0f};
  glm::vec4 ambient{0.0f};
  glm::vec4 specular{0.0f};
  glm::vec4 emissive{0.0f};
  float power = 0.0f;
  std::string texture_file;  // as written in the file; empty for none
};

// A run of triangles drawn with one material; ranges index into MeshData's arrays.
struct Subset {
  uint32_t material = 0;
  uint32_t start_index = 0, index_count = 0;
  uint32_t start_vertex = 0, vertex_count = 0;
};

struct MeshData {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uv0;
  std::vector<glm::vec3> uv1;  // second set, zero unless the file has one
  std::vector<glm::vec3> tangents, binormals;
  std::vector<uint32_t> indices;  // triangle list, relative to the subset's start_vertex
  std::vector<Subset> subsets;    // ordered by material (attribute sorting)
  std::vector<Material> materials;
};

struct LoadOptions {
  bool tangents = false;           // fill tangents and binormals for texture set 0
  bool recompute_normals = false;  // replace the file's normals by smoothed ones
};

// Reads |path| (a regular file of at most 64 MiB), applies the frames' transforms, joins
// identical vertices and orders each subset's triangles for the vertex cache. Vertices without
// a normal in the file get smoothed ones. False with |error| set when the file is missing,
// malformed or has no triangles; |out| is untouched then.
bool Load(const std::string& path, const LoadOptions& options, MeshData& out, std::string& error);
// The same for the bytes of a file.
bool Decode(const std::vector<uint8_t>& bytes, const LoadOptions& options, MeshData& out, std::string& error);

}  // namespace platform::mesh
