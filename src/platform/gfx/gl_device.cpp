#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/gfx.h"

// [SECTION] resources  [SECTION] programs  [SECTION] device  [SECTION] creation
namespace platform::gfx {

namespace {

// Attribute locations by declaration usage; the shaders declare their inputs with these.
int AttributeLocation(uint8_t usage, uint8_t index) {
  switch (usage) {
    case kUsagePosition:
      return index == 0 ? 0 : -1;
    case kUsageNormal:
      return index == 0 ? 1 : -1;
    case kUsageTexCoord:
      return index < 4 ? 2 + index : -1;
    case kUsageTangent:
      return index == 0 ? 6 : -1;
    case kUsageBinormal:
      return index == 0 ? 7 : -1;
    case kUsageColor:
      return index < 2 ? 8 + index : -1;
    case kUsagePSize:
      return index == 0 ? 10 : -1;
    default:
      return -1;
  }
}
constexpr int kAttributeCount = 11;
constexpr int kColorLocation = 8;

constexpr const char* kVertexPrelude =
    "#version 330 core\n"
    "vec4 CubrixClip(vec4 p) { return vec4(p.x, p.y, 2.0 * p.z - p.w, p.w); }\n"
    "#line 1\n";
constexpr const char* kPixelPrelude =
    "#version 330 core\n"
    "uniform float cubrix_alpha_ref;\n"
    "void CubrixAlphaTest(float a) { if (a <= cubrix_alpha_ref) discard; }\n"
    "#line 1\n";

// The built-in shading that stands in for the fixed-function pipeline.
constexpr const char* kFixedVertex = R"(
layout(location = 0) in vec3 in_position;
layout(location = 2) in vec2 in_texcoord0;
layout(location = 8) in vec4 in_color0;
uniform mat4 cubrix_world;
uniform mat4 cubrix_view;
uniform mat4 cubrix_projection;
out vec2 v_tex;
out vec4 v_color;
void main() {
  gl_Position = CubrixClip(cubrix_projection * cubrix_view * cubrix_world * vec4(in_position, 1.0));
  v_tex = in_texcoord0;
  v_color = in_color0;
}
)";
// Its pixel half comes in one variant per use of the stage-0 texture (TEXTURE_MODE 0: none,
// 1: the texel alone, 2: texel times colour) and per point-sprite state, chosen at draw time:
// llvmpipe would otherwise pay for branches on uniforms in every pixel.
constexpr const char* kFixedPixel = R"(
in vec2 v_tex;
in vec4 v_color;
uniform sampler2D stage0;
out vec4 frag_color;
void main() {
#if POINT_SPRITE
  vec2 tex = gl_PointCoord;
#else
  vec2 tex = v_tex;
#endif
#if TEXTURE_MODE == 0
  vec4 color = v_color;
#elif TEXTURE_MODE == 1
  vec4 color = texture(stage0, tex);
#else
  vec4 color = v_color * texture(stage0, tex);
#endif
  CubrixAlphaTest(color.a);
  frag_color = color;
}
)";
constexpr int kFixedPixelVariants = 6;

GLenum BlendFactor(uint32_t blend) {
  switch (blend) {
    case kBlendZero:
      return GL_ZERO;
    case kBlendSrcColor:
      return GL_SRC_COLOR;
    case kBlendInvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
      return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
      return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
      return GL_DST_COLOR;
    case kBlendInvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    default:
      return GL_ONE;
  }
}

GLenum PrimitiveMode(Primitive type) {
  return type == Primitive::kPointList ? GL_POINTS : GL_TRIANGLES;
}

class GlDevice;

// [SECTION] resources

class GlTexture final : public Texture {
 public:
  GlTexture(GlDevice* device, bool cube, int width, int height, int levels)
      : Texture(cube, width, height, levels), device_(device) {
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &id_);
    glActiveTexture(GL_TEXTURE0 + kTextureStages);  // a unit no stage uses, so bindings stay as set
    glBindTexture(target, id_);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    for (int face = 0; face < (cube ? 6 : 1); ++face) {
      const GLenum face_target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
      for (int level = 0; level < levels; ++level)
        glTexImage2D(face_target, level, GL_RGBA8, std::max(1, width >> level), std::max(1, height >> level), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
  }
  ~GlTexture() override;

  void Upload(int face, int level, const image::Image& image) override {
    const GLenum target = cube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + kTextureStages);
    glBindTexture(target, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(cube() ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D, level, 0, 0, image.width,
                    image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  }

  GLuint id() const { return id_; }

 private:
  GlDevice* device_;
  GLuint id_ = 0;
};

// Keeps a copy of the contents in memory: a lock hands that copy out, an unlock uploads it
// (a discarding unlock gives the driver new storage, so no draw in flight is waited for).
class GlBuffer final : public Buffer {
 public:
  GlBuffer(GlDevice* device, size_t size, bool dynamic)
      : Buffer(size), device_(device), shadow_(size), usage_(dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW) {
    glGenBuffers(1, &id_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), nullptr, usage_);
  }
  ~GlBuffer() override;

  void* Lock(bool discard) override {
    discard_ = discard;
    return shadow_.data();
  }
  void Unlock() override {
    glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
    if (discard_)
      glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size()), shadow_.data(), usage_);
    else
      glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(size()), shadow_.data());
  }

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
  GlShader(GlDevice* device, ShaderKind kind, const std::string& source, GLuint id)
      : Shader(kind, source), device_(device), id_(id) {}
  ~GlShader() override;
  GLuint id() const { return id_; }

 private:
  GlDevice* device_;
  GLuint id_;
};

// [SECTION] programs

struct ProgramUniform {
  GLint location;
  int reg;
  int count;
  bool matrix;
  bool vertex;
};

struct Program {
  GLuint id = 0;
  std::vector<ProgramUniform> uniforms;
  GLint world = -1, view = -1, projection = -1, alpha_ref = -1;
  uint64_t vertex_version = ~0ull, pixel_version = ~0ull, fixed_version = ~0ull;
};

GLuint CompileShader(GLenum type, const std::string& source, std::string& error) {
  const GLuint id = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(id, 1, &text, nullptr);
  glCompileShader(id);
  GLint ok = GL_FALSE;
  glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
  if (ok) return id;
  char log[2048] = {};
  glGetShaderInfoLog(id, sizeof(log), nullptr, log);
  error = log;
  glDeleteShader(id);
  return 0;
}

// [SECTION] device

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

  int width() const override { return width_; }
  int height() const override { return height_; }

  void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override {
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
      glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                   (argb >> 24) / 255.0f);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
      glClearDepth(z);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
      glClearStencil(static_cast<GLint>(stencil));
      mask |= GL_STENCIL_BUFFER_BIT;
    }
    glDepthMask(GL_TRUE);  // clearing ignores the depth-write state, as on Direct3D
    glClear(mask);
    glDepthMask(State(RenderState::kZWriteEnable) ? GL_TRUE : GL_FALSE);
  }

  bool BeginScene() override { return true; }
  void EndScene() override {}
  bool Present() override {
    SDL_GL_SwapWindow(window_);
    // Let the renderer run at most one frame behind: a swap that does not wait (offscreen
    // surfaces, no vsync) would otherwise let frames pile up without bound.
    if (frame_fence_) {
      glClientWaitSync(frame_fence_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
      glDeleteSync(frame_fence_);
    }
    frame_fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return true;
  }
  DeviceState TestCooperativeLevel() override { return DeviceState::kOk; }
  std::vector<DisplayMode> DisplayModes() const override {
    std::vector<DisplayMode> modes;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(display, i, &mode) == 0)
        modes.push_back({mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
    }
    return modes;
  }

  bool Reset(const PresentParams& params) override {
    if (own_window_ && params.width > 0 && params.height > 0) SDL_SetWindowSize(window_, params.width, params.height);
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);  // may fail (no vsync under Xvfb); presenting still works
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    SetViewport({0, 0, width_, height_});
    return true;
  }

  void SetViewport(const Viewport& v) override {
    // Direct3D counts rows from the top, OpenGL from the bottom.
    glViewport(v.x, height_ - v.y - v.height, v.width, v.height);
    viewport_height_ = v.height;
  }

  void SetRenderState(RenderState state, uint32_t value) override;
  uint32_t GetRenderState(RenderState state) const override { return State(state); }

  void SetSamplerState(int stage, SamplerState state, uint32_t value) override;
  void SetTextureStageState(int stage, TextureStageState state, uint32_t value) override {
    if (stage == 0 && state == TextureStageState::kColorOp) texture_op_ = value;
  }
  void SetTransform(Transform which, const glm::mat4& matrix) override {
    transforms_[static_cast<int>(which)] = matrix;
    ++fixed_version_;
  }
  void SetMaterial(const Material& material) override { material_ = material; }

  std::unique_ptr<Texture> CreateTexture(int width, int height, int levels) override {
    return std::make_unique<GlTexture>(this, false, width, height, levels);
  }
  std::unique_ptr<Texture> CreateCubeTexture(int edge, int levels) override {
    return std::make_unique<GlTexture>(this, true, edge, edge, levels);
  }
  std::unique_ptr<Buffer> CreateVertexBuffer(size_t bytes, bool dynamic) override {
    return std::make_unique<GlBuffer>(this, bytes, dynamic);
  }
  std::unique_ptr<Buffer> CreateIndexBuffer(size_t bytes, bool wide, bool dynamic) override {
    auto buffer = std::make_unique<GlBuffer>(this, bytes, dynamic);
    buffer->wide = wide;
    return buffer;
  }
  std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements) override {
    for (const VertexElement* e = elements; e->stream != 0xFF; ++e)
      if (AttributeLocation(e->usage, e->usage_index) < 0 || DeclTypeSize(e->type) == 0) return nullptr;
    return std::make_unique<GlDeclaration>(elements);
  }
  std::unique_ptr<Shader> CreateShader(ShaderKind kind, const std::string& source, std::string& error) override {
    const bool vertex = kind == ShaderKind::kVertex;
    const GLuint id = CompileShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                                    std::string(vertex ? kVertexPrelude : kPixelPrelude) + source, error);
    if (!id) return nullptr;
    return std::make_unique<GlShader>(this, kind, source, id);
  }

  void SetTexture(int stage, Texture* texture) override {
    if (stage < 0 || stage >= kTextureStages) return;
    textures_[stage] = static_cast<GlTexture*>(texture);
    if (stage == 0) bindings_.texture0 = texture;
  }
  void SetVertexDeclaration(VertexDeclaration* declaration) override {
    if (declaration_ == declaration) return;
    declaration_ = static_cast<GlDeclaration*>(declaration);
    bindings_.declaration = declaration;
    attributes_dirty_ = true;
  }
  void SetStreamSource(int stream, Buffer* buffer, uint32_t offset, uint32_t stride) override {
    if (stream < 0 || stream >= kStreams) return;
    if (stream == 0) {
      bindings_.stream0 = buffer;
      bindings_.stream0_offset = offset;
      bindings_.stream0_stride = stride;
    }
    Stream next{static_cast<GlBuffer*>(buffer), offset, stride};
    if (std::memcmp(&streams_[stream], &next, sizeof(next)) == 0) return;
    streams_[stream] = next;
    attributes_dirty_ = true;
  }
  void SetIndices(Buffer* buffer) override { indices_ = static_cast<GlBuffer*>(buffer); }
  void SetVertexShader(Shader* shader) override {
    vertex_shader_ = static_cast<GlShader*>(shader);
    bindings_.vertex_shader = shader;
  }
  void SetPixelShader(Shader* shader) override {
    pixel_shader_ = static_cast<GlShader*>(shader);
    bindings_.pixel_shader = shader;
  }
  void SetVertexShaderConstantF(int reg, const float* data, int count) override {
    if (reg < 0 || count <= 0 || reg + count > kVertexRegisters) return;
    std::memcpy(&vertex_constants_[reg * 4], data, sizeof(float) * 4 * count);
    ++vertex_version_;
  }
  void SetPixelShaderConstantF(int reg, const float* data, int count) override {
    if (reg < 0 || count <= 0 || reg + count > kPixelRegisters) return;
    std::memcpy(&pixel_constants_[reg * 4], data, sizeof(float) * 4 * count);
    ++pixel_version_;
  }

  void DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t primitive_count) override {
    if (!Prepare()) return;
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(start_vertex),
                 static_cast<GLsizei>(VertexCount(type, primitive_count)));
  }
  void DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t start_index,
                            uint32_t primitive_count) override {
    if (!indices_ || !Prepare()) return;
    if (bound_indices_ != indices_) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->id());
      bound_indices_ = indices_;
    }
    const size_t index_size = indices_->wide ? 4 : 2;
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(VertexCount(type, primitive_count)),
                             indices_->wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(start_index * index_size), base_vertex);
  }

  bool ReadBackBuffer(image::Image& out) override {
    image::Image image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_ / 2; ++y)
      std::swap_ranges(image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row,
                       image.rgba.begin() + (height_ - 1 - y) * row);
    out = std::move(image);
    return true;
  }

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
  void ApplyBlend() {
    glBlendFunc(BlendFactor(State(RenderState::kSrcBlend)), BlendFactor(State(RenderState::kDestBlend)));
  }
  void ApplySampler(int stage);
  // The built-in pixel shading for the stage-0 texture and point-sprite states of this draw.
  const Shader* FixedPixelShader() const;
  Program* FindProgram();
  void UploadConstants(Program& program);
  bool Prepare();

  SDL_Window* window_;
  bool own_window_;
  SDL_GLContext context_;
  GLsync frame_fence_ = nullptr;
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

GlTexture::~GlTexture() {
  device_->ForgetTexture(this);
  glDeleteTextures(1, &id_);
}

GlBuffer::~GlBuffer() {
  device_->ForgetBuffer(this);
  glDeleteBuffers(1, &id_);
}

GlShader::~GlShader() {
  device_->ForgetShader(this);
  glDeleteShader(id_);
}

GlDevice::~GlDevice() {
  for (auto& [key, program] : programs_)
    glDeleteProgram(program.id);
  programs_.clear();
  fixed_vertex_.reset();
  for (auto& shader : fixed_pixels_)
    shader.reset();
  glDeleteSamplers(kTextureStages, sampler_ids_.data());
  glDeleteVertexArrays(1, &vertex_array_);
  if (frame_fence_) glDeleteSync(frame_fence_);
  SDL_GL_DeleteContext(context_);
  if (own_window_) SDL_DestroyWindow(window_);
}

bool GlDevice::Start(const PresentParams& params, std::string& error) {
  caps_.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  caps_.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  caps_.vertex_shader_major = caps_.pixel_shader_major = 3;
  caps_.vertex_shader_minor = caps_.pixel_shader_minor = 0;

  fixed_vertex_ = CreateShader(ShaderKind::kVertex, kFixedVertex, error);
  if (!fixed_vertex_) return false;
  for (int variant = 0; variant < kFixedPixelVariants; ++variant) {
    const std::string defines = "#define TEXTURE_MODE " + std::to_string(variant / 2) + "\n#define POINT_SPRITE " +
                                std::to_string(variant % 2) + "\n";
    fixed_pixels_[variant] = CreateShader(ShaderKind::kPixel, defines + kFixedPixel, error);
    if (!fixed_pixels_[variant]) return false;
  }

  glGenVertexArrays(1, &vertex_array_);
  glBindVertexArray(vertex_array_);
  glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);  // no colour in the vertices: white
  glGenSamplers(kTextureStages, sampler_ids_.data());
  for (int stage = 0; stage < kTextureStages; ++stage) {
    samplers_[stage][static_cast<int>(SamplerState::kAddressU)] = kAddressWrap;
    samplers_[stage][static_cast<int>(SamplerState::kAddressV)] = kAddressWrap;
    samplers_[stage][static_cast<int>(SamplerState::kMagFilter)] = kFilterPoint;
    samplers_[stage][static_cast<int>(SamplerState::kMinFilter)] = kFilterPoint;
    samplers_[stage][static_cast<int>(SamplerState::kMipFilter)] = kFilterNone;
    ApplySampler(stage);
    glBindSampler(stage, sampler_ids_[stage]);
  }
  glEnable(GL_PROGRAM_POINT_SIZE);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // Direct3D's front faces turn clockwise; culling "counter-clockwise" drops the back
  glCullFace(GL_BACK);
  ApplyBlend();
  return Reset(params);
}

void GlDevice::ForgetShader(const GlShader* shader) {
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.first == shader || it->first.second == shader) {
      if (current_program_ == &it->second) {
        glUseProgram(0);
        current_program_ = nullptr;
      }
      glDeleteProgram(it->second.id);
      it = programs_.erase(it);
    } else {
      ++it;
    }
  }
  if (vertex_shader_ == shader) SetVertexShader(nullptr);
  if (pixel_shader_ == shader) SetPixelShader(nullptr);
}

void GlDevice::ForgetTexture(const GlTexture* texture) {
  for (int stage = 0; stage < kTextureStages; ++stage) {
    if (textures_[stage] == texture) SetTexture(stage, nullptr);
    if (bound_textures_[stage] == texture->id()) bound_textures_[stage] = ~0u;  // rebind at the next draw
  }
}

void GlDevice::ForgetBuffer(const GlBuffer* buffer) {
  for (int stream = 0; stream < kStreams; ++stream)
    if (streams_[stream].buffer == buffer) SetStreamSource(stream, nullptr, 0, 0);
  if (indices_ == buffer) indices_ = nullptr;
  if (bound_indices_ == buffer) bound_indices_ = nullptr;
  attributes_dirty_ = true;
}

void GlDevice::SetRenderState(RenderState state, uint32_t value) {
  if (State(state) == value) return;
  states_[state] = value;
  switch (state) {
    case RenderState::kZEnable:
      value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
      break;
    case RenderState::kZWriteEnable:
      glDepthMask(value ? GL_TRUE : GL_FALSE);
      break;
    case RenderState::kAlphaBlendEnable:
      value ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
      break;
    case RenderState::kSrcBlend:
    case RenderState::kDestBlend:
      ApplyBlend();
      break;
    case RenderState::kCullMode:
      if (value == kCullNone) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(value == kCullCcw ? GL_CW : GL_CCW);
      }
      break;
    case RenderState::kAlphaTestEnable:
    case RenderState::kAlphaRef:
      ++fixed_version_;
      break;
    default:
      break;  // dithering, lighting, point scaling: the shaders decide
  }
}

void GlDevice::SetSamplerState(int stage, SamplerState state, uint32_t value) {
  const int index = static_cast<int>(state);
  if (stage < 0 || stage >= kTextureStages || index >= 8 || samplers_[stage][index] == value) return;
  samplers_[stage][index] = value;
  ApplySampler(stage);
}

void GlDevice::ApplySampler(int stage) {
  const auto& s = samplers_[stage];
  const auto filter = [](uint32_t f) { return f == kFilterPoint || f == kFilterNone ? 0 : 1; };
  const int min = filter(s[static_cast<int>(SamplerState::kMinFilter)]);
  const uint32_t mip = s[static_cast<int>(SamplerState::kMipFilter)];
  static constexpr GLenum kMin[2][3] = {{GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
                                        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
  const GLuint id = sampler_ids_[stage];
  glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(kMin[min][std::min<uint32_t>(mip, 2)]));
  glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER,
                      filter(s[static_cast<int>(SamplerState::kMagFilter)]) ? GL_LINEAR : GL_NEAREST);
  const auto wrap = [](uint32_t a) { return a == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
  glSamplerParameteri(id, GL_TEXTURE_WRAP_S, wrap(s[static_cast<int>(SamplerState::kAddressU)]));
  glSamplerParameteri(id, GL_TEXTURE_WRAP_T, wrap(s[static_cast<int>(SamplerState::kAddressV)]));
}

const Shader* GlDevice::FixedPixelShader() const {
  int mode = 2;
  if (!textures_[0] || texture_op_ == kOpDisable)
    mode = 0;
  else if (texture_op_ == kOpSelectArg1)
    mode = 1;
  return fixed_pixels_[mode * 2 + (State(RenderState::kPointSpriteEnable) ? 1 : 0)].get();
}

Program* GlDevice::FindProgram() {
  const GlShader* vs = vertex_shader_ ? vertex_shader_ : static_cast<const GlShader*>(fixed_vertex_.get());
  const GlShader* ps = pixel_shader_ ? pixel_shader_ : static_cast<const GlShader*>(FixedPixelShader());
  const auto key = std::make_pair(vs, ps);
  if (auto it = programs_.find(key); it != programs_.end()) return it->second.id ? &it->second : nullptr;

  Program& program = programs_[key];
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs->id());
  glAttachShader(id, ps->id());
  glLinkProgram(id);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(id, sizeof(log), nullptr, log);
    SDL_Log("gfx: shader link failed: %s", log);
    glDeleteProgram(id);
    return nullptr;  // remembered with id 0 so the failure is reported once
  }
  program.id = id;
  glUseProgram(id);
  current_program_ = &program;
  for (int stage = 0; stage < kTextureStages; ++stage) {
    const std::string name = "stage" + std::to_string(stage);
    const GLint location = glGetUniformLocation(id, name.c_str());
    if (location >= 0) glUniform1i(location, stage);
  }
  for (const GlShader* shader : {vs, ps}) {
    for (const Shader::Uniform& u : shader->uniforms()) {
      const GLint location = glGetUniformLocation(id, u.name.c_str());
      if (location >= 0)
        program.uniforms.push_back({location, u.reg, u.count, u.type == "mat4", shader->kind() == ShaderKind::kVertex});
    }
  }
  program.world = glGetUniformLocation(id, "cubrix_world");
  program.view = glGetUniformLocation(id, "cubrix_view");
  program.projection = glGetUniformLocation(id, "cubrix_projection");
  program.alpha_ref = glGetUniformLocation(id, "cubrix_alpha_ref");
  return &program;
}

void GlDevice::UploadConstants(Program& p) {
  const bool vertex_changed = p.vertex_version != vertex_version_;
  const bool pixel_changed = p.pixel_version != pixel_version_;
  for (const ProgramUniform& u : p.uniforms) {
    if (!(u.vertex ? vertex_changed : pixel_changed)) continue;
    const float* data = u.vertex ? &vertex_constants_[u.reg * 4] : &pixel_constants_[u.reg * 4];
    if (u.matrix)
      glUniformMatrix4fv(u.location, u.count, GL_TRUE, data);  // registers are the matrix's rows
    else
      glUniform4fv(u.location, u.count, data);
  }
  p.vertex_version = vertex_version_;
  p.pixel_version = pixel_version_;
  if (p.fixed_version == fixed_version_) return;
  p.fixed_version = fixed_version_;
  if (p.world >= 0) glUniformMatrix4fv(p.world, 1, GL_FALSE, glm::value_ptr(transforms_[0]));
  if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(transforms_[1]));
  if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(transforms_[2]));
  if (p.alpha_ref >= 0)
    glUniform1f(p.alpha_ref, State(RenderState::kAlphaTestEnable) ? State(RenderState::kAlphaRef) / 255.0f : -1.0f);
}

bool GlDevice::Prepare() {
  Program* program = FindProgram();
  if (!program) return false;
  if (current_program_ != program) {
    glUseProgram(program->id);
    current_program_ = program;
  }
  UploadConstants(*program);

  for (int stage = 0; stage < kTextureStages; ++stage) {
    GlTexture* texture = textures_[stage];
    const GLuint id = texture ? texture->id() : 0;
    const GLenum target = texture && texture->cube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (bound_textures_[stage] == id && bound_targets_[stage] == target) continue;
    glActiveTexture(GL_TEXTURE0 + stage);
    if (bound_targets_[stage] && bound_targets_[stage] != target) glBindTexture(bound_targets_[stage], 0);
    glBindTexture(target, id);
    bound_textures_[stage] = id;
    bound_targets_[stage] = target;
  }

  if (attributes_dirty_) {
    if (!declaration_) return false;
    uint32_t enabled = 0;
    for (const VertexElement& e : declaration_->elements()) {
      const Stream& stream = streams_[std::min<int>(e.stream, kStreams - 1)];
      if (!stream.buffer) continue;
      const auto location = static_cast<GLuint>(AttributeLocation(e.usage, e.usage_index));
      glBindBuffer(GL_ARRAY_BUFFER, stream.buffer->id());
      const auto offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(stream.offset + e.offset));
      if (e.type == kColor)
        glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stream.stride),
                              offset);
      else
        glVertexAttribPointer(location, DeclTypeSize(e.type) / 4, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(stream.stride), offset);
      enabled |= 1u << location;
    }
    for (int location = 0; location < kAttributeCount; ++location) {
      const uint32_t bit = 1u << location;
      if ((enabled & bit) && !(enabled_attributes_ & bit)) glEnableVertexAttribArray(location);
      if (!(enabled & bit) && (enabled_attributes_ & bit)) glDisableVertexAttribArray(location);
    }
    enabled_attributes_ = enabled;
    attributes_dirty_ = false;
  }
  return true;
}

}  // namespace

// [SECTION] creation

void PrepareWindowAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::unique_ptr<Device> CreateGlDevice(SDL_Window* window, const PresentParams& params, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
#ifdef __GLIBC__
  // Mesa's software renderer allocates and frees large blocks for every frame. Left to mmap,
  // each block comes back as fresh pages to fault in again: a frame of one program drawn 200
  // times measured 112 ms of CPU that way and 30 ms with the blocks kept in the heap. Other
  // C libraries have their own allocators and no such switch.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
  // SDL's video side and the OpenGL driver stay loaded for the life of the process once a
  // device was made: unloading the driver with the last window loses what it keeps in its globals.
  static const bool library_loaded = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)library_loaded;
  const bool own_window = window == nullptr;
  if (own_window) {
    PrepareWindowAttributes();
    window = SDL_CreateWindow("cubrix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              params.width > 0 ? params.width : 1024, params.height > 0 ? params.height : 768,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
      error = SDL_GetError();
      return nullptr;
    }
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = SDL_GetError();
    if (own_window) SDL_DestroyWindow(window);
    return nullptr;
  }
  auto device = std::make_unique<GlDevice>(window, own_window, context);
  if (!device->Start(params, error)) return nullptr;
  return device;
}

}  // namespace platform::gfx
