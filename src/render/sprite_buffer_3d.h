#pragma once

#include <memory>

#include "common/singleton.h"
#include "platform/gfx/gfx.h"

class CTexture;

// One glowing point in the 3D scene: position, texture, colour 0..1 and size in world units.
struct PointSpriteDesc {
  float x = 0, y = 0, z = 0;
  CTexture* texture = nullptr;
  float red = 1, green = 1, blue = 1, alpha = 1;
  float size = 1;
};

// Draws single additive point sprites (sparks) one at a time through a one-vertex buffer, with
// the particle systems' point-sprite shader. Begin, any number of Draw calls, End. Created by
// the graphics engine after the device; its buffer goes and comes back with the device.
class C3DSpriteBuffer : public Singleton<C3DSpriteBuffer, SingletonLifetime::kDevice> {
 public:
  ~C3DSpriteBuffer();

  // False, with a log line, when the device cannot make the buffer.
  bool CreateBuffer();
  void ReleaseBuffer() { buffer_.reset(); }
  void Begin();
  // Nothing is drawn between Begin and End without a buffer.
  void Draw(const PointSpriteDesc& p);
  void End();

  bool point_sprites() const { return point_sprites_; }
  platform::gfx::Buffer* buffer() const { return buffer_.get(); }

 private:
  friend class Singleton<C3DSpriteBuffer, SingletonLifetime::kDevice>;
  C3DSpriteBuffer() = default;

  bool point_sprites_ = false;
  bool begun_ = false;
  platform::gfx::Device::Bindings found_;
  std::unique_ptr<platform::gfx::Buffer> buffer_;
};
