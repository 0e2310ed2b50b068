#include "mesh_file.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "paint.h"

namespace {

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(value) == 0.0 ? 0.0 : static_cast<double>(value));
  return text;
}

}  // namespace

void MeshOut::Append(const MeshOut& other) {
  const int base = static_cast<int>(positions.size());
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  for (const glm::ivec3& f : other.faces)
    faces.push_back(f + glm::ivec3(base));
}

// Each face's rings turn from the face's normal at the inner ring to the box's corner
// directions at the outer ring, where the three faces of a corner meet. The normals of a ring's
// edge interpolate to the true rounded normal along it, so the bevel shades round with few,
// large triangles: on a box a few dozen pixels wide, small triangles cost far more than they
// show.
MeshOut RoundedBox(const glm::vec3& half, float radius, int bands) {
  MeshOut mesh;
  const glm::vec3 inner = half - radius;
  // Each face: its outward axis and two in-plane axes (texture u and v).
  const glm::vec3 kFaces[6][3] = {
      {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  // The four corners of a ring, going round the face.
  constexpr float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& face : kFaces) {
    const int base = static_cast<int>(mesh.positions.size());
    for (int ring = 0; ring <= bands; ++ring) {
      const float spread = bands > 0 ? std::tan(static_cast<float>(ring) / static_cast<float>(bands) * kPi / 4) : 0.0f;
      for (const auto& corner : kCorner) {
        const glm::vec3 across = face[1] * corner[0] + face[2] * corner[1];
        const glm::vec3 normal = glm::normalize(face[0] + across * spread);
        mesh.positions.push_back((face[0] + across) * inner + normal * radius);
        mesh.normals.push_back(normal);
        const glm::vec2 extent(glm::dot(glm::abs(face[1]), half), glm::dot(glm::abs(face[2]), half));
        const glm::vec2 at = glm::vec2(corner[0], corner[1]) * (extent - radius + radius * spread);
        mesh.uvs.push_back((at + extent) / (2.0f * extent));
      }
    }
    // Front faces turn clockwise seen from outside (the renderer's front-face order); in the
    // game's left-handed space that makes (b - a) x (c - a) point outwards.
    const auto triangle = [&](int a, int b, int c) {
      const glm::vec3& p = mesh.positions[base + a];
      if (glm::dot(glm::cross(mesh.positions[base + b] - p, mesh.positions[base + c] - p), face[0]) < 0)
        std::swap(b, c);
      mesh.faces.emplace_back(base + a, base + b, base + c);
    };
    triangle(0, 1, 2);
    triangle(0, 2, 3);
    for (int ring = 0; ring < bands; ++ring) {
      for (int side = 0; side < 4; ++side) {
        const int a = ring * 4 + side, b = ring * 4 + (side + 1) % 4;
        triangle(a, b, b + 4);
        triangle(a, b + 4, a + 4);
      }
    }
  }
  return mesh;
}

std::string XFile(const MeshOut& mesh, const std::string& name) {
  std::string out = "xof 0303txt 0032\n\nMesh " + name + " {\n " + std::to_string(mesh.positions.size()) + ";\n";
  const auto list = [&](size_t count, const std::function<std::string(size_t)>& item) {
    for (size_t i = 0; i < count; ++i)
      out += " " + item(i) + (i + 1 < count ? ",\n" : ";\n");
  };
  list(mesh.positions.size(), [&](size_t i) {
    const glm::vec3& p = mesh.positions[i];
    return Number(p.x) + ";" + Number(p.y) + ";" + Number(p.z) + ";";
  });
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
  list(mesh.faces.size(), [](size_t) { return std::string("0"); });
  out +=
      " Material {\n  1.000000;1.000000;1.000000;1.000000;;\n  30.000000;\n  1.000000;1.000000;1.000000;;\n"
      "  0.000000;0.000000;0.000000;;\n }\n }\n}\n";
  return out;
}
