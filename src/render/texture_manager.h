#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/singleton.h"
#include "platform/gfx/gfx.h"
#include "render/texture_loader.h"

// A texture shared by everyone who loads the same file; alive while its count is positive.
class CTexture {
 public:
  int reference_count = 0;
  std::string name;  // folder + "\\" + file, as asked for
  float surface_width = 0, surface_height = 0;
  float image_width = 0, image_height = 0;
  // The part of the surface the image covers (below 1 when the image was not scaled to it).
  float u_max = 0, v_max = 0;
  bool cube = false;
  std::unique_ptr<platform::gfx::Texture> cube_texture;
  std::unique_ptr<platform::gfx::Texture> texture_2d;
};

// Loads the game's textures from the texture folder onto the render device and shares them by
// case-insensitive full path. Created by the graphics engine after the device.
class CTextureManager : public Singleton<CTextureManager, SingletonLifetime::kDevice> {
 public:
  ~CTextureManager();

  bool SetPath(const char* folder);
  // The texture folder, as last set.
  const std::string& path() const { return folder_; }
  // Loads |file| from the texture folder, or takes another reference to the texture already
  // loaded from that path (any letter case; |options| are ignored then). Returns false and
  // logs the cause on failure; |out| is untouched then.
  bool Load(const char* file, CTexture*& out, const TextureOptions& options = {});
  // The same for a texture's full |name| (CTexture::name), whatever the folder is now.
  bool LoadNamed(const std::string& name, CTexture*& out, const TextureOptions& options = {});
  // Drops one reference; the texture goes at zero. A texture not in the manager is ignored.
  void Release(CTexture* texture);
  // Sets |texture| (its cube map when it has one) on device stage |stage|; null clears the stage.
  void Bind(CTexture* texture, int stage);

  size_t size() const { return textures_.size(); }

 private:
  friend class Singleton<CTextureManager, SingletonLifetime::kDevice>;
  CTextureManager();
  void UnloadAll();

  std::string folder_;
  std::vector<std::unique_ptr<CTexture>> textures_;  // unordered
};
