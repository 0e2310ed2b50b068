#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/sprite.h"
#include "render/camera.h"

class CTexture;

// A screen-space sprite request: position in screen fractions, scale in multiples of the
// image on the 1024 x 768 reference screen, colour 0..1, blend factors as device values.
struct SpriteDesc {
  float x = 0, y = 0;
  float scale_x = 1, scale_y = 1;
  float red = 1, green = 1, blue = 1, alpha = 1;
  bool centred = false;
  float rotation = 0;
  uint32_t src_blend = platform::gfx::kBlendSrcAlpha;
  uint32_t dest_blend = platform::gfx::kBlendInvSrcAlpha;
};

// The engine's two mode lists from the display's modes: every mode of at least 640 x 480, one
// per size (the first met wins), in the display's order; 24-bit modes count as 32-bit. A display
// that lists no 16-bit modes gets the 32-bit sizes in the 16-bit list.
void SplitModes(const std::vector<platform::gfx::DisplayMode>& all, std::vector<platform::gfx::DisplayMode>& modes16,
                std::vector<platform::gfx::DisplayMode>& modes32);

// Caps the shader versions |device| reports at config.ini [graphics] shader_version_limit (0: the
// device's own), so that the simpler drawing paths can be tried on any machine.
void ApplyShaderVersionLimit(platform::gfx::Device& device);

// Packs colour channels 0..1 into ARGB: >= 1 gives 255, <= 0 gives 0, else int(v * 255 + 0.5).
uint32_t PackColor(float red, float green, float blue, float alpha);

// The device side of the graphics engine: the camera, the device and its default states, the
// mode lists, the render managers, the screen-space sprite and unit quad, the frame and the
// lost-device cycle. The engine owns one and forwards Init, Restart, StartRender, EndRender
// and its release sequence to it.
class CGraphicsDevice {
 public:
  using DeviceFactory = std::function<std::unique_ptr<platform::gfx::Device>(
      platform::Window* window, const platform::gfx::PresentParams& params, std::string& error)>;

  // Creates the camera at eye (0, 0, -7) looking at the origin, aspect 4/3 (logged).
  CGraphicsDevice();
  ~CGraphicsDevice();

  // Another device maker than OpenGL's (tests: a recording device).
  void SetDeviceFactory(DeviceFactory factory) { factory_ = std::move(factory); }
  // Called by Restart between the reset and the default states to re-apply the window style;
  // its false fails the restart.
  void SetWindowStyleHook(std::function<bool(const platform::gfx::PresentParams&)> hook) {
    window_style_ = std::move(hook);
  }

  // Device part of Init: restarts an existing device, or creates the device for |window|
  // (retrying once at 800 x 600) and then the managers. |params| may be changed by the retry.
  bool Init(platform::Window* window, platform::gfx::PresentParams& params);
  bool Restart(const platform::gfx::PresentParams* params);
  bool StartRender(bool clear_target);
  void EndRender();
  const glm::mat4* GetViewProjection();
  void DrawSprite(const SpriteDesc& desc, CTexture* texture);
  void DrawQuad();
  bool CreateQuadBuffers();

  // The release sequence, in three parts around the engine's other objects: the camera, the
  // managers (3D sprite buffer, particles, meshes, textures), then the device.
  void ReleaseCamera();
  void ReleaseManagers();
  void ReleaseDevice();

  platform::gfx::Device* device() const { return device_.get(); }
  platform::gfx::Sprite* sprite() const { return sprite_.get(); }
  CCamera* camera() const { return camera_.get(); }
  const std::vector<platform::gfx::DisplayMode>& modes16() const { return modes16_; }
  const std::vector<platform::gfx::DisplayMode>& modes32() const { return modes32_; }
  int width() const { return params_.width; }
  int height() const { return params_.height; }
  bool device_lost() const { return device_lost_; }

 private:
  bool CreateDevice(platform::Window* window, const platform::gfx::PresentParams& params);
  void ListModes();
  void SetDefaultStates();
  void InvalidateDeviceObjects();
  bool RestoreDeviceObjects();
  bool CreateManagers();

  DeviceFactory factory_;
  std::function<bool(const platform::gfx::PresentParams&)> window_style_;
  std::unique_ptr<CCamera> camera_;
  std::unique_ptr<platform::gfx::Device> device_;
  std::unique_ptr<platform::gfx::Sprite> sprite_;
  std::unique_ptr<platform::gfx::Buffer> quad_vertices_, quad_indices_;
  std::unique_ptr<platform::gfx::VertexDeclaration> quad_declaration_;
  std::vector<platform::gfx::DisplayMode> modes16_, modes32_;
  platform::gfx::PresentParams params_;
  bool device_lost_ = false;
  bool matrices_dirty_ = true;
  uint32_t camera_version_ = 0;
  glm::mat4 view_projection_{1.0f};
};
