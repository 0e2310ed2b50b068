/*
 * Loads meshes into an interleaved in-memory copy in one of three vertex layouts, uploads that
 * copy into device buffers, and draws it subset by subset. CMeshManager owns every mesh in load
 * order together with the three vertex declarations. Load creates a mesh and then builds its
 * device copy. Invalidate drops only the device copies, and Restore rebuilds them from the kept
 * in-memory copies. Render needs a device copy, and binds the manager's declaration for the mesh's
 * kind only when a different one is bound.
 */
#include "render/mesh_manager.h"

#include <cassert>
#include <cstring>
#include <filesystem>

#include "common/loading_progress.h"
#include "common/log.h"
#include "platform/fs/fs.h"
#include "render/manager_folder.h"
#include "render/render_device.h"
#include "render/texture_loader.h"

namespace gfx = platform::gfx;

namespace {

// Position at 0, normal at 12, texture coordinate at 24: the last element ends at byte 32. The
// element order must match the order of the Put calls in BuildSystemMesh.
constexpr gfx::VertexElement kKind0[] = {
    {0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0},
    {0, 12, gfx::kFloat3, 0, gfx::kUsageNormal, 0},
    {0, 24, gfx::kFloat2, 0, gfx::kUsageTexCoord, 0},
    gfx::kDeclEnd,
};
// Kind 0's layout, then tangent at 32 and binormal at 44, ending at byte 56.
constexpr gfx::VertexElement kKind1[] = {
    {0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0},  {0, 12, gfx::kFloat3, 0, gfx::kUsageNormal, 0},
    {0, 24, gfx::kFloat2, 0, gfx::kUsageTexCoord, 0}, {0, 32, gfx::kFloat3, 0, gfx::kUsageTangent, 0},
    {0, 44, gfx::kFloat3, 0, gfx::kUsageBinormal, 0}, gfx::kDeclEnd,
};
// Kind 0's layout, then a three-float second texture coordinate at 32, ending at byte 44.
constexpr gfx::VertexElement kKind2[] = {
    {0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0},
    {0, 12, gfx::kFloat3, 0, gfx::kUsageNormal, 0},
    {0, 24, gfx::kFloat2, 0, gfx::kUsageTexCoord, 0},
    {0, 32, gfx::kFloat3, 0, gfx::kUsageTexCoord, 1},
    gfx::kDeclEnd,
};

// Finds a file named in a mesh: as given against the working folder, else by its bare name there.
std::filesystem::path ResolveMeshFile(const std::string& name) {
  // Example: "art/rock.dds" is tried as given, then as "rock.dds". When neither exists, the native
  // form of the name is returned, so the loader reports the missing file.
  std::filesystem::path found = platform::fs::ResolvePath(name);
  std::error_code ec;
  if (std::filesystem::exists(found, ec)) return found;
  const std::string bare = platform::fs::ToNativePath(name).filename().string();
  found = platform::fs::ResolvePath(bare);
  return std::filesystem::exists(found, ec) ? found : platform::fs::ToNativePath(name);
}

template <typename T>
void Put(uint8_t*& at, const T& value) {
  // memcpy writes without any alignment need, and advancing the cursor makes the call order the
  // byte order within a vertex.
  std::memcpy(at, &value, sizeof(value));
  at += sizeof(value);
}

SystemMesh BuildSystemMesh(const platform::mesh::MeshData& data, int kind) {
  SystemMesh mesh;
  mesh.vertex_size = gfx::DeclVertexSize(MeshKindElements(kind));
  // Vertex count times vertex size: for example, 100 vertices of kind 1 take 5600 bytes. Normals
  // and uv0 (plus tangents, binormals or uv1 for kinds 1 and 2) must have at least as many entries
  // as positions.
  mesh.vertices.resize(data.positions.size() * static_cast<size_t>(mesh.vertex_size));
  uint8_t* at = mesh.vertices.data();
  for (size_t v = 0; v < data.positions.size(); ++v) {
    Put(at, data.positions[v]);
    Put(at, data.normals[v]);
    Put(at, data.uv0[v]);
    if (kind == 1) {
      Put(at, data.tangents[v]);
      Put(at, data.binormals[v]);
    } else if (kind == 2) {
      Put(at, data.uv1[v]);
    }
  }
  // The 32-bit layout is used from 65536 vertices upward; its raw copy sizes the buffer at four
  // bytes per source index.
  mesh.wide_indices = data.positions.size() > 0xFFFF;
  if (mesh.wide_indices) {
    mesh.indices.resize(data.indices.size() * 4);
    std::memcpy(mesh.indices.data(), data.indices.data(), mesh.indices.size());
  } else {
    mesh.indices.resize(data.indices.size() * 2);
    for (size_t i = 0; i < data.indices.size(); ++i) {
      // Truncates to 16 bits. The value is kept whenever the index is below the vertex count,
      // which is at most 65535 on this path.
      const auto index = static_cast<uint16_t>(data.indices[i]);
      std::memcpy(&mesh.indices[i * 2], &index, 2);
    }
  }
  mesh.subsets = data.subsets;
  return mesh;
}

}  // namespace

const gfx::VertexElement* MeshKindElements(int kind) {
  // No range check: kind must be 0..2, which Load asserts.
  static const gfx::VertexElement* const kTable[CMeshManager::kKinds] = {kKind0, kKind1, kKind2};
  return kTable[kind];
}

// ---- CD3DFile_Mesh

CD3DFile_Mesh::~CD3DFile_Mesh() = default;

bool CD3DFile_Mesh::Create(const std::string& path, int mesh_kind, std::string& error) {
  kind = mesh_kind;
  platform::mesh::LoadOptions options;
  // Tangents are requested only for kind 1, and normals are recomputed only for kind 2.
  options.tangents = kind == 1;
  options.recompute_normals = kind == 2;
  platform::mesh::MeshData data;
  if (!platform::mesh::Load(ResolveMeshFile(path).string(), options, data, error)) return false;

  system_mesh = std::make_unique<SystemMesh>(BuildSystemMesh(data, kind));
  gfx::Device* device = GetRenderDevice();
  // Each material gets exactly one texture slot, so subset.material indexes both vectors. The slot
  // stays null when there is no file, no device, or the load fails.
  for (const platform::mesh::Material& m : data.materials) {
    materials.push_back({m.diffuse, m.ambient, m.specular, m.emissive, m.power});
    std::unique_ptr<gfx::Texture> texture;
    if (!m.texture_file.empty() && device) {
      LoadedTexture loaded;
      std::string texture_error;
      if (LoadTextureFile(*device, ResolveMeshFile(m.texture_file).string(), {}, loaded, texture_error))
        texture = std::move(loaded.texture);
    }
    textures.push_back(std::move(texture));
  }
  // The name is set only after a successful load, so failed meshes keep the default name.
  name = path;
  return true;
}

bool CD3DFile_Mesh::RestoreDeviceMesh() {
  gfx::Device* device = GetRenderDevice();
  if (!system_mesh || !device) return false;
  // Built into a local copy and moved in only once both buffers exist, so a refusal leaves
  // device_mesh unchanged.
  auto copy = std::make_unique<DeviceMesh>();
  copy->vertices = device->CreateVertexBuffer(system_mesh->vertices.size(), false);
  copy->indices = device->CreateIndexBuffer(system_mesh->indices.size(), system_mesh->wide_indices, false);
  if (!copy->vertices || !copy->indices) return false;
  std::memcpy(copy->vertices->Lock(true), system_mesh->vertices.data(), system_mesh->vertices.size());
  copy->vertices->Unlock();
  std::memcpy(copy->indices->Lock(true), system_mesh->indices.data(), system_mesh->indices.size());
  copy->indices->Unlock();
  device_mesh = std::move(copy);
  return true;
}

void CD3DFile_Mesh::DrawSubset(gfx::Device& device, const platform::mesh::Subset& subset) {
  device.SetStreamSource(0, device_mesh->vertices.get(), 0, static_cast<uint32_t>(system_mesh->vertex_size));
  device.SetIndices(device_mesh->indices.get());
  // Draws index_count / 3 triangles: 36 indices give 12.
  device.DrawIndexedPrimitive(gfx::Primitive::kTriangleList, static_cast<int32_t>(subset.start_vertex),
                              subset.start_index, subset.index_count / 3);
}

bool CD3DFile_Mesh::Render(gfx::Device& device, bool draw_opaque, bool draw_transparent) {
  if (!device_mesh) return false;
  // Set the kind's declaration only when another one is bound (consecutive meshes of one kind
  // set it once; sprites, quads and particles in between bind their own).
  gfx::VertexDeclaration* declaration = CMeshManager::Instance()->declaration(kind);
  if (device.bindings().declaration != declaration) device.SetVertexDeclaration(declaration);

  const auto draw_with_material = [&](const platform::mesh::Subset& subset) {
    device.SetMaterial(materials[subset.material]);
    device.SetTexture(0, textures[subset.material].get());
    DrawSubset(device, subset);
  };
  // With no materials the opaque pass draws nothing, even when use_materials is off.
  if (draw_opaque && !materials.empty()) {
    for (const platform::mesh::Subset& subset : system_mesh->subsets) {
      if (!use_materials)
        DrawSubset(device, subset);
      else if (materials[subset.material].diffuse.a >= 1.0f)
        draw_with_material(subset);
    }
  }
  // Example: diffuse alpha 0.5 is drawn only in this pass, and alpha 1.0 only in the opaque pass.
  if (draw_transparent && use_materials) {
    for (const platform::mesh::Subset& subset : system_mesh->subsets)
      if (materials[subset.material].diffuse.a != 1.0f) draw_with_material(subset);
  }
  return true;
}

// ---- CMeshManager

CMeshManager::CMeshManager() {
  LogMessage("Initializing mesh manager");
  gfx::Device* device = GetRenderDevice();
  // "Complete" is logged only when a device exists and all three declarations were made. Otherwise
  // the missing ones stay null and no error line is written.
  bool all = device != nullptr;
  for (int kind = 0; device && kind < kKinds; ++kind) {
    declarations_[kind] = device->CreateVertexDeclaration(MeshKindElements(kind));
    all = all && declarations_[kind];
  }
  if (all) LogMessage("Complete");
}

CMeshManager::~CMeshManager() {
  LogMessage("Destroying mesh manager");
  UnloadAll();
  LogMessage("Destroying complete");
}

bool CMeshManager::SetPath(const char* folder) {
  return SetManagerFolder("Setting mesh path:", folder, folder_);
}

bool CMeshManager::Load(const char* file, int kind, CD3DFile_Mesh*& out) {
  // This progress call comes before every check, so refused and failed loads reach it too.
  CountLoadedResource(true);
  if (!file) {
    LogMessage("Couldn't load mesh, becouse file string is empty !");
    return false;
  }
  assert(kind >= 0 && kind < kKinds && "mesh kind out of range");
  auto mesh = std::make_unique<CD3DFile_Mesh>();
  // Example: folder "meshes" and file "ship.x" give "meshes\ship.x"; ResolveMeshFile then tries
  // that path and its bare name.
  const std::string path = folder_ + "\\" + file;
  std::string error;
  if (!mesh->Create(path, kind, error)) {
    LogMessage("Couldn't load mesh: (%s); code = %s", path.c_str(), error.c_str());
    return false;
  }
  // On failure the unique_ptr destroys the mesh here, and the manager never lists it.
  if (!mesh->RestoreDeviceMesh()) {
    LogMessage("Couldn't restore device objects for mesh: (%s); code = %s", path.c_str(), "E_FAIL");
    return false;
  }
  out = mesh.get();
  // The manager keeps ownership: |out| stays valid until UnloadAll clears the list.
  meshes_.push_back(std::move(mesh));
  LogMessage("Loading mesh: (%s) complete.", path.c_str());
  return true;
}

void CMeshManager::Invalidate() {
  LogMessage("Invalidating meshes:");
  for (const auto& mesh : meshes_) {
    LogMessage("Invalidating mesh: (%s) - complete.", mesh->name.c_str());
    // Only the device buffers go; the in-memory geometry, materials and textures stay for Restore.
    mesh->ReleaseDeviceMesh();
  }
  LogMessage("Invalidating complete");
}

bool CMeshManager::Restore() {
  LogMessage("Restoring meshes:");
  for (const auto& mesh : meshes_) {
    // Meshes after the first failure keep no device copy, and their Render returns false.
    if (!mesh->RestoreDeviceMesh()) {
      LogMessage("Error: loading mesh: (%s) - failed. Code = %s", mesh->name.c_str(), "E_FAIL");
      return false;
    }
    LogMessage("Loading mesh: (%s) - complete.", mesh->name.c_str());
  }
  LogMessage("Restoring complete");
  return true;
}

void CMeshManager::UnloadAll() {
  LogMessage("Unloading meshes:");
  for (const auto& mesh : meshes_)
    LogMessage("unloading mesh: (%s) - complete.", mesh->name.c_str());
  meshes_.clear();
  // The declarations are released here as well, and neither Invalidate nor Restore recreates them.
  for (auto& declaration : declarations_)
    declaration.reset();
  LogMessage("unloading complete");
}
