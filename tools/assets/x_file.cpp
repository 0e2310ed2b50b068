/*
 * Writes a MeshOut as a text DirectX .x mesh: positions, faces, a MeshNormals block that repeats
 * the faces, texture coordinates, and a one-material list with every face on material 0. Append
 * merges meshes by shifting the appended face indices past the positions already present.
 */
#include "x_file.h"

#include <cstdio>
#include <functional>

namespace {

// Prints six decimals; any value equal to zero prints as 0.0, so negative zero comes out as
// 0.000000 and not -0.000000.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(value) == 0.0 ? 0.0 : static_cast<double>(value));
  return text;
}

}  // namespace

void MeshOut::Append(const MeshOut& other) {
  // Taken before the insert: other's faces index its own positions from 0, so with 8 positions
  // here its face (0,1,2) becomes (8,9,10).
  const int base = static_cast<int>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  for (const glm::ivec3& f : other.faces)
    faces.push_back(f + glm::ivec3(base));
}

std::string XFile(const MeshOut& mesh, const std::string& name) {
  std::string out = "xof 0303txt 0032\n\nMesh " + name + " {\n " + std::to_string(mesh.positions.size()) + ";\n";
  // Writes each item on its own line, separated by commas and closed by a semicolon after the
  // last; a count of zero writes no items.
  const auto list = [&](size_t count, const std::function<std::string(size_t)>& item) {
    for (size_t i = 0; i < count; ++i)
      out += " " + item(i) + (i + 1 < count ? ",\n" : ";\n");
  };
  list(mesh.positions.size(), [&](size_t i) {
    const glm::vec3& p = mesh.positions[i];
    return Number(p.x) + ";" + Number(p.y) + ";" + Number(p.z) + ";";
  });
  // Written twice, since MeshNormals indexes its normals with the same faces as the positions, one
  // normal per position.
  const auto faces = [&] {
    out += " " + std::to_string(mesh.faces.size()) + ";\n";
    list(mesh.faces.size(), [&](size_t i) {
      const glm::ivec3& f = mesh.faces[i];
      return "3;" + std::to_string(f.x) + "," + std::to_string(f.y) + "," + std::to_string(f.z) + ";";
    });
  };
  faces();
  out += " MeshNormals {\n " + std::to_string(mesh.normals.size()) + ";\n";
  list(mesh.normals.size(), [&](size_t i) {
    const glm::vec3& n = mesh.normals[i];
    return Number(n.x) + ";" + Number(n.y) + ";" + Number(n.z) + ";";
  });
  faces();
  out += " }\n MeshTextureCoords {\n " + std::to_string(mesh.uvs.size()) + ";\n";
  list(mesh.uvs.size(), [&](size_t i) { return Number(mesh.uvs[i].x) + ";" + Number(mesh.uvs[i].y) + ";"; });
  out += " }\n MeshMaterialList {\n 1;\n " + std::to_string(mesh.faces.size()) + ";\n";
  // Every face uses material 0, the single white Material written next.
  list(mesh.faces.size(), [](size_t) { return std::string("0"); });
  out +=
      " Material {\n  1.000000;1.000000;1.000000;1.000000;;\n  30.000000;\n  1.000000;1.000000;1.000000;;\n"
      "  0.000000;0.000000;0.000000;;\n }\n }\n}\n";
  return out;
}
