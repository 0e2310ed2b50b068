/*
 * Loads a mesh file through the Assimp C API into MeshData. The importer triangulates, joins
 * identical vertices, bakes node transforms into the vertices and converts to left-handed
 * coordinates. Each triangle mesh of the scene then becomes one subset whose indices are relative
 * to its start_vertex, with subsets grouped by material. Materials are copied in scene order, so a
 * subset's material is the scene's material index. RecomputeNormals can afterwards replace every
 * normal from the index data.
 */
#include <algorithm>

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/mesh/mesh.h"

namespace platform::mesh {

namespace {

// Reads one colour property; a missing key returns |fallback|, so ReadMaterial keeps Material's
// defaults for colours the file lacks. Each AI_MATKEY_* macro expands to key, type and index
// together, which is why callers pass only three arguments before the fallback.
glm::vec4 Color(const aiMaterial* material, const char* key, unsigned type, unsigned index, glm::vec4 fallback) {
  aiColor4D color;
  if (aiGetMaterialColor(material, key, type, index, &color) != AI_SUCCESS) return fallback;
  return {color.r, color.g, color.b, color.a};
}

Material ReadMaterial(const aiMaterial* source) {
  Material m;
  m.diffuse = Color(source, AI_MATKEY_COLOR_DIFFUSE, m.diffuse);
  m.ambient = Color(source, AI_MATKEY_COLOR_AMBIENT, m.ambient);
  m.specular = Color(source, AI_MATKEY_COLOR_SPECULAR, m.specular);
  m.emissive = Color(source, AI_MATKEY_COLOR_EMISSIVE, m.emissive);
  ai_real opacity = 1;
  // Opacity is applied after the diffuse colour is read, so it overrides the diffuse alpha;
  // without an opacity key the alpha from the diffuse colour stays.
  if (aiGetMaterialFloat(source, AI_MATKEY_OPACITY, &opacity) == AI_SUCCESS) m.diffuse.a = opacity;
  ai_real power = 0;
  if (aiGetMaterialFloat(source, AI_MATKEY_SHININESS, &power) == AI_SUCCESS) m.power = power;
  aiString file;
  // Only the first diffuse texture's path is kept, as stored in the file.
  if (aiGetMaterialTexture(source, aiTextureType_DIFFUSE, 0, &file, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr) == AI_SUCCESS)
    m.texture_file = file.C_Str();
  return m;
}

// Smoothed normals: each vertex gets the sum of the face normals (area weighted) of the
// triangles that use it.
void RecomputeNormals(MeshData& mesh) {
  // Assigning rather than adding discards any normals the importer gave.
  mesh.normals.assign(mesh.positions.size(), glm::vec3(0.0f));
  for (const Subset& subset : mesh.subsets) {
    // Indices are relative to the subset's start_vertex; the i + 2 bound leaves out a trailing
    // partial triangle.
    for (uint32_t i = subset.start_index; i + 2 < subset.start_index + subset.index_count; i += 3) {
      const uint32_t a = subset.start_vertex + mesh.indices[i], b = subset.start_vertex + mesh.indices[i + 1],
                     c = subset.start_vertex + mesh.indices[i + 2];
      // Example: corners (0,0,0), (1,0,0), (0,1,0) give cross((1,0,0),(0,1,0)) = (0,0,1), whose
      // length 1 is twice the triangle's area.
      const glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
      mesh.normals[a] += n;
      mesh.normals[b] += n;
      mesh.normals[c] += n;
    }
  }
  // Vertices that no triangle touches, or only degenerate ones, sum to zero and get +Y instead of
  // the NaN normalize would give.
  for (glm::vec3& n : mesh.normals)
    n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0.0f, 1.0f, 0.0f);
}

}  // namespace

bool Load(const std::string& path, const LoadOptions& options, MeshData& out, std::string& error) {
  // PreTransformVertices bakes the node hierarchy into the vertices, so positions need no further
  // transform; SortByPType splits meshes by primitive kind, which lets the triangle check below
  // drop point and line meshes.
  unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_ImproveCacheLocality |
                   aiProcess_ConvertToLeftHanded | aiProcess_PreTransformVertices | aiProcess_SortByPType |
                   aiProcess_ValidateDataStructure;
  if (options.tangents) flags |= aiProcess_CalcTangentSpace;
  const aiScene* scene = aiImportFile(path.c_str(), flags);
  if (!scene) {
    // The scene is null on failure, and the importer's last error text is returned.
    error = aiGetErrorString();
    return false;
  }

  MeshData mesh;
  for (unsigned i = 0; i < scene->mNumMaterials; ++i)
    mesh.materials.push_back(ReadMaterial(scene->mMaterials[i]));
  // One subset per source mesh, ordered by material as an attribute-sorted mesh is.
  std::vector<const aiMesh*> parts(scene->mMeshes, scene->mMeshes + scene->mNumMeshes);
  // stable_sort keeps the scene's mesh order among meshes of the same material.
  std::stable_sort(parts.begin(), parts.end(),
                   [](const aiMesh* a, const aiMesh* b) { return a->mMaterialIndex < b->mMaterialIndex; });
  for (const aiMesh* part : parts) {
    if (!(part->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
    Subset subset;
    subset.material = part->mMaterialIndex;
    // Face indices stay relative to the part; start_vertex records where its vertices begin in the
    // shared arrays.
    subset.start_vertex = static_cast<uint32_t>(mesh.positions.size());
    subset.vertex_count = part->mNumVertices;
    subset.start_index = static_cast<uint32_t>(mesh.indices.size());
    for (unsigned v = 0; v < part->mNumVertices; ++v) {
      const aiVector3D& p = part->mVertices[v];
      mesh.positions.emplace_back(p.x, p.y, p.z);
      mesh.normals.push_back(part->mNormals ? glm::vec3(part->mNormals[v].x, part->mNormals[v].y, part->mNormals[v].z)
                                            : glm::vec3(0.0f));
      // Missing channels are filled with zeros so each per-vertex array stays as long as
      // positions.
      const aiVector3D* uv = part->mTextureCoords[0];
      mesh.uv0.push_back(uv ? glm::vec2(uv[v].x, uv[v].y) : glm::vec2(0.0f));
      const aiVector3D* uv1 = part->mTextureCoords[1];
      mesh.uv1.push_back(uv1 ? glm::vec3(uv1[v].x, uv1[v].y, uv1[v].z) : glm::vec3(0.0f));
      // Tangent arrays are filled only with options.tangents and otherwise stay empty; without
      // importer tangents the X and Y axes stand in.
      if (options.tangents) {
        const bool have = part->mTangents && part->mBitangents;
        mesh.tangents.push_back(have ? glm::vec3(part->mTangents[v].x, part->mTangents[v].y, part->mTangents[v].z)
                                     : glm::vec3(1.0f, 0.0f, 0.0f));
        mesh.binormals.push_back(have
                                     ? glm::vec3(part->mBitangents[v].x, part->mBitangents[v].y, part->mBitangents[v].z)
                                     : glm::vec3(0.0f, 1.0f, 0.0f));
      }
    }
    for (unsigned f = 0; f < part->mNumFaces; ++f) {
      const aiFace& face = part->mFaces[f];
      // Faces of other sizes are skipped, so index_count can be less than three times mNumFaces.
      if (face.mNumIndices != 3) continue;
      mesh.indices.insert(mesh.indices.end(), face.mIndices, face.mIndices + 3);
    }
    subset.index_count = static_cast<uint32_t>(mesh.indices.size()) - subset.start_index;
    mesh.subsets.push_back(subset);
  }
  // Released only after every pointer into the scene has been read; nothing below touches it.
  aiReleaseImport(scene);

  if (mesh.indices.empty()) {
    error = "no triangles";
    return false;
  }
  // Guarantees at least one material entry.
  if (mesh.materials.empty()) mesh.materials.emplace_back();
  if (options.recompute_normals) RecomputeNormals(mesh);
  // out is written only here, so it stays untouched on every failure.
  out = std::move(mesh);
  return true;
}

}  // namespace platform::mesh
