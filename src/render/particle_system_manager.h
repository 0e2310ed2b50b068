#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "common/singleton.h"
#include "platform/gfx/gfx.h"
#include "render/particle_system.h"

class CTexture;
class CVertexShader;
class CVertexDeclaration;

// Additive point-sprite states (source alpha / one, alpha test "greater than 0", no depth
// writes) and their reset; shared by the particle batches and the 3D sprite buffer.
void BeginPointSprites(platform::gfx::Device& device);
void EndPointSprites(platform::gfx::Device& device);

// Keeps every registered particle system, updates them once per update step, packs the points
// of those without their own buffer into one shared buffer, locked once per update, and draws
// them in one batch per run of a texture. Created by the graphics engine after the device and
// deleted by its release sequence before the texture manager.
class CParticleSystemManager : public Singleton<CParticleSystemManager, SingletonLifetime::kDevice> {
 public:
  static constexpr int kMaxSystems = 1000;
  static constexpr int kBufferCapacity = 20000;  // points in the shared buffer

  struct Batch {
    int count;
    CTexture* texture;
  };

  ~CParticleSystemManager();

  // Lists |system| next to the systems with its texture; the manager owns it then. A full list
  // refuses it with a log line and returns false: the caller still owns it.
  bool AddSystem(CParticleSystem* system);
  // Runs every system's Update, deletes the finished ones and refills the shared buffer. When
  // the points would overflow the buffer, systems that do not fit are left out of this update's
  // drawing (logged once per overflow) rather than growing the buffer without bound.
  void Update();
  // Draws the batches of the last Update.
  void Draw();
  // Device loss and return: every system's own buffer and the shared buffer.
  void Invalidate();
  bool Restore();

  // Sets the point-sprite shader, declaration and constants (camera and viewport) and returns
  // the bindings found, which RestoreShading puts back so whoever draws next is not left with ours.
  platform::gfx::Device::Bindings ApplyPointSpriteShading(platform::gfx::Device& device);
  static void RestoreShading(platform::gfx::Device& device, const platform::gfx::Device::Bindings& found);
  // Draws |count| points of |buffer| from vertex |start| with |texture|; nothing without a
  // buffer or points.
  void DrawBatch(platform::gfx::Device& device, platform::gfx::Buffer* buffer, uint32_t start, uint32_t count,
                 CTexture* texture);

  const std::vector<Batch>& batches() const { return batches_; }
  int total() const { return total_; }
  int live() const { return live_; }
  size_t size() const { return systems_.size(); }
  CTexture* default_texture() const { return default_texture_; }
  platform::gfx::Buffer* buffer() const { return buffer_.get(); }

  // Informational counts of live particles and systems.
  int particles_alive = 0;
  int systems_alive = 0;

 private:
  friend class Singleton<CParticleSystemManager, SingletonLifetime::kDevice>;
  friend class CParticleSystem;
  CParticleSystemManager();

  bool CreateBuffer();
  // Takes |system| out of the list (during Update its entry is cleared and dropped afterwards).
  void RemoveSystem(CParticleSystem* system);
  // Writes the points of the listed systems into the shared buffer and forms the batches.
  void FillBuffer();

  CTexture* default_texture_ = nullptr;
  std::list<CParticleSystem*> systems_;  // grouped by texture
  std::vector<Batch> batches_;
  int total_ = 0, live_ = 0;
  bool updating_ = false;
  bool overflow_logged_ = false;
  std::unique_ptr<platform::gfx::Buffer> buffer_;
  // Owned by the shader manager, which outlives this manager.
  CVertexShader* shader_ = nullptr;
  CVertexDeclaration* declaration_ = nullptr;
};
