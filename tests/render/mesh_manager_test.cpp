/*
 * Tests the mesh manager, which loads .x files by name from a set directory into CD3DFile_Mesh
 * objects. Each mesh keeps a system-memory copy (system_mesh) and a device mesh (device_mesh)
 * built from it. Invalidate drops the device meshes and Restore rebuilds them from the system
 * copies in load order. The tests cover vertex sizes per kind, coordinates and materials from the
 * file, drawing split by opacity, restore failures and refused files. They also check the winding,
 * normals and bounds of the game's generated block meshes. The fixture writes square.x into its
 * temporary directory and points the manager there.
 */
#include "render/mesh_manager.h"

#include <cstdlib>
#include <cstring>

#include <glm/glm.hpp>

#include "render_fixture.h"

namespace {

class MeshManagerTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    testing_support::WriteFile(dir_ / "square.x", kSquareMesh);
    manager_ = CMeshManager::Instance();
    ASSERT_TRUE(manager_->SetPath(dir_.path().c_str()));
  }
  CMeshManager* manager_ = nullptr;
};

TEST_F(MeshManagerTest, TheThreeKindsHaveTheirVertexSizes) {
  // The kind picks the vertex layout: 0, 1 and 2 give 32, 56 and 44 bytes per vertex.
  for (auto [kind, size] : {std::pair{0, 32}, {1, 56}, {2, 44}}) {
    CD3DFile_Mesh* mesh = nullptr;
    ASSERT_TRUE(manager_->Load("square.x", kind, mesh));
    EXPECT_EQ(mesh->system_mesh->vertex_size, size);
    EXPECT_EQ(platform::gfx::DeclVertexSize(MeshKindElements(kind)), size);
    // Two triangles with one material each and no shared corners give 2 * 3 = 6 vertices.
    EXPECT_EQ(mesh->system_mesh->vertices.size(), 6u * size) << "each material keeps its own corners";
  }
  // Loading the same file three times makes three entries.
  EXPECT_EQ(manager_->size(), 3u) << "meshes are never shared";
}

TEST_F(MeshManagerTest, KeepsTheFileCoordinatesAndMaterials) {
  CD3DFile_Mesh* mesh = nullptr;
  ASSERT_TRUE(manager_->Load("square.x", 1, mesh));
  ASSERT_EQ(mesh->materials.size(), 2u);
  EXPECT_EQ(mesh->materials[1].diffuse.a, 0.5f);
  ASSERT_EQ(mesh->system_mesh->subsets.size(), 2u);
  // Kind 1 vertices are 56 bytes, which is 14 floats. Position is at 0-2, the normal at 3-5, the
  // texture coordinate at 6-7 and the tangent starting at 8.
  const auto* vertex = reinterpret_cast<const float*>(mesh->system_mesh->vertices.data());
  for (size_t v = 0; v < 4; ++v, vertex += 14) {
    EXPECT_EQ(std::abs(vertex[0]), 0.5f);
    EXPECT_EQ(vertex[5], -1.0f) << "normal";
    // u = x + 0.5 and v = 0.5 - y map the ±0.5 square onto 0..1 with v flipped. For example, the
    // corner (-0.5, 0.5) gets (0, 0).
    EXPECT_EQ(vertex[6], vertex[0] + 0.5f) << "u";
    EXPECT_EQ(vertex[7], 0.5f - vertex[1]) << "v";
    EXPECT_NEAR(vertex[8], 1.0f, 1e-5) << "tangent along u";
  }
}

TEST_F(MeshManagerTest, RenderPassesSplitOpaqueAndTransparentSubsets) {
  CD3DFile_Mesh* mesh = nullptr;
  ASSERT_TRUE(manager_->Load("square.x", 0, mesh));
  const auto draws = [&](bool opaque, bool transparent) {
    device_.ClearCalls();
    EXPECT_TRUE(mesh->Render(device_, opaque, transparent));
    std::vector<std::string> out;
    for (const std::string& call : device_.calls())
      if (call.rfind("Draw", 0) == 0 || call == "SetMaterial" || call.rfind("SetVertexDecl", 0) == 0)
        out.push_back(call);
    return out;
  };
  // The square's two triangles, one subset each: base vertex, first index, one triangle.
  const auto subset = [](int32_t base_vertex, uint32_t start_index) {
    return platform::gfx::CallLine("DrawIndexedPrimitive", platform::gfx::Primitive::kTriangleList, base_vertex,
                                   start_index, 1u);
  };
  // Subset 1 starts at vertex 3 and index 3 because each triangle has its own three corners.
  EXPECT_EQ(draws(true, true), (std::vector<std::string>{"SetVertexDeclaration set", subset(0, 0), subset(3, 3)}))
      << "without materials every subset is drawn once, the declaration set once";
  mesh->use_materials = true;
  // With materials on, the opaque pass draws only subset 0 and the transparent pass draws only
  // subset 1. Each sets its material first. The second material's diffuse alpha is 0.5.
  EXPECT_EQ(draws(true, false), (std::vector<std::string>{"SetMaterial", subset(0, 0)}));
  EXPECT_EQ(draws(false, true), (std::vector<std::string>{"SetMaterial", subset(3, 3)}));
}

TEST_F(MeshManagerTest, DrawingWithoutADeviceMeshFailsAndTouchesNothing) {
  CD3DFile_Mesh* mesh = nullptr;
  ASSERT_TRUE(manager_->Load("square.x", 0, mesh));
  // Invalidate removes the device meshes, so Render returns false before issuing any device call.
  manager_->Invalidate();
  device_.ClearCalls();
  EXPECT_FALSE(mesh->Render(device_, true, true));
  EXPECT_TRUE(device_.calls().empty());
}

TEST_F(MeshManagerTest, RestoreStopsAtTheFirstFailure) {
  CD3DFile_Mesh *first = nullptr, *second = nullptr, *third = nullptr;
  ASSERT_TRUE(manager_->Load("square.x", 0, first));
  ASSERT_TRUE(manager_->Load("square.x", 1, second));
  ASSERT_TRUE(manager_->Load("square.x", 2, third));
  manager_->Invalidate();
  EXPECT_EQ(first->device_mesh, nullptr);
  // With no system copy, the second mesh cannot be rebuilt.
  second->system_mesh.reset();
  EXPECT_FALSE(manager_->Restore());
  EXPECT_NE(first->device_mesh, nullptr);
  EXPECT_EQ(second->device_mesh, nullptr);
  // Restore walks meshes in load order and returns at the first failure. The first mesh is
  // rebuilt, the third is left untouched, and "Restoring complete" is never logged.
  EXPECT_EQ(third->device_mesh, nullptr) << "later meshes are not restored";
  const std::string log = NewLog();
  EXPECT_NE(log.find("Error: loading mesh: (" + second->name + ") - failed. Code = E_FAIL"), std::string::npos);
  EXPECT_EQ(log.find("Restoring complete"), std::string::npos);

  device_.SetCreationBudget(0);
  second->system_mesh = std::make_unique<SystemMesh>(*first->system_mesh);
  // Even with a valid system copy, a device that refuses to create resources fails Restore.
  EXPECT_FALSE(manager_->Restore()) << "a device that refuses the copy fails the same way";
}

TEST_F(MeshManagerTest, BrokenFilesAreLoggedAndRefused) {
  testing_support::WriteFile(dir_ / "broken.x", std::string(kSquareMesh).substr(0, 120));
  testing_support::WriteFile(dir_ / "garbage.x", "xof 0303txt 0032\nMesh { 3; 1;2;; }\n");
  CD3DFile_Mesh* mesh = nullptr;
  // A null name logs its own message and is counted apart from the three file failures.
  EXPECT_FALSE(manager_->Load(nullptr, 0, mesh));
  for (const char* file : {"broken.x", "garbage.x", "missing.x"})
    EXPECT_FALSE(manager_->Load(file, 0, mesh)) << file;
  // Failed loads leave the out pointer null and register nothing.
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(manager_->size(), 0u);
  const std::string log = NewLog();
  EXPECT_NE(log.find("Couldn't load mesh, becouse file string is empty !"), std::string::npos);
  EXPECT_EQ(CountOf(log, "Couldn't load mesh: ("), 3u);
}

// The block meshes the build generates: culling drops triangles that turn the wrong way, so
// every triangle must turn as the renderer's front faces do when seen along its normals, the
// normals must point away from the block's centre, and the block must stay inside its cell.
TEST_F(MeshManagerTest, GeneratedBlocksFaceOutwardInsideTheirCell) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  // The block meshes come from the game directory named by the environment variable, not from the
  // fixture's temporary directory.
  ASSERT_TRUE(manager_->SetPath((std::string(game_dir) + "/data/meshes").c_str()));
  for (const char* name : {"block_low.x", "block_medium.x", "block_high.x", "block_high_0.x"}) {
    SCOPED_TRACE(name);
    CD3DFile_Mesh* mesh = nullptr;
    ASSERT_TRUE(manager_->Load(name, 1, mesh));
    const SystemMesh& data = *mesh->system_mesh;
    // The indices are read below as 16-bit values, two bytes each.
    ASSERT_FALSE(data.wide_indices);
    const auto vector_at = [&](size_t vertex, size_t offset) {
      glm::vec3 v;
      // The position starts at byte 0 and the normal at byte 12, right after the three position
      // floats.
      std::memcpy(&v, &data.vertices[vertex * data.vertex_size + offset], sizeof(v));
      return v;
    };
    int wrong = 0, outside = 0, inward = 0;
    for (const platform::mesh::Subset& subset : data.subsets) {
      for (uint32_t i = 0; i < subset.index_count; i += 3) {
        glm::vec3 corners[3];
        glm::vec3 normal(0.0f);
        for (uint32_t k = 0; k < 3; ++k) {
          uint16_t index = 0;
          std::memcpy(&index, &data.indices[(subset.start_index + i + k) * 2], 2);
          const size_t vertex = subset.start_vertex + index;
          corners[k] = vector_at(vertex, 0);
          normal += vector_at(vertex, 12);
          // The block is centred on the origin, so a normal with a non-positive dot against its
          // own corner does not point away from the centre.
          inward += glm::dot(vector_at(vertex, 12), corners[k]) <= 0.0f;
          // Any coordinate beyond 4.8 in magnitude counts as outside the cell.
          outside += glm::any(glm::greaterThan(glm::abs(corners[k]), glm::vec3(4.8f)));
        }
        // Front faces turn clockwise as seen; in the game's left-handed space (b - a) x (c - a)
        // then points the way the normals do.
        wrong += glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) <= 0.0f;
      }
    }
    EXPECT_EQ(wrong, 0) << "triangles turned towards the inside";
    EXPECT_EQ(inward, 0) << "normals pointing inwards";
    EXPECT_EQ(outside, 0) << "corners outside the cell";
  }
}

}  // namespace
