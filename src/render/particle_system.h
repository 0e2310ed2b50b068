#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/gfx.h"

class CTexture;

// One point as the point-sprite shader reads it: position, size in world units, ARGB colour.
struct ParticleVertex {
  float x, y, z;
  float size;
  uint32_t color;
};
static_assert(sizeof(ParticleVertex) == 20, "the point-sprite declaration reads 20-byte vertices");

// One point of an effect. Counted by the particle systems manager while it lives.
class CParticle {
 public:
  CParticle();
  virtual ~CParticle();
  CParticle(const CParticle&) = delete;
  CParticle& operator=(const CParticle&) = delete;

  bool alive = true;
  float x = 0, y = 0, z = 0;
  float red = 1, green = 1, blue = 1, alpha = 1;
  float size = 1;
};

// A set of particles drawn as additive point sprites with one texture. The game code that makes
// an effect derives from it and overrides Update. A system in the manager's list belongs to the
// manager, which deletes it when its Update returns 0 and at shutdown. Systems with their own
// buffer fill it in the base Update and are drawn by their owner through DrawOwn; the others are
// packed into the manager's shared buffer.
class CParticleSystem {
 public:
  // A null |texture| becomes the manager's default particle texture when registered. With
  // |register_system| the system joins the manager's list at once (see registered()).
  CParticleSystem(CTexture* texture, int max_particles, bool own_buffer, bool register_system);
  // Leaves the manager's list if still in it, releases the own buffer and deletes the particles.
  virtual ~CParticleSystem();
  CParticleSystem(const CParticleSystem&) = delete;
  CParticleSystem& operator=(const CParticleSystem&) = delete;

  // 0: finished (the manager deletes the system), 1: alive, anything else: update again at once.
  // The base fills the own buffer and returns 1; 0 when that buffer cannot be locked.
  virtual int Update();
  // Device loss: releases the own buffer. Restore makes it again for max_particles points.
  virtual void Invalidate();
  virtual bool Restore();
  // Draws the points the last base Update wrote into the own buffer.
  virtual void DrawOwn();
  // Leaves the manager's list without being deleted; the caller owns the system then.
  virtual void Unregister();
  virtual int GetCount();
  // Takes ownership of |particle|; false (and the caller keeps it) for null or a full system.
  virtual bool AddParticle(CParticle* particle);
  // Drops the entry at |position| (later ones move up) without deleting the particle, which
  // goes back to the caller; returns the new count. A position out of range changes nothing.
  virtual int RemoveParticle(int position);
  // Writes one vertex per alive particle at |cursor|, farthest first with sort_by_depth, and
  // advances it; returns the number written (at most GetCount()).
  virtual int WriteVertices(ParticleVertex*& cursor);

  bool own_buffer() const { return own_buffer_; }
  int max_particles() const { return max_particles_; }
  bool registered() const { return registered_; }
  platform::gfx::Buffer* buffer() const { return buffer_.get(); }

  bool alive = true;
  bool sort_by_depth = false;
  CTexture* texture = nullptr;

 protected:
  std::vector<CParticle*> particles;  // owned

 private:
  friend class CParticleSystemManager;

  bool own_buffer_;
  int max_particles_;
  bool registered_ = false;  // kept by the manager
  int own_written_ = 0;      // points in the own buffer
  std::vector<CParticle*> sorted_;
  std::unique_ptr<platform::gfx::Buffer> buffer_;
};
