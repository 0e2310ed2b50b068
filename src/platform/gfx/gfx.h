#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/image/image.h"

namespace platform {
class Window;
}  // namespace platform

// A small graphics device with the calls the renderer makes, in Direct3D 9 terms: numbered
// render and sampler states, vertex declarations, buffers locked with discard, shader constants
// set by float4 register. Matrices are GLM matrices whose memory equals the row-vector
// (Direct3D) matrix of the same name: GLM's lookAtLH/perspectiveLH_ZO give the game's view and
// projection, and view x projection is `projection * view` in GLM.
//
// Two devices implement it: the OpenGL 3.3 core device and a recording device without OpenGL
// for tests (which can also play a lost device). Textures, buffers, declarations and shaders
// must be deleted before the device that made them.
namespace platform::gfx {

// Render states and their values keep the Direct3D numbers, so settings and logs read the same.
enum class RenderState : uint32_t {
  kZEnable = 7,
  kCullMode = 22,
  kZWriteEnable = 14,
  kAlphaTestEnable = 15,
  kSrcBlend = 19,
  kDestBlend = 20,
  kAlphaRef = 24,
  kAlphaFunc = 25,
  kDitherEnable = 26,
  kAlphaBlendEnable = 27,
  kLighting = 137,
  kPointSpriteEnable = 156,
  kPointScaleEnable = 157,
};

// The value a state has on a new device (Direct3D's defaults).
uint32_t DefaultRenderState(RenderState state);

enum Blend : uint32_t {
  kBlendZero = 1,
  kBlendOne = 2,
  kBlendSrcColor = 3,
  kBlendInvSrcColor = 4,
  kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6,
  kBlendDestAlpha = 7,
  kBlendInvDestAlpha = 8,
  kBlendDestColor = 9,
  kBlendInvDestColor = 10,
};
enum Cull : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };
// Alpha test compares "greater" only; the function value is kept for callers that set it.
enum Compare : uint32_t { kCmpGreater = 5, kCmpAlways = 8 };

enum class SamplerState : uint32_t { kAddressU = 1, kAddressV = 2, kMagFilter = 5, kMinFilter = 6, kMipFilter = 7 };
enum Filter : uint32_t { kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2 };
enum Address : uint32_t { kAddressWrap = 1, kAddressClamp = 3 };

enum class TextureStageState : uint32_t { kColorOp = 1, kAlphaOp = 4 };
enum TextureOp : uint32_t { kOpDisable = 1, kOpSelectArg1 = 2, kOpModulate = 4 };

enum class Transform { kWorld, kView, kProjection };

enum ClearFlags : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4 };

enum class Primitive { kPointList = 1, kTriangleList = 4 };

constexpr int kTextureStages = 4;

// One element of a vertex declaration, laid out as Direct3D's (8 bytes).
struct VertexElement {
  uint16_t stream;
  uint16_t offset;
  uint8_t type;
  uint8_t method;
  uint8_t usage;
  uint8_t usage_index;

  bool operator==(const VertexElement&) const = default;
};
enum DeclType : uint8_t { kFloat1 = 0, kFloat2 = 1, kFloat3 = 2, kFloat4 = 3, kColor = 4, kUnused = 17 };
enum DeclUsage : uint8_t {
  kUsagePosition = 0,
  kUsageNormal = 3,
  kUsagePSize = 4,
  kUsageTexCoord = 5,
  kUsageTangent = 6,
  kUsageBinormal = 7,
  kUsageColor = 10,
};
constexpr VertexElement kDeclEnd = {0xFF, 0, kUnused, 0, 0, 0};
// Bytes of one element of |type| (0 for unknown types).
int DeclTypeSize(uint8_t type);
// Vertex size of a declaration ending with kDeclEnd: the end of its furthest stream-0 element.
int DeclVertexSize(const VertexElement* elements);

struct Material {
  glm::vec4 diffuse{1.0f};
  glm::vec4 ambient{0.0f};
  glm::vec4 specular{0.0f};
  glm::vec4 emissive{0.0f};
  float power = 0.0f;
};

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
};

// What the device reports about itself.
struct Caps {
  std::string renderer;  // the adapter's name
  std::string version;   // the driver's version text
  int vertex_shader_major = 0, vertex_shader_minor = 0;
  int pixel_shader_major = 0, pixel_shader_minor = 0;
};

// Back-buffer settings for creation and Reset.
struct PresentParams {
  bool windowed = true;
  int width = 0;  // 0: the window's size
  int height = 0;
  bool vsync = false;
  int bits = 32;  // full screen colour depth: 32, or 16 for anything else
};

enum class DeviceState { kOk, kLost, kNotReset };

struct DisplayMode {
  int width = 0, height = 0;
  int refresh_rate = 0;
  int bits = 0;  // bits per pixel of the mode's format
};

class Texture {
 public:
  virtual ~Texture() = default;
  // Replaces one mip level of one face (0 for 2D textures) with |image| of that level's size.
  virtual void Upload(int face, int level, const image::Image& image) = 0;

  bool cube() const { return cube_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int levels() const { return levels_; }

 protected:
  Texture(bool cube, int width, int height, int levels)
      : cube_(cube), width_(width), height_(height), levels_(levels) {}

 private:
  bool cube_;
  int width_, height_, levels_;
};

// A vertex or index buffer. Lock returns memory for the whole buffer; with |discard| its old
// contents are undefined. Unlock hands the bytes to the device.
class Buffer {
 public:
  virtual ~Buffer() = default;
  virtual void* Lock(bool discard) = 0;
  virtual void Unlock() = 0;
  size_t size() const { return size_; }

 protected:
  explicit Buffer(size_t size) : size_(size) {}

 private:
  size_t size_;
};

class VertexDeclaration {
 public:
  virtual ~VertexDeclaration() = default;
  const std::vector<VertexElement>& elements() const { return elements_; }  // without the end marker

 protected:
  explicit VertexDeclaration(const VertexElement* elements);

 private:
  std::vector<VertexElement> elements_;
};

enum class ShaderKind { kVertex, kPixel };

// A GLSL shader. Its uniforms (outside samplers and the device's own `cubrix_` names) take
// float4 registers in declaration order: a mat4 four (uploaded as four rows), anything else
// one, arrays one element after the other; declarations in comments do not count. Samplers
// named stage0..stage3 read those stages.
class Shader {
 public:
  virtual ~Shader() = default;
  // The first register of the uniform |name|, or -1 when the shader has none of that name.
  int GetRegister(const char* name) const;
  ShaderKind kind() const { return kind_; }

  struct Uniform {
    std::string name;
    std::string type;
    int reg = 0;
    int count = 1;  // array length
  };
  const std::vector<Uniform>& uniforms() const { return uniforms_; }

 protected:
  Shader(ShaderKind kind, std::vector<Uniform> uniforms) : kind_(kind), uniforms_(std::move(uniforms)) {}

 private:
  ShaderKind kind_;
  std::vector<Uniform> uniforms_;
};

// The registers of the uniforms |source| declares, for a shader of |kind|. False with |error|
// set when a declaration is not "uniform TYPE NAME;" or "uniform TYPE NAME[COUNT];" with a
// count of at least 1, or when the uniforms need more registers than the stage has: constants
// are uploaded from the stage's registers, so such a shader cannot be drawn.
bool PlaceUniforms(ShaderKind kind, const std::string& source, std::vector<Shader::Uniform>& uniforms,
                   std::string& error);

class Device {
 public:
  virtual ~Device() = default;

  const Caps& caps() const { return caps_; }
  // Reports shader versions no higher than |major|.|minor| (a setting uses it to exercise the
  // drawing paths of weaker cards).
  void LimitShaderVersion(int major, int minor);
  // Size of the back buffer in pixels. A windowed OpenGL back buffer is the window's drawable:
  // it takes the window's size at Reset and again at each BeginScene, so a frame started after
  // the player resized the window fills the window (with the viewport over all of it).
  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  // Shows the back buffer; false when the device has been lost.
  virtual bool Present() = 0;
  virtual DeviceState TestCooperativeLevel() = 0;
  // The modes of the display the device draws on, as the system lists them.
  virtual std::vector<DisplayMode> DisplayModes() const = 0;
  // Applies new present parameters; device objects stay valid on OpenGL.
  virtual bool Reset(const PresentParams& params) = 0;
  virtual void SetViewport(const Viewport& viewport) = 0;
  // Keeps drawing and clearing inside |area| (rows counted from the top, as the viewport's);
  // null lets them reach the whole back buffer again.
  virtual void SetScissor(const Viewport* area) = 0;

  virtual void SetRenderState(RenderState state, uint32_t value) = 0;
  virtual uint32_t GetRenderState(RenderState state) const = 0;
  virtual void SetSamplerState(int stage, SamplerState state, uint32_t value) = 0;
  virtual uint32_t GetSamplerState(int stage, SamplerState state) const = 0;
  virtual void SetTextureStageState(int stage, TextureStageState state, uint32_t value) = 0;
  virtual void SetTransform(Transform which, const glm::mat4& matrix) = 0;
  virtual void SetMaterial(const Material& material) = 0;

  virtual std::unique_ptr<Texture> CreateTexture(int width, int height, int levels) = 0;
  virtual std::unique_ptr<Texture> CreateCubeTexture(int edge, int levels) = 0;
  virtual std::unique_ptr<Buffer> CreateVertexBuffer(size_t bytes, bool dynamic) = 0;
  // 16-bit indices when |wide| is false, else 32-bit.
  virtual std::unique_ptr<Buffer> CreateIndexBuffer(size_t bytes, bool wide, bool dynamic) = 0;
  // |elements| ends with kDeclEnd. Null when an element cannot be mapped.
  virtual std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements) = 0;
  // Null with |error| set (the compiler's text) when the source does not compile.
  virtual std::unique_ptr<Shader> CreateShader(ShaderKind kind, const std::string& source, std::string& error) = 0;

  virtual void SetTexture(int stage, Texture* texture) = 0;
  virtual void SetVertexDeclaration(VertexDeclaration* declaration) = 0;
  virtual void SetStreamSource(int stream, Buffer* buffer, uint32_t offset, uint32_t stride) = 0;
  virtual void SetIndices(Buffer* buffer) = 0;
  // Null selects the device's built-in shading: world x view x projection, stage 0 texture
  // modulated by the vertex colour (white without one), alpha test.
  virtual void SetVertexShader(Shader* shader) = 0;
  virtual void SetPixelShader(Shader* shader) = 0;
  virtual void SetVertexShaderConstantF(int reg, const float* data, int count) = 0;
  virtual void SetPixelShaderConstantF(int reg, const float* data, int count) = 0;

  virtual void DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t primitive_count) = 0;
  virtual void DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t start_index,
                                    uint32_t primitive_count) = 0;

  // The back buffer as drawn so far, rows top first. False when it cannot be read.
  virtual bool ReadBackBuffer(image::Image& out) = 0;
  // Copies |count| rows of the back buffer from row |top| down into the same rows of |to|, a 2D
  // texture as wide as the back buffer, on the device's side: unlike reading them back, the
  // copy waits for nothing. False when it cannot be done.
  virtual bool CopyBackBufferRows(int top, int count, Texture& to) = 0;

  // What is bound now, so that a helper drawing in between can put it back.
  struct Bindings {
    VertexDeclaration* declaration = nullptr;
    Shader* vertex_shader = nullptr;
    Shader* pixel_shader = nullptr;
    Texture* texture0 = nullptr;
    Buffer* stream0 = nullptr;
    uint32_t stream0_offset = 0, stream0_stride = 0;
  };
  const Bindings& bindings() const { return bindings_; }

 protected:
  Caps caps_;
  Bindings bindings_;  // kept up to date by the implementations
};

// Device creation. The OpenGL device draws into |window|, which must have been created after
// PrepareWindowAttributes(); with a null window the device makes a hidden window of its own of
// the size |params| give (tests, tools). Null with |error| set when no OpenGL 3.3 core context
// is available.
void PrepareWindowAttributes();
std::unique_ptr<Device> CreateGlDevice(Window* window, const PresentParams& params, std::string& error);
// The primary display's modes as the system lists them, and its desktop mode when the list
// lacks it, before any device exists (the setup dialog lists them). False with |error| set when the video system cannot
// be brought up.
bool QueryDisplayModes(std::vector<DisplayMode>& modes, std::string& error);

// Number of float4 registers each shader stage has.
constexpr int kVertexRegisters = 256;
constexpr int kPixelRegisters = 32;

// Index count of |primitive_count| primitives.
inline uint32_t VertexCount(Primitive type, uint32_t primitive_count) {
  return type == Primitive::kTriangleList ? primitive_count * 3 : primitive_count;
}

}  // namespace platform::gfx
