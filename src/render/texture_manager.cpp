/*
 * Shares device textures by path. Load prefixes the folder and calls LoadNamed. LoadNamed returns
 * the texture already listed under that name (matched case-insensitively, with one more reference)
 * or loads a new one through LoadTextureFile and records its sizes and u/v extents. Release counts
 * references down and removes the texture at zero. Bind picks the cube or 2D texture by the cube
 * flag. The destructor unloads every texture whatever its count.
 */
#include "render/texture_manager.h"

#include "common/loading_progress.h"
#include "common/log.h"
#include "platform/fs/fs.h"
#include "render/manager_folder.h"
#include "render/render_device.h"

CTextureManager::CTextureManager() {
  LogMessage("Initializing texture manager");
  LogMessage("Complete");
}

CTextureManager::~CTextureManager() {
  LogMessage("Destroying texture manager");
  UnloadAll();
  LogMessage("Destroying complete");
}

bool CTextureManager::SetPath(const char* folder) {
  return SetManagerFolder("Setting texture path:", folder, folder_);
}

bool CTextureManager::Load(const char* file, CTexture*& out, const TextureOptions& options) {
  // Called on every request, including a null file and a reused texture.
  CountLoadedResource(false);
  if (!file) {
    LogMessage("Couldn't load texture, becouse file string is empty !");
    return false;
  }
  return LoadNamed(folder_ + "\\" + file, out, options);
}

bool CTextureManager::LoadNamed(const std::string& path, CTexture*& out, const TextureOptions& options) {
  LogMessage("%s", path.c_str());
  // A linear search; the first name matching without regard to case wins.
  for (const auto& texture : textures_) {
    if (platform::fs::EqualsNoCase(texture->name, path)) {
      ++texture->reference_count;
      out = texture.get();
      return true;
    }
  }

  // Made before the load; on failure it is destroyed and |out| keeps its value.
  auto texture = std::make_unique<CTexture>();
  texture->cube = options.cube;
  texture->name = path;
  LoadedTexture loaded;
  std::string error;
  platform::gfx::Device* device = GetRenderDevice();
  if (!device || !LoadTextureFile(*device, platform::fs::ResolvePath(path).string(), options, loaded, error)) {
    LogMessage(options.cube ? "Error, couldn't load cube texture: (%s)" : "Error, couldn't load texture: (%s)",
               path.c_str());
    LogMessage("   %s", device ? error.c_str() : "no device");
    return false;
  }
  texture->surface_width = static_cast<float>(loaded.texture->width());
  texture->surface_height = static_cast<float>(loaded.texture->height());
  texture->image_width = static_cast<float>(loaded.image_width);
  texture->image_height = static_cast<float>(loaded.image_height);
  // With a 300x200 image on a 512x256 surface, u_max is about 0.586 and v_max about 0.781. A
  // scaled image gives 1 for both.
  texture->u_max = texture->image_width / texture->surface_width;
  texture->v_max = texture->image_height / texture->surface_height;
  (options.cube ? texture->cube_texture : texture->texture_2d) = std::move(loaded.texture);

  // The loader holds the first reference.
  texture->reference_count = 1;
  out = texture.get();
  textures_.push_back(std::move(texture));
  LogMessage("Loading texture: (%s) complete.", path.c_str());
  return true;
}

void CTextureManager::Release(CTexture* texture) {
  for (size_t i = 0; i < textures_.size(); ++i) {
    if (textures_[i].get() != texture) continue;
    // The count drops only for a texture found in the list.
    if (--texture->reference_count > 0) return;
    LogMessage("removing texture: (%s) - complete.", texture->name.c_str());
    // Swap with the last and pop: the order changes, but each CTexture stays at its address
    // because the vector holds unique_ptrs.
    textures_[i] = std::move(textures_.back());
    textures_.pop_back();
    return;
  }
}

void CTextureManager::Bind(CTexture* texture, int stage) {
  platform::gfx::Device* device = GetRenderDevice();
  if (!device) return;
  // Uses the cube flag set at load, not whichever pointer is non-null.
  device->SetTexture(stage, !texture        ? nullptr
                            : texture->cube ? texture->cube_texture.get()
                                            : texture->texture_2d.get());
}

void CTextureManager::UnloadAll() {
  LogMessage("Unloading textures:");
  for (const auto& texture : textures_)
    LogMessage("unloading texture: (%s) - complete.", texture->name.c_str());
  // Destroys every texture, whatever reference counts remain.
  textures_.clear();
  LogMessage("unloading complete");
}
