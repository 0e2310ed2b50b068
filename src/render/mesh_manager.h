#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "platform/gfx/gfx.h"
#include "platform/mesh/mesh.h"

// The geometry of a mesh in one of the three vertex kinds, kept in memory so the device copy
// can be rebuilt after a reset.
struct SystemMesh {
  int vertex_size = 0;
  std::vector<uint8_t> vertices;  // interleaved in the kind's layout
  std::vector<uint8_t> indices;   // 16-bit, or 32-bit when wide
  bool wide_indices = false;
  std::vector<platform::mesh::Subset> subsets;
};

// The device copy of a SystemMesh.
struct DeviceMesh {
  std::unique_ptr<platform::gfx::Buffer> vertices;
  std::unique_ptr<platform::gfx::Buffer> indices;
};

// A mesh loaded from a .x file. Kind 0: position, normal, texture coordinate; kind 1 adds
// tangent and binormal; kind 2 adds a second, three-component texture coordinate.
class CD3DFile_Mesh {
 public:
  CD3DFile_Mesh() = default;
  ~CD3DFile_Mesh();

  // Reads |path| for vertex kind |kind|, loading the materials' textures from the mesh's
  // folder (a missing texture leaves its subset without one). False with |error| set.
  bool Create(const std::string& path, int kind, std::string& error);
  // Builds the device copy from the system copy; false when there is none or the device refuses.
  bool RestoreDeviceMesh();
  void ReleaseDeviceMesh() { device_mesh.reset(); }

  // Draws the subsets: the opaque pass draws materials with diffuse alpha >= 1 (every subset,
  // without touching material or texture, when use_materials is off); the transparent pass,
  // only with use_materials, those with alpha != 1. False (and no device call) without a
  // device copy.
  bool Render(platform::gfx::Device& device, bool draw_opaque, bool draw_transparent);

  std::unique_ptr<SystemMesh> system_mesh;
  std::unique_ptr<DeviceMesh> device_mesh;
  std::vector<platform::gfx::Material> materials;
  std::vector<std::unique_ptr<platform::gfx::Texture>> textures;  // one per material, may be null
  bool use_materials = false;
  int kind = 0;
  std::string name = "CD3DFile_Mesh";

 private:
  void DrawSubset(platform::gfx::Device& device, const platform::mesh::Subset& subset);
};

// Loads the game's meshes from the mesh folder, keeps the three vertex declarations and
// rebuilds the device copies around a device reset. Created by the graphics engine.
class CMeshManager : public Singleton<CMeshManager, SingletonLifetime::kDevice> {
 public:
  static constexpr int kKinds = 3;

  ~CMeshManager();

  bool SetPath(const char* folder);
  // Loads |file| from the mesh folder as vertex kind |kind| (0..2). Every call makes a new mesh.
  // Returns false and logs the cause on failure; |out| is untouched then.
  bool Load(const char* file, int kind, CD3DFile_Mesh*& out);
  void Invalidate();
  // Rebuilds the device copies in load order, stopping with false at the first that fails.
  bool Restore();

  platform::gfx::VertexDeclaration* declaration(int kind) const { return declarations_[kind].get(); }
  size_t size() const { return meshes_.size(); }

 private:
  friend class Singleton<CMeshManager, SingletonLifetime::kDevice>;
  CMeshManager();
  void UnloadAll();

  std::string folder_;
  std::vector<std::unique_ptr<CD3DFile_Mesh>> meshes_;  // in load order
  std::unique_ptr<platform::gfx::VertexDeclaration> declarations_[kKinds];
};

// The vertex elements of kind |kind|, ending with the end marker.
const platform::gfx::VertexElement* MeshKindElements(int kind);
