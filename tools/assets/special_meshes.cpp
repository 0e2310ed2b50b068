#include "special_meshes.h"

#include <cmath>
#include <utility>

#include "paint.h"

namespace {

// Adds the triangle a, b, c of |mesh|'s vertices turned so that it faces along the mean of
// its vertex normals.
void Triangle(MeshOut& mesh, int a, int b, int c) {
  const glm::vec3& p = mesh.positions[static_cast<size_t>(a)];
  const glm::vec3 facing = mesh.normals[static_cast<size_t>(a)] + mesh.normals[static_cast<size_t>(b)] +
                           mesh.normals[static_cast<size_t>(c)];
  if (glm::dot(glm::cross(mesh.positions[static_cast<size_t>(b)] - p, mesh.positions[static_cast<size_t>(c)] - p),
               facing) < 0)
    std::swap(b, c);
  mesh.faces.emplace_back(a, b, c);
}

int Vertex(MeshOut& mesh, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  mesh.positions.push_back(p);
  mesh.normals.push_back(glm::normalize(n));
  mesh.uvs.push_back(uv);
  return static_cast<int>(mesh.positions.size()) - 1;
}

// A grid of (rows + 1) x (columns + 1) vertices made by |at|(u, v, position, normal), u and v
// running 0..1, closed into quads.
template <class At>
MeshOut Surface(int rows, int columns, At&& at) {
  MeshOut mesh;
  for (int i = 0; i <= rows; ++i) {
    for (int j = 0; j <= columns; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(columns);
      const float v = static_cast<float>(i) / static_cast<float>(rows);
      glm::vec3 p, n;
      at(u, v, p, n);
      Vertex(mesh, p, n, {u, v});
    }
  }
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      const int a = i * (columns + 1) + j, b = a + 1, c = a + columns + 1, d = c + 1;
      Triangle(mesh, a, b, d);
      Triangle(mesh, a, d, c);
    }
  }
  return mesh;
}

// Two unit vectors square to |axis| and to each other.
std::pair<glm::vec3, glm::vec3> Across(const glm::vec3& axis) {
  const glm::vec3 helper = std::abs(axis.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  const glm::vec3 s = glm::normalize(glm::cross(axis, helper));
  return {s, glm::cross(axis, s)};
}

MeshOut Sphere(const glm::vec3& centre, float radius, int rings, int segments) {
  return Surface(rings, segments, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    const float theta = v * kPi, phi = u * 2 * kPi;
    n = {std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi)};
    p = centre + n * radius;
  });
}

// A ring tube of |major| radius round |axis| through |centre|, |minor| thick.
MeshOut Torus(const glm::vec3& centre, const glm::vec3& axis, float major, float minor, int segments, int sides) {
  // Plain copies: a lambda may not capture structured bindings under every compiler.
  const auto across = Across(axis);
  const glm::vec3 s = across.first, t = across.second;
  return Surface(segments, sides, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    const float a = v * 2 * kPi, b = u * 2 * kPi;
    const glm::vec3 out = s * std::cos(a) + t * std::sin(a);
    n = out * std::cos(b) + axis * std::sin(b);
    p = centre + out * major + n * minor;
  });
}

// A tube of |radius| round |axis| from |from| to |to| along it, with flat caps.
MeshOut Cylinder(const glm::vec3& base, const glm::vec3& axis, float radius, float from, float to, int segments) {
  // Plain copies: a lambda may not capture structured bindings under every compiler.
  const auto across = Across(axis);
  const glm::vec3 s = across.first, t = across.second;
  MeshOut mesh = Surface(1, segments, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    const float a = u * 2 * kPi;
    n = s * std::cos(a) + t * std::sin(a);
    p = base + axis * (from + (to - from) * v) + n * radius;
  });
  for (const float at : {from, to}) {
    const glm::vec3 normal = at == from ? -axis : axis;
    const int centre = Vertex(mesh, base + axis * at, normal, {0.5f, 0.5f});
    for (int j = 0; j < segments; ++j) {
      const float a0 = static_cast<float>(j) / static_cast<float>(segments) * 2 * kPi;
      const float a1 = static_cast<float>(j + 1) / static_cast<float>(segments) * 2 * kPi;
      const glm::vec3 d0 = s * std::cos(a0) + t * std::sin(a0), d1 = s * std::cos(a1) + t * std::sin(a1);
      const int v0 =
          Vertex(mesh, base + axis * at + d0 * radius, normal, glm::vec2(0.5f) + glm::vec2(d0.x, d0.y) * 0.5f);
      const int v1 =
          Vertex(mesh, base + axis * at + d1 * radius, normal, glm::vec2(0.5f) + glm::vec2(d1.x, d1.y) * 0.5f);
      Triangle(mesh, centre, v0, v1);
    }
  }
  return mesh;
}

// The blade's outline radius at angle |a|: rip-saw teeth, a slow ramp up to each tip and a
// steep drop behind it.
float ToothRadius(float a, float scale) {
  constexpr int kTeeth = 24;
  constexpr float kRoot = 58.0f, kTip = 70.0f;
  const float f = a / (2 * kPi) * kTeeth;
  const float phase = f - std::floor(f);
  const float rise = phase < 0.8f ? phase / 0.8f : (1.0f - phase) / 0.2f;
  return (kRoot + (kTip - kRoot) * rise) * scale;
}

// A flat piece of blade lying in the xz plane between angles |a0| and |a1|, |thickness| thick,
// from radius |inner| out to the teeth; sides close a piece that is not the whole round. Each
// break edge zigzags, as torn steel does.
MeshOut BladePiece(float a0, float a1, float inner, float scale, float thickness) {
  MeshOut mesh;
  const bool whole = a1 - a0 >= 2 * kPi - 1e-4f;
  const int steps = static_cast<int>(std::round((a1 - a0) / (2 * kPi) * 24 * 5));
  std::vector<glm::vec3> rim;
  for (int i = 0; i <= steps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
    rim.push_back(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * ToothRadius(a, scale));
  }
  // The break edges run from the rim in to the hub in a zigzag.
  const auto edge = [&](float a) {
    std::vector<glm::vec3> points;
    constexpr int kZig = 6;
    for (int k = 0; k <= kZig; ++k) {
      const float r = ToothRadius(a, scale) + (inner - ToothRadius(a, scale)) * static_cast<float>(k) / kZig;
      const float jag = (k % 2 == 0 ? 0.0f : 0.06f) * (k == kZig ? 0.0f : 1.0f);
      points.push_back(glm::vec3(std::cos(a + jag), 0.0f, std::sin(a + jag)) * r);
    }
    return points;
  };
  const float half = thickness * 0.5f;
  const glm::vec2 uv_scale(1.0f / (140.0f * scale));
  const auto uv = [&](const glm::vec3& p) { return glm::vec2(p.x, p.z) * uv_scale + 0.5f; };
  // The outline of the piece, going round: the rim, then (a part) in along one break and out along the other.
  std::vector<glm::vec3> outline = rim;
  if (!whole) {
    std::vector<glm::vec3> in = edge(a1);
    outline.insert(outline.end(), in.begin() + 1, in.end());
    std::vector<glm::vec3> out = edge(a0);
    outline.insert(outline.end(), out.rbegin(), out.rend() - 1);
  }
  // Top and bottom faces: fans round the middle of the piece's hub arc. Their normals lean out
  // towards the teeth, as a ground bevel does, so a light from the side catches the rim on its
  // side only and the gleam turns with the blade.
  constexpr float kBevelLean = 0.7f;
  const float mid = (a0 + a1) * 0.5f;
  const glm::vec3 hub_point = whole ? glm::vec3(0.0f) : glm::vec3(std::cos(mid), 0.0f, std::sin(mid)) * inner;
  for (const float side : {half, -half}) {
    const glm::vec3 n(0.0f, side > 0 ? 1.0f : -1.0f, 0.0f);
    const int centre = Vertex(mesh, hub_point + glm::vec3(0, side, 0), n, uv(hub_point));
    const int first = static_cast<int>(mesh.positions.size());
    for (const glm::vec3& p : outline)
      Vertex(mesh, p + glm::vec3(0, side, 0), n + glm::normalize(p) * kBevelLean, uv(p));
    const int count = static_cast<int>(outline.size());
    for (int i = 0; i + 1 < count; ++i)
      Triangle(mesh, centre, first + i, first + i + 1);
    Triangle(mesh, centre, first + count - 1, first);
  }
  // The walls round the outline, each quad flat, facing out of the piece.
  const int count = static_cast<int>(outline.size());
  for (int i = 0; i < count; ++i) {
    if (whole && i == count - 1) break;
    const glm::vec3 p = outline[static_cast<size_t>(i)], q = outline[static_cast<size_t>((i + 1) % count)];
    glm::vec3 n = glm::normalize(glm::cross(q - p, glm::vec3(0, 1, 0)));
    if (glm::dot(n, (p + q) * 0.5f - hub_point) < 0) n = -n;
    const float along = static_cast<float>(i) / static_cast<float>(count);
    const int a = Vertex(mesh, p + glm::vec3(0, half, 0), n, {along, 0});
    const int b = Vertex(mesh, q + glm::vec3(0, half, 0), n, {along, 0});
    const int c = Vertex(mesh, q - glm::vec3(0, half, 0), n, {along, 1});
    const int d = Vertex(mesh, p - glm::vec3(0, half, 0), n, {along, 1});
    Triangle(mesh, a, b, c);
    Triangle(mesh, a, c, d);
  }
  return mesh;
}

}  // namespace

MeshOut BombBody() {
  MeshOut mesh = Sphere(glm::vec3(0.0f), 75.0f, 24, 40);
  // The collar leans the way the fuse leaves the body.
  const glm::vec3 axis = glm::normalize(glm::vec3(0.3f, -0.8f, 0.0f));
  mesh.Append(Cylinder(glm::vec3(0.0f), axis, 17.0f, 60.0f, 84.0f, 20));
  mesh.Append(Torus(axis * 84.0f, axis, 17.0f, 3.0f, 20, 8));
  return mesh;
}

MeshOut BombFuse() {
  // A gentle curve: out of the collar along its lean, then bending upwards (+x here; the game
  // turns the fuse a quarter round so that +x points up the screen).
  const glm::vec3 p0(0, 0, 0), p1(90, 40, 0), p2(180, -20, 0);
  constexpr float kRadius = 9.0f;
  return Surface(30, 12, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    const glm::vec3 at = (1 - v) * (1 - v) * p0 + 2 * (1 - v) * v * p1 + v * v * p2;
    const glm::vec3 tangent = glm::normalize(2 * (1 - v) * (p1 - p0) + 2 * v * (p2 - p1));
    const glm::vec3 side(-tangent.y, tangent.x, 0.0f), up(0, 0, 1);
    const float a = u * 2 * kPi;
    // Three strands twisted round each other.
    const float braid = 1.0f + 0.15f * std::sin(3 * a + v * 60.0f);
    const float taper = v > 0.95f ? std::sqrt(std::max(0.0f, 1 - (v - 0.95f) / 0.05f * 0.9f)) : 1.0f;
    n = side * std::cos(a) + up * std::sin(a);
    p = at + n * kRadius * braid * taper;
  });
}

MeshOut BounceBombBody() {
  return Sphere(glm::vec3(0.0f), 64.0f, 20, 32);
}

MeshOut BounceBombShell() {
  MeshOut mesh;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const glm::vec3& axis : axes) {
    mesh.Append(Torus(glm::vec3(0.0f), axis, 68.0f, 5.0f, 40, 10));
    for (const float side : {-1.0f, 1.0f})
      mesh.Append(Sphere(axis * 70.0f * side, 11.0f, 8, 12));
  }
  return mesh;
}

MeshOut SawBlade() {
  MeshOut mesh = BladePiece(0.0f, 2 * kPi, 0.0f, 1.0f, 4.0f);
  mesh.Append(Cylinder(glm::vec3(0.0f), glm::vec3(0, 1, 0), 18.0f, -6.0f, 6.0f, 24));
  mesh.Append(Torus(glm::vec3(0.0f), glm::vec3(0, 1, 0), 34.0f, 2.5f, 48, 8));
  return mesh;
}

MeshOut SawPart(int part) {
  const float a0 = static_cast<float>(part) * 2 * kPi / 3, a1 = a0 + 2 * kPi / 3;
  return BladePiece(a0, a1, 10.0f, 0.8f, 3.2f);
}
