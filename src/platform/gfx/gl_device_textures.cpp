/*
 * Wraps GL texture objects for 2D and cube textures and binds them lazily. SetTexture only records
 * a texture per stage, and BindTextures later makes the GL bindings, skipping stages whose cached
 * name and target already match. Creation and upload bind on the spare unit kTextureStages, so
 * stage bindings and the cache stay true.
 */
#include <algorithm>

#include "platform/gfx/gl_device_local.h"

namespace platform::gfx {

GlTexture::GlTexture(GlDevice* device, bool cube, int width, int height, int levels)
    : Texture(cube, width, height, levels), device_(device) {
  const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glGenTextures(1, &id_);
  glActiveTexture(GL_TEXTURE0 + kTextureStages);  // a unit no stage uses, so bindings stay as set
  glBindTexture(target, id_);
  // Capping the max level at the allocated count keeps a mipmapped texture complete.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
  for (int face = 0; face < (cube ? 6 : 1); ++face) {
    const GLenum face_target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    // Every level is allocated, halving each side down to 1: 256x64 with 9 levels ends at 1x1,
    // since 64 >> 8 is 0.
    for (int level = 0; level < levels; ++level)
      glTexImage2D(face_target, level, GL_RGBA8, std::max(1, width >> level), std::max(1, height >> level), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
  }
}

GlTexture::~GlTexture() {
  // Forgets before deleting, since GL may hand the freed name to a new texture that the bind cache
  // would then skip.
  device_->ForgetTexture(this);
  glDeleteTextures(1, &id_);
}

void GlTexture::Upload(int face, int level, const image::Image& image) {
  const GLenum target = cube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  glActiveTexture(GL_TEXTURE0 + kTextureStages);
  glBindTexture(target, id_);
  // Rows are read tightly packed, whatever their width.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(cube() ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D, level, 0, 0, image.width,
                  image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
}

std::unique_ptr<Texture> GlDevice::CreateTexture(int width, int height, int levels) {
  return std::make_unique<GlTexture>(this, false, width, height, levels);
}

std::unique_ptr<Texture> GlDevice::CreateCubeTexture(int edge, int levels) {
  return std::make_unique<GlTexture>(this, true, edge, edge, levels);
}

void GlDevice::SetTexture(int stage, Texture* texture) {
  if (stage < 0 || stage >= kTextureStages) return;
  textures_[stage] = static_cast<GlTexture*>(texture);
  if (stage == 0) bindings_.texture0 = texture;
}

void GlDevice::ForgetTexture(const GlTexture* texture) {
  for (int stage = 0; stage < kTextureStages; ++stage) {
    if (textures_[stage] == texture) SetTexture(stage, nullptr);
    // Setting ~0u makes the next BindTextures rebind this stage.
    if (bound_textures_[stage] == texture->id()) bound_textures_[stage] = ~0u;  // rebind at the next draw
  }
}

void GlDevice::BindTextures() {
  for (int stage = 0; stage < kTextureStages; ++stage) {
    GlTexture* texture = textures_[stage];
    const GLuint id = texture ? texture->id() : 0;
    const GLenum target = texture && texture->cube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (bound_textures_[stage] == id && bound_targets_[stage] == target) continue;
    glActiveTexture(GL_TEXTURE0 + stage);
    // A change of target unbinds the old one first, so a unit never keeps both a 2D and a cube
    // texture; a target of 0 means nothing was bound yet.
    if (bound_targets_[stage] && bound_targets_[stage] != target) glBindTexture(bound_targets_[stage], 0);
    glBindTexture(target, id);
    bound_textures_[stage] = id;
    bound_targets_[stage] = target;
  }
}

}  // namespace platform::gfx
