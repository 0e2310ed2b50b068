#include "render/particle_system_manager.h"

#include <algorithm>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "common/log.h"
#include "render/graphics_engine_device.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

constexpr gfx::VertexElement kPointDecl[] = {
    {0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0},
    {0, 12, gfx::kFloat1, 0, gfx::kUsagePSize, 0},
    {0, 16, gfx::kColor, 0, gfx::kUsageColor, 0},
    gfx::kDeclEnd,
};

// An Update answering neither 0 nor 1 is run again at once; a system that never stops asking
// must not hang the game, so it gets this many extra runs per update step.
constexpr int kMaxRepeatedUpdates = 64;

}  // namespace

void BeginPointSprites(gfx::Device& device) {
  device.SetRenderState(gfx::RenderState::kPointSpriteEnable, 1);
  device.SetRenderState(gfx::RenderState::kLighting, 0);
  device.SetRenderState(gfx::RenderState::kZWriteEnable, 0);
  device.SetRenderState(gfx::RenderState::kAlphaBlendEnable, 1);
  device.SetRenderState(gfx::RenderState::kSrcBlend, gfx::kBlendSrcAlpha);
  device.SetRenderState(gfx::RenderState::kDestBlend, gfx::kBlendOne);
  device.SetRenderState(gfx::RenderState::kAlphaTestEnable, 1);
  device.SetRenderState(gfx::RenderState::kAlphaRef, 0);
  device.SetRenderState(gfx::RenderState::kAlphaFunc, gfx::kCmpGreater);
}

void EndPointSprites(gfx::Device& device) {
  device.SetRenderState(gfx::RenderState::kPointSpriteEnable, 0);
  device.SetRenderState(gfx::RenderState::kPointScaleEnable, 0);
  device.SetRenderState(gfx::RenderState::kZWriteEnable, 1);
  device.SetRenderState(gfx::RenderState::kAlphaBlendEnable, 0);
  device.SetRenderState(gfx::RenderState::kAlphaTestEnable, 0);
}

CParticleSystemManager::CParticleSystemManager() {
  LogMessage("Initializing particle systems manager");
  CTextureManager* textures = CTextureManager::Instance();
  textures->SetPath("data\\textures");
  LogMessage("Initializing particle systems manager, test 0,%s", "particle.png");
  TextureOptions options;
  options.filter = kTextureFilterTriangle;
  options.mip_filter = kTextureFilterTriangle;
  if (!textures->Load("particle.png", default_texture_, options)) default_texture_ = nullptr;
  LogMessage("Initializing particle systems manager, test 1");

  // Made before start-up sets the shader folders: the name is relative to the working folder.
  // Made before start-up sets the shader folders: the name is relative to the working folder.
  CShaderManager* shaders = CShaderManager::Instance();
  shader_ = shaders->LoadVertexShader("data\\vertex_shaders\\point_sprites.cg", "");
  declaration_ = shaders->CreateVertexDeclaration(kPointDecl);
  CreateBuffer();
  LogMessage("Complete");
}

CParticleSystemManager::~CParticleSystemManager() {
  LogMessage("Destroying particle systems manager");
  for (CParticleSystem* system : systems_)
    system->Invalidate();
  buffer_.reset();
  batches_.clear();
  // Unlink before deleting, so that the destructors do not search the list.
  std::list<CParticleSystem*> systems;
  systems.swap(systems_);
  for (CParticleSystem* system : systems) {
    system->registered_ = false;
    delete system;
  }
  if (default_texture_ && CTextureManager::Existing()) CTextureManager::Existing()->Release(default_texture_);
  LogMessage("Destroying complete");
}

bool CParticleSystemManager::CreateBuffer() {
  gfx::Device* device = GetRenderDevice();
  if (device) buffer_ = device->CreateVertexBuffer(sizeof(ParticleVertex) * kBufferCapacity, true);
  if (!buffer_) {
    LogMessage("Error: couldn't create vertex buffer. Code = %s", device ? "E_FAIL" : "no device");
    return false;
  }
  return true;
}

bool CParticleSystemManager::AddSystem(CParticleSystem* system) {
  if (!system || system->registered_) return false;
  ++systems_alive;
  if (systems_.size() >= static_cast<size_t>(kMaxSystems)) {
    LogMessage("Error: couldn't add particle system. Code = %d", static_cast<int>(systems_.size()));
    return false;
  }
  if (!system->texture) system->texture = default_texture_;
  const auto same = std::find_if(systems_.begin(), systems_.end(),
                                 [&](const CParticleSystem* s) { return s && s->texture == system->texture; });
  systems_.insert(same, system);
  system->registered_ = true;
  return true;
}

void CParticleSystemManager::RemoveSystem(CParticleSystem* system) {
  const auto it = std::find(systems_.begin(), systems_.end(), system);
  if (it == systems_.end()) return;
  system->registered_ = false;
  // Update walks the list while systems run their code; it drops cleared entries itself.
  if (updating_)
    *it = nullptr;
  else
    systems_.erase(it);
}

void CParticleSystemManager::Update() {
  total_ = 0;
  live_ = 0;
  updating_ = true;
  for (CParticleSystem*& entry : systems_) {
    CParticleSystem* system = entry;
    if (!system) continue;  // left the list while another system ran
    int result = system->Update();
    for (int repeat = 0; entry == system && result != 0 && result != 1; ++repeat)
      result = repeat < kMaxRepeatedUpdates ? system->Update() : 1;
    if (entry != system) continue;  // it left the list during its own update: no longer ours
    if (result == 0) {
      entry = nullptr;
      system->registered_ = false;
      delete system;
    } else {
      ++live_;
    }
  }
  updating_ = false;
  // Every entry cleared in the walk goes at once, also those of systems taken off after their
  // turn (by a later system, or by a finished one's destructor), which the walk has passed; the
  // points are counted over the list as it stands once every system has run.
  systems_.remove(nullptr);
  for (CParticleSystem* system : systems_)
    if (system->alive && !system->own_buffer()) total_ += system->GetCount();
  batches_.clear();
  if (total_ > 0 && buffer_) FillBuffer();
}

void CParticleSystemManager::FillBuffer() {
  auto* cursor = static_cast<ParticleVertex*>(buffer_->Lock(true));
  int room = kBufferCapacity, skipped = 0;
  Batch run{0, systems_.front()->texture};
  for (CParticleSystem* system : systems_) {
    if (!system->alive || system->own_buffer()) continue;
    // A system writes at most GetCount() points; one that might not fit waits for a later update.
    if (system->GetCount() > room) {
      ++skipped;
      continue;
    }
    const int written = system->WriteVertices(cursor);
    room -= written;
    if (system->texture == run.texture) {
      run.count += written;
    } else {
      if (run.count > 0) batches_.push_back(run);
      run = {written, system->texture};
    }
  }
  if (run.count > 0) batches_.push_back(run);
  buffer_->Unlock();
  if (skipped > 0 && !overflow_logged_)
    LogMessage("Error: particle points over the shared buffer: %d of %d, %d systems left out", total_, kBufferCapacity,
               skipped);
  overflow_logged_ = skipped > 0;
}

gfx::Device::Bindings CParticleSystemManager::ApplyPointSpriteShading(gfx::Device& device) {
  const gfx::Device::Bindings found = device.bindings();
  device.SetVertexShader(shader_ ? shader_->shader.get() : nullptr);
  device.SetPixelShader(nullptr);
  device.SetVertexDeclaration(declaration_ ? declaration_->declaration.get() : nullptr);
  if (!shader_) return found;
  glm::mat4 view_projection(1.0f);
  glm::vec3 eye(0.0f);
  if (CGraphicsDevice* graphics = GetRenderGraphics()) {
    view_projection = *graphics->GetViewProjection();
    eye = graphics->camera()->eye();
  }
  const glm::mat4 clip = glm::transpose(view_projection);
  const float eye_position[4] = {eye.x, eye.y, eye.z, static_cast<float>(device.height())};
  device.SetVertexShaderConstantF(shader_->GetRegister("clip_matrix"), glm::value_ptr(clip), 4);
  device.SetVertexShaderConstantF(shader_->GetRegister("eye_position"), eye_position, 1);
  return found;
}

void CParticleSystemManager::RestoreShading(gfx::Device& device, const gfx::Device::Bindings& found) {
  device.SetVertexShader(found.vertex_shader);
  device.SetPixelShader(found.pixel_shader);
  device.SetVertexDeclaration(found.declaration);
}

void CParticleSystemManager::DrawBatch(gfx::Device& device, gfx::Buffer* buffer, uint32_t start, uint32_t count,
                                       CTexture* texture) {
  if (!buffer || count == 0) return;
  BeginPointSprites(device);
  device.SetStreamSource(0, buffer, 0, sizeof(ParticleVertex));
  device.SetTransform(gfx::Transform::kWorld, glm::mat4(1.0f));
  device.SetTexture(0, texture ? texture->texture_2d.get() : nullptr);
  device.DrawPrimitive(gfx::Primitive::kPointList, start, count);
  EndPointSprites(device);
}

void CParticleSystemManager::Draw() {
  gfx::Device* device = GetRenderDevice();
  if (!device || !buffer_ || batches_.empty()) return;
  const gfx::Device::Bindings found = ApplyPointSpriteShading(*device);
  uint32_t start = 0;
  for (const Batch& batch : batches_) {
    DrawBatch(*device, buffer_.get(), start, static_cast<uint32_t>(batch.count), batch.texture);
    start += static_cast<uint32_t>(batch.count);
  }
  RestoreShading(*device, found);
}

void CParticleSystemManager::Invalidate() {
  for (CParticleSystem* system : systems_)
    system->Invalidate();
  buffer_.reset();
}

bool CParticleSystemManager::Restore() {
  if (!CreateBuffer()) return false;
  for (CParticleSystem* system : systems_)
    system->Restore();
  return true;
}
