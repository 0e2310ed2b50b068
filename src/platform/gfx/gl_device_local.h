#pragma once

#include <chrono>

// The OpenGL device, shared by its files: gl_device.cpp (creation, the frame, the back buffer),
// gl_device_state.cpp (render, sampler and stage states, transforms), gl_device_textures.cpp,
// gl_device_buffers.cpp (buffers, declarations, vertex attributes, drawing) and
// gl_device_shaders.cpp (shaders, the built-in shading, programs and their constants).
#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/gfx.h"

namespace platform::gfx {

class GlDevice;

// Attribute locations by declaration usage; the shaders declare their inputs with these.
// -1 for a usage no shader reads.
int AttributeLocation(uint8_t usage, uint8_t index);
constexpr int kAttributeCount = 11;
constexpr int kColorLocation = 8;

class GlTexture final : public Texture {
 public:
  GlTexture(GlDevice* device, bool cube, int width, int height, int levels);
  ~GlTexture() override;

  void Upload(int face, int level, const image::Image& image) override;

  GLuint id() const { return id_; }

 private:
  GlDevice* device_;
  GLuint id_ = 0;
};

// Keeps a copy of the contents in memory: a lock hands that copy out, an unlock uploads it
// (a discarding unlock gives the driver new storage, so no draw in flight is waited for).
class GlBuffer final : public Buffer {
 public:
  GlBuffer(GlDevice* device, size_t size, bool dynamic);
  ~GlBuffer() override;

  void* Lock(bool discard) override {
    discard_ = discard;
    return shadow_.data();
  }
  void Unlock() override;

  GLuint id() const { return id_; }
  bool wide = false;  // index buffers: 32-bit indices

 private:
  GlDevice* device_;
  std::vector<uint8_t> shadow_;
  GLenum usage_;
  GLuint id_ = 0;
  bool discard_ = false;
};

class GlDeclaration final : public VertexDeclaration {
 public:
  explicit GlDeclaration(const VertexElement* elements) : VertexDeclaration(elements) {}
};

class GlShader final : public Shader {
 public:
  GlShader(GlDevice* device, ShaderKind kind, std::vector<Uniform> uniforms, GLuint id)
      : Shader(kind, std::move(uniforms)), device_(device), id_(id) {}
  ~GlShader() override;
  GLuint id() const { return id_; }

 private:
  GlDevice* device_;
  GLuint id_;
};

struct ProgramUniform {
  GLint location;
  int reg;
  int count;
  bool matrix;
  bool vertex;
};

// One linked pair of shaders with the locations its constants go to.
struct Program {
  GLuint id = 0;
  std::vector<ProgramUniform> uniforms;
  GLint world = -1, view = -1, projection = -1, alpha_ref = -1;
  uint64_t vertex_version = ~0ull, pixel_version = ~0ull, fixed_version = ~0ull;
};

// Three texture modes times the point-sprite state, then the two textured modes over a cube.
constexpr int kFixedPixelCubeVariant = 6;
constexpr int kFixedPixelVariants = 8;

class GlDevice final : public Device {
 public:
  GlDevice(SDL_Window* window, bool own_window, SDL_GLContext context)
      : window_(window), own_window_(own_window), context_(context) {}
  ~GlDevice() override;

  bool Start(const PresentParams& params, std::string& error);
  // Resources going away: drop every cached reference (GL names and addresses get reused).
  void ForgetShader(const GlShader* shader);
  void ForgetTexture(const GlTexture* texture);
  void ForgetBuffer(const GlBuffer* buffer);

  // gl_device.cpp
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
  bool BeginScene() override;
  void EndScene() override {}
  bool Present() override;
  DeviceState TestCooperativeLevel() override { return DeviceState::kOk; }
  std::vector<DisplayMode> DisplayModes() const override;
  bool Reset(const PresentParams& params) override;
  void SetViewport(const Viewport& viewport) override;
  void SetScissor(const Viewport* area) override;
  bool ReadBackBuffer(image::Image& out) override;
  bool CopyBackBufferRows(int top, int count, Texture& to) override;

  // gl_device_state.cpp
  void SetRenderState(RenderState state, uint32_t value) override;
  uint32_t GetRenderState(RenderState state) const override { return State(state); }
  void SetSamplerState(int stage, SamplerState state, uint32_t value) override;
  uint32_t GetSamplerState(int stage, SamplerState state) const override;
  void SetTextureStageState(int stage, TextureStageState state, uint32_t value) override;
  void SetTransform(Transform which, const glm::mat4& matrix) override;
  void SetMaterial(const Material& material) override { material_ = material; }

  // gl_device_textures.cpp
  std::unique_ptr<Texture> CreateTexture(int width, int height, int levels) override;
  std::unique_ptr<Texture> CreateCubeTexture(int edge, int levels) override;
  void SetTexture(int stage, Texture* texture) override;

  // gl_device_buffers.cpp
  std::unique_ptr<Buffer> CreateVertexBuffer(size_t bytes, bool dynamic) override;
  std::unique_ptr<Buffer> CreateIndexBuffer(size_t bytes, bool wide, bool dynamic) override;
  std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements) override;
  void SetVertexDeclaration(VertexDeclaration* declaration) override;
  void SetStreamSource(int stream, Buffer* buffer, uint32_t offset, uint32_t stride) override;
  void SetIndices(Buffer* buffer) override { indices_ = static_cast<GlBuffer*>(buffer); }
  void DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t primitive_count) override;
  void DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t start_index,
                            uint32_t primitive_count) override;

  // gl_device_shaders.cpp
  std::unique_ptr<Shader> CreateShader(ShaderKind kind, const std::string& source, std::string& error) override;
  void SetVertexShader(Shader* shader) override;
  void SetPixelShader(Shader* shader) override;
  void SetVertexShaderConstantF(int reg, const float* data, int count) override;
  void SetPixelShaderConstantF(int reg, const float* data, int count) override;

 private:
  static constexpr int kStreams = 2;
  static constexpr GLuint64 kFrameWaitNs = 1000000000;
  struct Stream {
    GlBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
  };

  uint32_t State(RenderState state) const {
    const auto it = states_.find(state);
    return it == states_.end() ? DefaultRenderState(state) : it->second;
  }
  // Makes the back buffer |width| x |height| with a viewport over all of it.
  void FitBackBuffer(int width, int height);
  void ApplyBlend();
  void ApplySampler(int stage);
  // The built-in shading, compiled once at the start.
  bool CreateFixedShaders(std::string& error);
  // The built-in pixel shading for the stage-0 texture and point-sprite states of this draw.
  const Shader* FixedPixelShader() const;
  Program* FindProgram();
  void UploadConstants(Program& program);
  // Everything a draw needs bound: program and constants, textures, vertex attributes.
  // False when nothing can be drawn (no program links, no declaration).
  bool Prepare();
  void PaceFrame();
  bool UseProgram();
  void BindTextures();
  bool BindAttributes();

  SDL_Window* window_;
  bool own_window_;
  SDL_GLContext context_;
  GLsync frame_fence_ = nullptr;
  GLuint copy_framebuffer_ = 0;  // holds the texture CopyBackBufferRows copies into
  // With vsync asked for, frames are paced to the display's refresh rate even when the swap
  // does not wait for it (no vsync under Xvfb, some drivers): an idle menu would otherwise
  // burn a whole core drawing frames nobody sees.
  bool vsync_ = false;
  std::chrono::steady_clock::duration frame_period_{};
  std::chrono::steady_clock::time_point next_frame_{};
  GLuint vertex_array_ = 0;
  int width_ = 0, height_ = 0, viewport_height_ = 0;

  std::map<RenderState, uint32_t> states_;
  std::array<std::array<uint32_t, 8>, kTextureStages> samplers_{};
  std::array<GLuint, kTextureStages> sampler_ids_{};
  uint32_t texture_op_ = kOpModulate;
  glm::mat4 transforms_[3] = {glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
  Material material_;

  std::array<GlTexture*, kTextureStages> textures_{};
  std::array<GLuint, kTextureStages> bound_textures_{};
  std::array<GLenum, kTextureStages> bound_targets_{};
  GlDeclaration* declaration_ = nullptr;
  std::array<Stream, kStreams> streams_{};
  bool attributes_dirty_ = true;
  uint32_t enabled_attributes_ = 0;
  GlBuffer* indices_ = nullptr;
  GlBuffer* bound_indices_ = nullptr;

  GlShader* vertex_shader_ = nullptr;
  GlShader* pixel_shader_ = nullptr;
  std::unique_ptr<Shader> fixed_vertex_;
  std::array<std::unique_ptr<Shader>, kFixedPixelVariants> fixed_pixels_;
  std::map<std::pair<const GlShader*, const GlShader*>, Program> programs_;
  Program* current_program_ = nullptr;
  std::vector<float> vertex_constants_ = std::vector<float>(kVertexRegisters * 4);
  std::vector<float> pixel_constants_ = std::vector<float>(kPixelRegisters * 4);
  uint64_t vertex_version_ = 0, pixel_version_ = 0, fixed_version_ = 0;
};

}  // namespace platform::gfx
