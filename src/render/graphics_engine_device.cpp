/*
 * Owns the graphics device with its camera, sprite, unit quad and lists of display modes, and
 * carries the engine's device calls. Init creates the device, retrying once at 800 x 600, and then
 * creates the render managers. A later Init, or Restart, releases the device objects, resets the
 * device, lets the engine restyle its window through the window-style hook, and then restores
 * those objects. EndRender marks the device lost when Present fails, and StartRender checks it
 * before each frame. While a device lives, the device, this object and the sprite are also
 * published through SetRenderDevice, SetRenderGraphics and SetRenderSprite, and ReleaseDevice
 * clears them.
 */
#include "render/graphics_engine_device.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/constants.hpp>

#include "common/config.h"
#include "common/log.h"
#include "platform/window/window.h"
#include "render/font_manager.h"
#include "render/graphics_engine.h"
#include "render/mesh_manager.h"
#include "render/particle_system_manager.h"
#include "render/render_device.h"
#include "render/shader_manager.h"
#include "render/sprite_buffer_3d.h"
#include "render/texture_manager.h"

namespace gfx = platform::gfx;

namespace {

// Colours the back buffer is cleared to and presented once: after creation and after each restart.
constexpr uint32_t kCreationClear = 0x4D4D4D4D;
constexpr uint32_t kRestartClear = 0x0000804D;

// The unit quad: a 1 x 1 square in the z = 0 plane facing -z, texture coordinates 0..1.
struct QuadVertex {
  // 20 bytes per vertex; kQuadDecl's offsets 0 and 12 and DrawQuad's stride depend on this layout.
  float x, y, z, u, v;
};
// Corners run top-left, top-right, bottom-right, bottom-left, so v grows downward on screen.
constexpr QuadVertex kQuadVertices[4] = {
    {-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {0.5f, -0.5f, 0, 1, 1}, {-0.5f, -0.5f, 0, 0, 1}};
// Two triangles, 0-1-2 and 2-3-0, share the diagonal 0-2; DrawQuad draws exactly these two
// primitives.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
// The texture coordinate starts at byte 12, after the three position floats.
constexpr gfx::VertexElement kQuadDecl[] = {
    {0, 0, gfx::kFloat3, 0, gfx::kUsagePosition, 0}, {0, 12, gfx::kFloat2, 0, gfx::kUsageTexCoord, 0}, gfx::kDeclEnd};

// Used only for the log line; a bits value other than 32 gets the 16-bit name, as in
// GeneralParams.
const char* BackBufferFormat(const gfx::PresentParams& params) {
  if (params.windowed) return "D3DFMT_UNKNOWN";
  return params.bits == 32 ? "D3DFMT_X8R8G8B8" : "D3DFMT_R5G6B5";
}

// Present parameters as the device gets them: windowed back buffers take the window's size.
gfx::PresentParams BuildPresentParams(const gfx::PresentParams& params) {
  LogMessage("Build Direct3D present parameters:");
  gfx::PresentParams built = params;
  if (params.windowed) built.width = built.height = 0;
  LogMessage("   BackBuffer format = %s", BackBufferFormat(params));
  LogMessage("complete");
  return built;
}

// Clamps to 0..255 and rounds to nearest: 0.5 gives 0.5 * 255 + 0.5 = 128.0, which is 128.
uint8_t Channel(float value) {
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

}  // namespace

// Per colour depth, keeps the first mode of each width and height that is at least 640 x 480, so
// modes differing only in another field collapse into the first one reported. The 24-bit modes are
// appended to the 32-bit list after the true 32-bit ones.
void SplitModes(const std::vector<gfx::DisplayMode>& all, std::vector<gfx::DisplayMode>& modes16,
                std::vector<gfx::DisplayMode>& modes32) {
  const auto collect = [&](int bits, std::vector<gfx::DisplayMode>& into) {
    for (const gfx::DisplayMode& mode : all) {
      if (mode.bits != bits || mode.width < 640 || mode.height < 480) continue;
      const bool known = std::any_of(into.begin(), into.end(), [&](const gfx::DisplayMode& m) {
        return m.width == mode.width && m.height == mode.height;
      });
      if (!known) into.push_back(mode);
    }
  };
  modes16.clear();
  modes32.clear();
  collect(16, modes16);
  collect(32, modes32);
  collect(24, modes32);  // X11 reports its 32-bit modes as 24 bits of colour
  // With no 16-bit mode reported, the 32-bit list is offered as 16-bit too, so the 16-bit list is
  // never empty while any 32-bit mode exists.
  if (modes16.empty()) {
    for (gfx::DisplayMode mode : modes32) {
      mode.bits = 16;
      modes16.push_back(mode);
    }
  }
}

// A version is major.minor in single digits.
void ApplyShaderVersionLimit(gfx::Device& device) {
  // A value of 0, which is also the default, sets no limit. The + 0.5 keeps float error from
  // losing the minor digit: 1.1 - 1 may come to 0.0999999, and 0.999999 + 0.5 still truncates to
  // 1.
  const float limit = ReadIniFloatInRange("config.ini", "graphics", "shader_version_limit", 0.0f, 9.9f, 0.0f);
  if (limit > 0) {
    const int major = static_cast<int>(limit);
    device.LimitShaderVersion(major, static_cast<int>((limit - major) * 10.0f + 0.5f));
  }
}

// ARGB, with alpha in the top byte: (1, 0, 0, 1) packs to 0xFFFF0000.
uint32_t PackColor(float red, float green, float blue, float alpha) {
  return static_cast<uint32_t>(Channel(alpha)) << 24 | static_cast<uint32_t>(Channel(red)) << 16 |
         static_cast<uint32_t>(Channel(green)) << 8 | Channel(blue);
}

// The device maker defaults to OpenGL's until SetDeviceFactory replaces it. The camera exists
// before any device, so Restart and GetViewProjection can read it.
CGraphicsDevice::CGraphicsDevice() : factory_(gfx::CreateGlDevice) {
  LogMessage("Initializing camera");
  camera_ = std::make_unique<CCamera>();
  camera_->SetView({0, 1, 0}, {0, 0, 0}, {0, 0, -7});
  camera_->SetProjection(glm::quarter_pi<float>(), 4.0f / 3.0f, 1.0f, 1000.0f);
  LogMessage("complete");
}

// The managers go first, while the device they drew from still exists. ReleaseDevice returns at
// once without a device, so a second release after the engine's own is harmless.
CGraphicsDevice::~CGraphicsDevice() {
  ReleaseManagers();
  ReleaseDevice();
}

void CGraphicsDevice::ReleaseCamera() {
  if (!camera_) return;
  LogMessage("destroying camera");
  camera_.reset();
  LogMessage("complete");
}

// A second Init only resets the device. When the first creation fails, the 800 x 600 retry is
// written back into |params| as well, so the caller keeps the size in use. The managers are made
// only after a fresh creation.
bool CGraphicsDevice::Init(platform::Window* window, gfx::PresentParams& params) {
  params_ = params;
  if (device_) return Restart(&params_);
  if (!CreateDevice(window, params_)) {
    params_.width = params.width = 800;
    params_.height = params.height = 600;
    if (!CreateDevice(window, params_)) return false;
  }
  return CreateManagers();
}

// On success, this applies the configured shader limit, publishes the device and this object,
// lists the modes, sets the default states, and shows one cleared frame. The first log lines only
// keep the log's usual shape.
bool CGraphicsDevice::CreateDevice(platform::Window* window, const gfx::PresentParams& params) {
  LogMessage("Creating Direct3D9 object");
  LogMessage("complete");
  const gfx::PresentParams present = BuildPresentParams(params);
  LogMessage("Creating device");
  LogMessage("trying create hardware vertex processing device...");
  std::string error;
  device_ = factory_(window, present, error);
  if (!device_) {
    LogMessage("failed... code: %s", error.c_str());
    LogMessage("Error: Creating device FAILED ! code:  %s", error.c_str());
    return false;
  }
  ApplyShaderVersionLimit(*device_);
  if (device_->caps().vertex_shader_major < 1 || device_->caps().pixel_shader_major < 1)
    LogMessage("NOTE: hardware shaders does not supported , trying software shaders");
  SetRenderDevice(device_.get());
  SetRenderGraphics(this);
  LogMessage("Adapter name: %s", device_->caps().renderer.c_str());
  LogMessage("driver: %s", device_->caps().version.c_str());
  LogMessage("supported modes: ");
  ListModes();
  SetDefaultStates();
  device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, kCreationClear, 1.0f, 0);
  device_->Present();
  LogMessage("complete");
  return true;
}

// Rebuilds both mode lists from what the device reports and logs them; CreateDevice calls it after
// every creation.
void CGraphicsDevice::ListModes() {
  SplitModes(device_->DisplayModes(), modes16_, modes32_);
  for (const gfx::DisplayMode& mode : modes16_)
    LogMessage("%dx%dx16", mode.width, mode.height);
  LogMessage("modes16.size = %d", static_cast<int>(modes16_.size()));
  for (const gfx::DisplayMode& mode : modes32_)
    LogMessage("%dx%dx32", mode.width, mode.height);
}

// The default states are set after creation and after each reset, because a reset loses them.
void CGraphicsDevice::SetDefaultStates() {
  // Bilinear within the nearest mip level: blending two levels as well changes a full well's
  // picture by well under one step per channel on average, and costs a software renderer about
  // a fifth of its frame (tools/bench-render --mip).
  for (int stage = 0; stage < 2; ++stage) {
    device_->SetSamplerState(stage, gfx::SamplerState::kMinFilter, gfx::kFilterLinear);
    device_->SetSamplerState(stage, gfx::SamplerState::kMagFilter, gfx::kFilterLinear);
    device_->SetSamplerState(stage, gfx::SamplerState::kMipFilter, gfx::kFilterPoint);
    device_->SetSamplerState(stage, gfx::SamplerState::kAddressU, gfx::kAddressClamp);
    device_->SetSamplerState(stage, gfx::SamplerState::kAddressV, gfx::kAddressClamp);
  }
  // Stage 0 multiplies the texture by the vertex colour, for colour and for alpha; disabling stage
  // 1 ends the texture cascade after stage 0.
  device_->SetTextureStageState(0, gfx::TextureStageState::kColorOp, gfx::kOpModulate);
  device_->SetTextureStageState(0, gfx::TextureStageState::kAlphaOp, gfx::kOpModulate);
  device_->SetTextureStageState(1, gfx::TextureStageState::kColorOp, gfx::kOpDisable);
  device_->SetTextureStageState(1, gfx::TextureStageState::kAlphaOp, gfx::kOpDisable);
  device_->SetRenderState(gfx::RenderState::kDitherEnable, 1);
  device_->SetRenderState(gfx::RenderState::kZEnable, 1);
  device_->SetRenderState(gfx::RenderState::kLighting, 0);
}

// Instance() creates each manager singleton on first use. The quad buffers' result is not checked
// here, so DrawQuad simply draws nothing when they failed.
bool CGraphicsDevice::CreateManagers() {
  CMeshManager::Instance();
  CFontManager::Instance();
  CTextureManager::Instance();
  CreateQuadBuffers();
  CParticleSystemManager::Instance();
  CShaderManager::Instance();
  std::string error;
  sprite_ = gfx::Sprite::Create(*device_, error);
  if (!sprite_) {
    LogMessage("Error: couldn't create sprite. Code = %s", error.c_str());
    return false;
  }
  // The 3D sprite buffer takes its device buffer only once the sprite exists; RestoreDeviceObjects
  // recreates that buffer after a reset.
  C3DSpriteBuffer::Instance()->CreateBuffer();
  SetRenderSprite(sprite_.get());
  return true;
}

// Both buffers are filled once from the constant tables. The declaration is kept across resets, so
// only the two buffers are recreated.
bool CGraphicsDevice::CreateQuadBuffers() {
  quad_declaration_ = device_->CreateVertexDeclaration(kQuadDecl);
  quad_vertices_ = device_->CreateVertexBuffer(sizeof(kQuadVertices), false);
  if (quad_vertices_) {
    std::memcpy(quad_vertices_->Lock(true), kQuadVertices, sizeof(kQuadVertices));
    quad_vertices_->Unlock();
  } else {
    LogMessage("Error: couldn't create quad vertex buffer. Code = %s", "E_FAIL");
  }
  quad_indices_ = device_->CreateIndexBuffer(sizeof(kQuadIndices), false, false);
  if (quad_indices_) {
    std::memcpy(quad_indices_->Lock(true), kQuadIndices, sizeof(kQuadIndices));
    quad_indices_->Unlock();
  } else {
    LogMessage("Error: couldn't create index buffer for quad. Code = %s", "E_FAIL");
  }
  return quad_vertices_ && quad_indices_ && quad_declaration_;
}

// This returns silently while any quad object is missing, for example between a lost device and
// its restore. It draws with whatever texture and transforms are currently set.
void CGraphicsDevice::DrawQuad() {
  if (!quad_vertices_ || !quad_indices_ || !quad_declaration_) return;
  device_->SetVertexDeclaration(quad_declaration_.get());
  device_->SetStreamSource(0, quad_vertices_.get(), 0, sizeof(QuadVertex));
  device_->SetIndices(quad_indices_.get());
  device_->DrawIndexedPrimitive(gfx::Primitive::kTriangleList, 0, 0, 2);
}

// Sizes are on the 1024 x 768 reference screen, and positions are back-buffer fractions. On 1280 x
// 960, scale_x 1 gives a scaling of 1.25, and x 0.5 gives 640 px. Centring then moves a
// 256-pixel-wide surface 160 px left.
void CGraphicsDevice::DrawSprite(const SpriteDesc& d, CTexture* texture) {
  if (!sprite_ || !texture || !texture->texture_2d) return;
  sprite_->Begin();
  device_->SetRenderState(gfx::RenderState::kSrcBlend, d.src_blend);
  device_->SetRenderState(gfx::RenderState::kDestBlend, d.dest_blend);
  const float width = static_cast<float>(device_->width()), height = static_cast<float>(device_->height());
  const glm::vec2 scaling(width / 1024.0f * d.scale_x, height / 768.0f * d.scale_y);
  glm::vec2 position(width * d.x, height * d.y);
  if (d.centred) position -= scaling * glm::vec2(texture->surface_width, texture->surface_height) * 0.5f;
  sprite_->Draw(texture->texture_2d.get(), nullptr, scaling, {0, 0}, d.rotation, position,
                PackColor(d.red, d.green, d.blue, d.alpha));
  sprite_->End();
}

bool CGraphicsDevice::Restart(const gfx::PresentParams* params) {
  LogMessage("--------------------------------");
  LogMessage("        ReInitializing          ");
  LogMessage("--------------------------------");
  InvalidateDeviceObjects();
  LogMessage("restarting Direct3D9");
  if (!params) {
    LogMessage("Error: generals params (new_params) are NULL !");
    return false;
  }
  params_ = *params;
  // The device objects are already released here, so a failed reset leaves nothing to draw with
  // until the next successful Restart.
  if (!device_->Reset(BuildPresentParams(params_))) {
    LogMessage("Error: Device reset FAILED ! code:  (%s)", "D3DERR_DEVICELOST");
    return false;
  }
  // The hook is the engine's ChangeWindowStyle; it restyles the window with the engine's own
  // settings.
  if (window_style_ && !window_style_(params_)) return false;
  SetDefaultStates();
  device_->Clear(gfx::kClearTarget | gfx::kClearZBuffer, kRestartClear, 1.0f, 0);
  device_->Present();
  if (!RestoreDeviceObjects()) return false;
  // A reset drops the device transforms, so they are set again from the camera.
  device_->SetTransform(gfx::Transform::kView, camera_->view());
  device_->SetTransform(gfx::Transform::kProjection, camera_->projection());
  LogMessage("restarting complete");
  return true;
}

// Existing() returns null instead of creating a manager, so a manager that was never made is
// skipped.
void CGraphicsDevice::InvalidateDeviceObjects() {
  if (C3DSpriteBuffer* sprites = C3DSpriteBuffer::Existing()) sprites->ReleaseBuffer();
  quad_vertices_.reset();
  quad_indices_.reset();
  if (CParticleSystemManager* particles = CParticleSystemManager::Existing()) particles->Invalidate();
  if (CMeshManager* meshes = CMeshManager::Existing()) meshes->Invalidate();
  if (CFontManager* fonts = CFontManager::Existing()) fonts->Invalidate();
}

// This stops at the first manager that fails to restore, leaving the managers after it unrestored.
bool CGraphicsDevice::RestoreDeviceObjects() {
  if (CParticleSystemManager* particles = CParticleSystemManager::Existing(); particles && !particles->Restore())
    return false;
  if (CFontManager* fonts = CFontManager::Existing(); fonts && !fonts->Restore()) return false;
  if (CMeshManager* meshes = CMeshManager::Existing(); meshes && !meshes->Restore()) return false;
  if (C3DSpriteBuffer* sprites = C3DSpriteBuffer::Existing()) sprites->CreateBuffer();
  CreateQuadBuffers();
  return true;
}

// device_lost_ is set only by EndRender. A device that is not yet reset gets a Restart, but that
// frame is skipped either way. A device that is ready again clears the flag and draws.
bool CGraphicsDevice::StartRender(bool clear_target) {
  if (device_lost_) {
    switch (device_->TestCooperativeLevel()) {
      case gfx::DeviceState::kLost:
        return false;
      case gfx::DeviceState::kNotReset:
        Restart(&params_);
        return false;
      case gfx::DeviceState::kOk:
        device_lost_ = false;
        break;
    }
  }
  // Depth and stencil are cleared every frame, and the colour target, cleared to 0, only on
  // request.
  device_->Clear(
      gfx::kClearZBuffer | gfx::kClearStencil | (clear_target ? static_cast<uint32_t>(gfx::kClearTarget) : 0u), 0, 1.0f,
      0);
  return device_->BeginScene();
}

void CGraphicsDevice::EndRender() {
  device_->EndScene();
  if (!device_->Present()) device_lost_ = true;
}

const glm::mat4* CGraphicsDevice::GetViewProjection() {
  if (matrices_dirty_ || camera_version_ != camera_->version()) {
    view_projection_ = camera_->projection() * camera_->view();  // view x projection in row-vector terms
    device_->SetTransform(gfx::Transform::kView, camera_->view());
    device_->SetTransform(gfx::Transform::kProjection, camera_->projection());
    camera_version_ = camera_->version();
    matrices_dirty_ = false;
  }
  return &view_projection_;
}

// The sprite buffer and particles go before the meshes and textures.
void CGraphicsDevice::ReleaseManagers() {
  C3DSpriteBuffer::Delete();
  CParticleSystemManager::Delete();
  CMeshManager::Delete();
  CTextureManager::Delete();
  CFontManager::Delete();
  CShaderManager::Delete();
}

// The globals are cleared before the device goes, so no reader sees a freed device.
void CGraphicsDevice::ReleaseDevice() {
  if (!device_) return;
  SetRenderSprite(nullptr);
  sprite_.reset();
  quad_vertices_.reset();
  quad_indices_.reset();
  quad_declaration_.reset();
  LogMessage("Release Direct3D9 device");
  SetRenderDevice(nullptr);
  SetRenderGraphics(nullptr);
  device_.reset();
  LogMessage("complete");
  LogMessage("Release Direct3D9 object");
  LogMessage("complete");
}

// ---- the engine's device calls

namespace {

// Field order follows gfx::PresentParams: windowed, width, height, vsync, bits.
gfx::PresentParams PresentParamsOf(const GeneralParams& params) {
  return {params.windowed, params.width, params.height, params.vsync, params.bits};
}

}  // namespace

bool CGraphicsEngine::InitDevice() {
  gfx::PresentParams present = PresentParamsOf(params_);
  const bool ok = graphics_->Init(main_window_.get(), present);
  params_.width = present.width;  // the 800 x 600 retry changes the settings kept
  params_.height = present.height;
  return ok;
}

bool CGraphicsEngine::Restart(const GeneralParams* params) {
  // A null record passes through, so the device logs it and returns false.
  if (!params) return graphics_->Restart(nullptr);
  const gfx::PresentParams present = PresentParamsOf(*params);
  return graphics_->Restart(&present);
}

bool CGraphicsEngine::StartRender(bool clear_target) {
  // Headless runs have no device, so every frame goes ahead and nothing is drawn or presented.
  if (!graphics_->device()) return true;
  if (!graphics_->StartRender(clear_target)) return false;
  // The back buffer follows the window when the player resizes it; the 2D layout (screen
  // fractions, the reference screen scaled) follows the back buffer.
  params_.width = graphics_->device()->width();
  params_.height = graphics_->device()->height();
  return true;
}

void CGraphicsEngine::EndRender() {
  if (graphics_->device()) graphics_->EndRender();
}
