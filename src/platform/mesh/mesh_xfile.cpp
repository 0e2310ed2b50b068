// From the objects of a .x file to drawable arrays: frames applied, faces cut into triangles,
// one subset per material, identical corners joined, triangles ordered for the vertex cache.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/mesh/mesh_local.h"

namespace platform::mesh {

namespace {

struct Corner {
  glm::vec3 position, normal;
  glm::vec2 uv;

  // Corners are joined when their bits agree (-0 and 0 stay apart, as a file may mean them).
  std::array<uint32_t, 8> Bits() const {
    std::array<float, 8> values = {position.x, position.y, position.z, normal.x, normal.y, normal.z, uv.x, uv.y};
    return std::bit_cast<std::array<uint32_t, 8>>(values);
  }
  bool operator==(const Corner& other) const { return Bits() == other.Bits(); }
};

struct CornerHash {
  size_t operator()(const Corner& corner) const {
    size_t hash = 0;
    for (const uint32_t word : corner.Bits())
      hash = hash * 1000003u ^ word;
    return hash;
  }
};

// The triangles of one material with their corners joined.
struct Group {
  std::vector<Corner> vertices;
  std::vector<uint32_t> indices;
  std::unordered_map<Corner, uint32_t, CornerHash> index_of;

  void Add(const Corner& corner) {
    const auto [entry, added] = index_of.try_emplace(corner, static_cast<uint32_t>(vertices.size()));
    if (added) vertices.push_back(corner);
    indices.push_back(entry->second);
  }
};

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float length = glm::length(v);
  return length > 0.0f && std::isfinite(length) ? v / length : fallback;
}

// Smoothed normals: each vertex gets the sum of the face normals (area weighted) of the
// triangles that use it; with |keep_given|, only vertices the file gave no normal.
void SmoothNormals(MeshData& mesh, bool keep_given) {
  std::vector<glm::vec3> sums(mesh.positions.size(), glm::vec3(0.0f));
  for (const Subset& subset : mesh.subsets) {
    for (uint32_t i = subset.start_index; i + 2 < subset.start_index + subset.index_count; i += 3) {
      const uint32_t a = subset.start_vertex + mesh.indices[i], b = subset.start_vertex + mesh.indices[i + 1],
                     c = subset.start_vertex + mesh.indices[i + 2];
      const glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
      sums[a] += n;
      sums[b] += n;
      sums[c] += n;
    }
  }
  for (size_t v = 0; v < sums.size(); ++v)
    if (!keep_given || mesh.normals[v] == glm::vec3(0.0f))
      mesh.normals[v] = SafeNormalize(sums[v], glm::vec3(0.0f, 1.0f, 0.0f));
}

// Tangents along u and binormals along v for texture set 0, summed over the triangles of each
// vertex and made perpendicular to its normal.
void ComputeTangents(MeshData& mesh) {
  mesh.tangents.assign(mesh.positions.size(), glm::vec3(0.0f));
  mesh.binormals.assign(mesh.positions.size(), glm::vec3(0.0f));
  for (const Subset& subset : mesh.subsets) {
    for (uint32_t i = subset.start_index; i + 2 < subset.start_index + subset.index_count; i += 3) {
      const uint32_t a = subset.start_vertex + mesh.indices[i], b = subset.start_vertex + mesh.indices[i + 1],
                     c = subset.start_vertex + mesh.indices[i + 2];
      const glm::vec3 e1 = mesh.positions[b] - mesh.positions[a], e2 = mesh.positions[c] - mesh.positions[a];
      glm::vec2 d1 = mesh.uv0[b] - mesh.uv0[a], d2 = mesh.uv0[c] - mesh.uv0[a];
      // A triangle without a texture area still gives the vertices some frame.
      if (d1.x * d2.y == d1.y * d2.x) d1 = {0.0f, 1.0f}, d2 = {1.0f, 0.0f};
      const float mirror = d2.x * d1.y - d2.y * d1.x < 0.0f ? -1.0f : 1.0f;
      const glm::vec3 tangent = (e2 * d1.y - e1 * d2.y) * mirror;
      const glm::vec3 binormal = (e1 * d2.x - e2 * d1.x) * mirror;
      for (const uint32_t v : {a, b, c}) {
        mesh.tangents[v] += tangent;
        mesh.binormals[v] += binormal;
      }
    }
  }
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::vec3& n = mesh.normals[v];
    mesh.tangents[v] = SafeNormalize(mesh.tangents[v] - n * glm::dot(mesh.tangents[v], n), glm::vec3(1.0f, 0.0f, 0.0f));
    mesh.binormals[v] =
        SafeNormalize(mesh.binormals[v] - n * glm::dot(mesh.binormals[v], n), glm::vec3(0.0f, 1.0f, 0.0f));
  }
}

// Appends |group| as the subset of |material|, its triangles in vertex-cache order and its
// vertices numbered in the order the triangles first use them.
void AppendSubset(Group& group, uint32_t material, MeshData& mesh) {
  const auto vertex_count = static_cast<uint32_t>(group.vertices.size());
  OrderForVertexCache(group.indices, vertex_count);
  std::vector<uint32_t> renumber(vertex_count, UINT32_MAX);
  Subset subset;
  subset.material = material;
  subset.start_vertex = static_cast<uint32_t>(mesh.positions.size());
  subset.start_index = static_cast<uint32_t>(mesh.indices.size());
  uint32_t next = 0;
  for (const uint32_t index : group.indices) {
    if (renumber[index] == UINT32_MAX) {
      renumber[index] = next++;
      const Corner& corner = group.vertices[index];
      mesh.positions.push_back(corner.position);
      mesh.normals.push_back(corner.normal);
      mesh.uv0.push_back(corner.uv);
    }
    mesh.indices.push_back(renumber[index]);
  }
  subset.vertex_count = next;
  subset.index_count = static_cast<uint32_t>(group.indices.size());
  mesh.subsets.push_back(subset);
}

}  // namespace

bool Decode(const std::vector<uint8_t>& bytes, const LoadOptions& options, MeshData& out, std::string& error) {
  XScene scene;
  if (!ReadXFile(bytes, scene, error)) return false;

  MeshData mesh;
  std::vector<Group> groups;
  bool all_have_normals = true;
  std::optional<uint32_t> default_material;
  for (const XMesh& part : scene.meshes) {
    const auto base = static_cast<uint32_t>(mesh.materials.size());
    mesh.materials.insert(mesh.materials.end(), part.materials.begin(), part.materials.end());
    if (part.materials.empty() && !default_material) {
      default_material = static_cast<uint32_t>(mesh.materials.size());
      mesh.materials.emplace_back();
    }
    groups.resize(mesh.materials.size());
    all_have_normals = all_have_normals && !part.normals.empty();
    const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(part.transform));
    const auto corner = [&](size_t c) {
      const uint32_t p = part.face_corners[c];
      Corner out{glm::vec3(part.transform * glm::vec4(part.positions[p], 1.0f)), glm::vec3(0.0f), glm::vec2(0.0f)};
      if (!part.normals.empty()) out.normal = SafeNormalize(normal_matrix * part.normals[part.normal_corners[c]], {});
      if (!part.uvs.empty()) out.uv = part.uvs[p];
      return out;
    };
    size_t first = 0;
    for (size_t f = 0; f < part.face_sizes.size(); ++f) {
      const uint32_t corners = part.face_sizes[f];
      Group& group =
          groups[part.face_materials.empty() ? *default_material : base + part.face_materials[f]];
      // Faces of more than three corners are fans around their first corner; lines and
      // points draw nothing.
      for (uint32_t k = 1; k + 1 < corners; ++k) {
        group.Add(corner(first));
        group.Add(corner(first + k));
        group.Add(corner(first + k + 1));
      }
      first += corners;
    }
  }
  for (uint32_t material = 0; material < groups.size(); ++material) {
    if (!groups[material].indices.empty()) AppendSubset(groups[material], material, mesh);
    groups[material] = {};
  }
  if (mesh.indices.empty()) {
    error = "no triangles";
    return false;
  }
  mesh.uv1.assign(mesh.positions.size(), glm::vec3(0.0f));
  if (options.recompute_normals || !all_have_normals) SmoothNormals(mesh, !options.recompute_normals);
  if (options.tangents) ComputeTangents(mesh);
  out = std::move(mesh);
  return true;
}

bool Load(const std::string& path, const LoadOptions& options, MeshData& out, std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    error = "file not found";
    return false;
  }
  const uintmax_t size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, ec) : 0;
  if (!std::filesystem::is_regular_file(status) || ec || size > kMaxXFileBytes) {
    error = std::filesystem::is_regular_file(status) ? "file too large" : "not a file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "file cannot be read";
    return false;
  }
  return Decode(bytes, options, out, error);
}

}  // namespace platform::mesh
