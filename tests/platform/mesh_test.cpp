#include "platform/mesh/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "mesh_files.h"
#include "platform/mesh/mesh_local.h"
#include "scratch_dir.h"
#include "xfile_encode.h"

namespace mesh = platform::mesh;

namespace {

using testing_support::ScratchDir;

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

class MeshTest : public testing::Test {
 protected:
  bool Load(const std::vector<uint8_t>& bytes, mesh::MeshData& out) {
    error_.clear();
    return mesh::Decode(bytes, {}, out, error_);
  }

  std::string error_;
};

// Every triangle of |data| as its three corners (position, normal, texture coordinate) with
// its material, turned to start at its smallest corner, sorted: what a mesh draws, whatever
// order the reader chose for vertices and triangles.
using Corner = std::array<float, 8>;
std::vector<std::pair<uint32_t, std::array<Corner, 3>>> Triangles(const mesh::MeshData& data) {
  std::vector<std::pair<uint32_t, std::array<Corner, 3>>> out;
  for (const mesh::Subset& subset : data.subsets) {
    for (uint32_t i = 0; i < subset.index_count; i += 3) {
      std::array<Corner, 3> triangle;
      for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t v = subset.start_vertex + data.indices[subset.start_index + i + k];
        const glm::vec3 &p = data.positions[v], &n = data.normals[v];
        triangle[k] = {p.x, p.y, p.z, n.x, n.y, n.z, data.uv0[v].x, data.uv0[v].y};
      }
      std::rotate(triangle.begin(), std::min_element(triangle.begin(), triangle.end()), triangle.end());
      out.emplace_back(subset.material, triangle);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(MeshTest, TextBinaryAndCompressedFilesGiveTheSameMesh) {
  mesh::MeshData text;
  ASSERT_TRUE(Load(Bytes(kSquareMesh), text)) << error_;
  ASSERT_EQ(text.subsets.size(), 2u);
  EXPECT_EQ(text.materials[1].diffuse, glm::vec4(0.0f, 0.0f, 1.0f, 0.5f));
  EXPECT_EQ(text.materials[0].power, 8.0f);

  // Past 32 KiB the compressed file takes two blocks, the second referring back into the first.
  std::string big = kSquareMesh;
  big += "Padding {\n";
  while (big.size() < 40000)
    big += " 1.250000;2.500000;3.750000;,\n";
  big += "}\n";
  const std::vector<uint8_t> binary = testing_support::XFileToBinary(kSquareMesh);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"binary", binary},
      {"compressed text", testing_support::XFileCompress(Bytes(big))},
      {"compressed binary", testing_support::XFileCompress(binary, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mesh::MeshData other;
    ASSERT_TRUE(Load(c.bytes, other)) << error_;
    EXPECT_EQ(Triangles(other), Triangles(text));
    ASSERT_EQ(other.materials.size(), 2u);
    EXPECT_EQ(other.materials[1].diffuse, text.materials[1].diffuse);
  }
}

// A file's frames place its meshes; templates and objects the game has no use for are passed
// over; a material may be named once and referred to; faces of four corners become two
// triangles and a face of two corners draws nothing; a mesh without normals gets smooth ones.
TEST_F(MeshTest, FramesReferencesAndFaceShapes) {
  mesh::MeshData data;
  ASSERT_TRUE(Load(Bytes(kFramedMesh), data)) << error_;
  ASSERT_EQ(data.subsets.size(), 1u);
  EXPECT_EQ(data.indices.size(), 6u) << "the quad as two triangles, the two-corner face dropped";
  EXPECT_EQ(data.positions.size(), 4u) << "corners shared by both triangles are joined";
  ASSERT_EQ(data.materials.size(), 1u);
  EXPECT_EQ(data.materials[0].texture_file, "wood.png");
  EXPECT_EQ(data.materials[0].diffuse, glm::vec4(0.5f, 0.25f, 0.125f, 1.0f));
  EXPECT_EQ(data.materials[0].specular, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
  // The child's translation, then the root's scale and translation: (x, y + 1, 0) * 2 + (10, 0, 0).
  std::vector<glm::vec3> positions = data.positions;
  std::sort(positions.begin(), positions.end(),
            [](const glm::vec3& a, const glm::vec3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
  EXPECT_EQ(positions, (std::vector<glm::vec3>{{10, 2, 0}, {10, 4, 0}, {12, 2, 0}, {12, 4, 0}}));
  for (const glm::vec3& n : data.normals)
    EXPECT_EQ(glm::abs(n), glm::vec3(0.0f, 0.0f, 1.0f)) << "a smooth normal across the flat quad";
}

// Damaged files, each refused with a reason: a mesh comes from anywhere a theme does.
TEST_F(MeshTest, DamagedFilesAreRefused) {
  const std::string head = "xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n";
  const std::string material = " Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n";
  std::string nested = "xof 0303txt 0032\n";
  for (int i = 0; i < 100000; ++i)
    nested += "Frame f {\n";
  std::vector<uint8_t> long_list = testing_support::XFileToBinary(head + "}\n");
  long_list.insert(long_list.end(), {6, 0, 0xFF, 0xFF, 0xFF, 0x0F, 1, 0, 0, 0});  // 268 million integers, one given
  std::vector<uint8_t> bad_block = testing_support::XFileCompress(Bytes(kSquareMesh));
  std::fill(bad_block.begin() + 26, bad_block.begin() + 34, 0xFF);  // a deflate block of the reserved type
  std::vector<uint8_t> huge_whole = testing_support::XFileCompress(Bytes(kSquareMesh));
  huge_whole[19] = 0x7F;  // the whole file's size: 2 GiB

  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"junk inside the material list", Bytes(kJunkMaterialListMesh)},
      {"a face uses a material the list lacks", Bytes(head + " MeshMaterialList { 1; 1; 1;;\n" + material + " }\n}\n")},
      {"a face corner beyond the vertices",
       Bytes("xof 0303txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }\n")},
      {"normals for another number of faces", Bytes(head + " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n}\n")},
      {"texture coordinates for another number of vertices",
       Bytes(head + " MeshTextureCoords { 2; 0;0;, 1;1;; }\n}\n")},
      {"a vertex count far beyond the data", Bytes("xof 0303txt 0032\nMesh m { 4000000000; 0;0;0;; }\n")},
      {"a number no float holds", Bytes("xof 0303txt 0032\nMesh m { 3; 1e300;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }")},
      {"an unterminated string", Bytes(head + " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                                              "TextureFilename { \"wood.png; } } }\n}\n")},
      {"frames nested past any model", Bytes(nested)},
      {"a binary list longer than the data", long_list},
      {"a damaged compressed block", bad_block},
      {"a compressed file of an impossible size", huge_whole},
      {"an unknown encoding", Bytes("xof 0303abc 0032\n")},
      {"no triangles at all", Bytes("xof 0303txt 0032\nMesh m { 2; 0;0;0;, 1;0;0;; 1; 2;0,1;; }\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mesh::MeshData data;
    data.indices = {7};
    EXPECT_FALSE(Load(c.bytes, data));
    EXPECT_FALSE(error_.empty());
    EXPECT_EQ(data.indices, std::vector<uint32_t>{7}) << "the output is left alone";
  }
}

// A file cut anywhere before its last brace is refused, in every encoding; the last brace
// completes it.
TEST_F(MeshTest, EveryCutOfAFileIsRefused) {
  const std::string text = kSquareMesh;
  const std::vector<uint8_t> binary = testing_support::XFileToBinary(text);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t complete;  // the shortest prefix that is a whole file
  } cases[] = {
      {"text", Bytes(text), text.rfind('}') + 1},
      {"binary", binary, binary.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t size = 0; size <= c.bytes.size(); ++size) {
      mesh::MeshData data;
      const bool loaded = Load({c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(size)}, data);
      EXPECT_EQ(loaded, size >= c.complete) << "cut at " << size << ": " << error_;
    }
  }
  const std::vector<uint8_t> compressed = testing_support::XFileCompress(Bytes(text), 64);
  for (size_t size = 0; size < compressed.size(); ++size) {
    mesh::MeshData data;
    EXPECT_FALSE(Load({compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(size)}, data))
        << "compressed, cut at " << size;
  }
}

// What is not a mesh file never reaches the reader.
TEST_F(MeshTest, OnlyRegularFilesAreRead) {
  ScratchDir dir;
  mesh::MeshData data;
  std::string error;
  EXPECT_FALSE(mesh::Load((dir / "missing.x").string(), {}, data, error));
  EXPECT_EQ(error, "file not found");
  EXPECT_FALSE(mesh::Load(dir.path().string(), {}, data, error));
  EXPECT_EQ(error, "not a file");
  testing_support::WriteFile(dir / "square.x", kSquareMesh);
  EXPECT_TRUE(mesh::Load((dir / "square.x").string(), {}, data, error)) << error;
}

// The share of vertices a 16-entry FIFO cache misses, per triangle.
double CacheMissesPerTriangle(const std::vector<uint32_t>& indices) {
  std::vector<uint32_t> cache;
  size_t misses = 0;
  for (const uint32_t v : indices) {
    if (std::find(cache.begin(), cache.end(), v) != cache.end()) continue;
    ++misses;
    cache.insert(cache.begin(), v);
    if (cache.size() > 16) cache.pop_back();
  }
  return static_cast<double>(misses) / static_cast<double>(indices.size() / 3);
}

// A 40 x 40 grid of quads with its triangles shuffled: the order for the cache keeps every
// triangle as it turns and brings the misses near the one vertex per triangle a grid allows.
TEST(VertexCacheTest, OrderKeepsTrianglesAndReusesVertices) {
  constexpr uint32_t kSide = 40;
  std::vector<std::array<uint32_t, 3>> triangles;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      const uint32_t a = y * (kSide + 1) + x, b = a + 1, c = a + kSide + 1, d = c + 1;
      triangles.push_back({a, b, d});
      triangles.push_back({a, d, c});
    }
  }
  std::shuffle(triangles.begin(), triangles.end(), std::mt19937(7));
  std::vector<uint32_t> indices;
  for (const auto& t : triangles)
    indices.insert(indices.end(), t.begin(), t.end());
  const double shuffled = CacheMissesPerTriangle(indices);

  mesh::OrderForVertexCache(indices, (kSide + 1) * (kSide + 1));
  const double ordered = CacheMissesPerTriangle(indices);
  EXPECT_LT(ordered, 0.8) << "shuffled: " << shuffled;
  EXPECT_GT(shuffled, 2.0);

  const auto turned = [](std::array<uint32_t, 3> t) {
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
  };
  std::vector<std::array<uint32_t, 3>> before, after;
  for (const auto& t : triangles)
    before.push_back(turned(t));
  for (size_t i = 0; i < indices.size(); i += 3)
    after.push_back(turned({indices[i], indices[i + 1], indices[i + 2]}));
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

}  // namespace
