/*
 * Draws point sprites one vertex at a time. CreateBuffer makes a buffer that holds one
 * ParticleVertex. Begin turns on point sprites, binds that buffer as stream 0 and applies the
 * particle manager's point-sprite shading, keeping the bindings it returns in found_. Each Draw
 * overwrites the vertex, sets the texture and draws a single point. End turns point sprites off
 * and hands found_ back to RestoreShading.
 */
#include "render/sprite_buffer_3d.h"

#include "common/log.h"
#include "render/graphics_engine_device.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

C3DSpriteBuffer::~C3DSpriteBuffer() = default;

bool C3DSpriteBuffer::CreateBuffer() {
  // Set before the buffer is made, so it stays true even when creation fails.
  point_sprites_ = true;
  gfx::Device* device = GetRenderDevice();
  if (device) buffer_ = device->CreateVertexBuffer(sizeof(ParticleVertex), true);
  if (!buffer_) {
    LogMessage("Error: couldn't create vertex buffer for 3d sprite. Code = %s", device ? "E_FAIL" : "no device");
    return false;
  }
  return true;
}

void C3DSpriteBuffer::Begin() {
  gfx::Device* device = GetRenderDevice();
  // A second Begin before End returns here, so found_ still holds the bindings from the first
  // Begin.
  if (!device || begun_) return;
  begun_ = true;
  BeginPointSprites(*device);
  device->SetStreamSource(0, buffer_.get(), 0, sizeof(ParticleVertex));
  found_ = CParticleSystemManager::Instance()->ApplyPointSpriteShading(*device);
}

void C3DSpriteBuffer::Draw(const PointSpriteDesc& p) {
  gfx::Device* device = GetRenderDevice();
  // Draw before Begin, or after ReleaseBuffer, draws nothing.
  if (!device || !begun_ || !buffer_) return;
  *static_cast<ParticleVertex*>(buffer_->Lock(true)) = {p.x, p.y, p.z, p.size,
                                                        PackColor(p.red, p.green, p.blue, p.alpha)};
  buffer_->Unlock();
  // A null texture clears stage 0 instead of leaving the last sprite's texture bound.
  device->SetTexture(0, p.texture ? p.texture->texture_2d.get() : nullptr);
  device->DrawPrimitive(gfx::Primitive::kPointList, 0, 1);
}

void C3DSpriteBuffer::End() {
  gfx::Device* device = GetRenderDevice();
  if (!device || !begun_) return;
  begun_ = false;
  EndPointSprites(*device);
  CParticleSystemManager::RestoreShading(*device, found_);
}
