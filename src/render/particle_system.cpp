/*
 * Implements particle and particle-system lifetime and vertex output. Each particle adjusts the
 * manager's live count as it is made and destroyed. Each system owns its particles and, when
 * asked, a vertex buffer sized for max_particles points. The base Update locks that own buffer and
 * fills it through WriteVertices, and DrawOwn later draws that many points with the manager's
 * point-sprite shading. Systems without an own buffer are written by the manager into its shared
 * buffer through the same WriteVertices.
 */
#include "render/particle_system.h"

#include <algorithm>

#include "common/log.h"
#include "render/graphics_engine_device.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"

CParticle::CParticle() {
  // Counted only while a manager exists; with none, the particle is made or destroyed without
  // touching any count.
  if (CParticleSystemManager* manager = CParticleSystemManager::Existing()) ++manager->particles_alive;
}

CParticle::~CParticle() {
  if (CParticleSystemManager* manager = CParticleSystemManager::Existing()) --manager->particles_alive;
}

CParticleSystem::CParticleSystem(CTexture* texture, int max_particles, bool own_buffer, bool register_system)
    : texture(texture), own_buffer_(own_buffer), max_particles_(std::max(0, max_particles)) {
  particles.reserve(max_particles_);
  sorted_.reserve(max_particles_);
  if (register_system) CParticleSystemManager::Instance()->AddSystem(this);
  // Qualified call to the base version. With no device or a failed creation it only logs, leaving
  // buffer_ null, so a later Update returns 0 and the manager deletes the system.
  CParticleSystem::Restore();
}

CParticleSystem::~CParticleSystem() {
  if (CParticleSystemManager* manager = CParticleSystemManager::Existing()) {
    --manager->systems_alive;
    // The manager clears registered_ before deleting a system itself, so this list search runs
    // only for systems deleted from outside.
    if (registered_) manager->RemoveSystem(this);
  }
  buffer_.reset();
  for (CParticle* particle : particles)
    delete particle;
}

int CParticleSystem::Update() {
  // Dead systems and shared-buffer systems report 1 without writing anything; the manager fills
  // the shared buffer itself.
  if (!alive || !own_buffer_) return 1;
  if (!buffer_) return 0;
  auto* cursor = static_cast<ParticleVertex*>(buffer_->Lock(true));
  // DrawOwn draws exactly this many points, so dead particles skipped here are never drawn.
  own_written_ = WriteVertices(cursor);
  buffer_->Unlock();
  return 1;
}

void CParticleSystem::Invalidate() {
  buffer_.reset();
}

bool CParticleSystem::Restore() {
  if (!own_buffer_) return true;
  platform::gfx::Device* device = GetRenderDevice();
  // At least one point, so a system with max_particles 0 still gets a 20-byte buffer rather than a
  // zero-sized one.
  if (device) buffer_ = device->CreateVertexBuffer(sizeof(ParticleVertex) * std::max(1, max_particles_), true);
  if (!buffer_) {
    LogMessage("Error: couldn't create vertex buffer. Code = %s", device ? "E_FAIL" : "no device");
    return false;
  }
  return true;
}

void CParticleSystem::DrawOwn() {
  platform::gfx::Device* device = GetRenderDevice();
  CParticleSystemManager* manager = CParticleSystemManager::Existing();
  // Nothing is drawn until a base Update has written at least one point.
  if (!device || !manager || !buffer_ || own_written_ == 0) return;
  const platform::gfx::Device::Bindings found = manager->ApplyPointSpriteShading(*device);
  manager->DrawBatch(*device, buffer_.get(), 0, static_cast<uint32_t>(own_written_), texture);
  CParticleSystemManager::RestoreShading(*device, found);
}

void CParticleSystem::Unregister() {
  if (CParticleSystemManager* manager = CParticleSystemManager::Existing(); manager && registered_)
    manager->RemoveSystem(this);
}

int CParticleSystem::GetCount() {
  return static_cast<int>(particles.size());
}

bool CParticleSystem::AddParticle(CParticle* particle) {
  // The limit counts dead particles too, since they stay in the list until RemoveParticle takes
  // them out.
  if (!particle || GetCount() >= max_particles_) return false;
  particles.push_back(particle);
  return true;
}

int CParticleSystem::RemoveParticle(int position) {
  if (position >= 0 && position < GetCount()) particles.erase(particles.begin() + position);
  return GetCount();
}

int CParticleSystem::WriteVertices(ParticleVertex*& cursor) {
  const std::vector<CParticle*>* order = &particles;
  if (sort_by_depth) {
    // Farthest first so that nearer points blend over them; equal depths keep their order.
    sorted_ = particles;
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const CParticle* a, const CParticle* b) { return a->z > b->z; });
    order = &sorted_;
  }
  int written = 0;
  for (const CParticle* p : *order) {
    // Dead entries take no vertex, so the result can be below GetCount().
    if (!p->alive) continue;
    *cursor++ = {p->x, p->y, p->z, p->size, PackColor(p->red, p->green, p->blue, p->alpha)};
    ++written;
  }
  return written;
}
