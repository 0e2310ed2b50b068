/*
 * Implements RecordingDevice: resources live in memory, and most device calls append a CallLine to
 * calls_. Render and sampler states, transforms, vertex constants and stream-0 bindings are stored
 * so tests can read them back. A creation budget makes every Create* fail once it is spent, and
 * the lost and resettable flags drive BeginScene, Present, TestCooperativeLevel and Reset.
 */
#include "platform/gfx/recording_device.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::gfx {

namespace {

class MemoryTexture final : public Texture {
 public:
  MemoryTexture(bool cube, int width, int height, int levels) : Texture(cube, width, height, levels) {}
  // Uploads are discarded.
  void Upload(int, int, const image::Image&) override {}
};

class MemoryBuffer final : public Buffer {
 public:
  explicit MemoryBuffer(size_t size) : Buffer(size), bytes_(size) {}
  // Every lock returns the same vector storage, so writes persist across locks whatever the flag.
  void* Lock(bool) override { return bytes_.data(); }
  void Unlock() override {}

 private:
  std::vector<uint8_t> bytes_;
};

class MemoryDeclaration final : public VertexDeclaration {
 public:
  explicit MemoryDeclaration(const VertexElement* elements) : VertexDeclaration(elements) {}
};

class MemoryShader final : public Shader {
 public:
  MemoryShader(ShaderKind kind, std::vector<Uniform> uniforms) : Shader(kind, std::move(uniforms)) {}
};

}  // namespace

RecordingDevice::RecordingDevice(int width, int height) : width_(width), height_(height) {
  caps_ = {"recording device", "1.0", 3, 0, 3, 0};
}

// A negative budget never fails and is never decremented, while a positive one counts down: with
// 2, two creations succeed and the third fails.
bool RecordingDevice::Create() {
  if (creation_budget_ == 0) return false;
  if (creation_budget_ > 0) --creation_budget_;
  return true;
}

void RecordingDevice::SetLost(bool lost, bool resettable) {
  lost_ = lost;
  resettable_ = resettable;
}

void RecordingDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
  Record(CallLine("Clear", flags, argb, z, stencil));
}

bool RecordingDevice::BeginScene() {
  Record("BeginScene");
  // The call is recorded even when lost; only the result reports it.
  return !lost_;
}

void RecordingDevice::EndScene() {
  Record("EndScene");
}

bool RecordingDevice::Present() {
  Record("Present");
  return !lost_;
}

// Lost and resettable gives kNotReset; lost alone gives kLost.
DeviceState RecordingDevice::TestCooperativeLevel() {
  if (!lost_) return DeviceState::kOk;
  return resettable_ ? DeviceState::kNotReset : DeviceState::kLost;
}

bool RecordingDevice::Reset(const PresentParams& params) {
  // Recorded before the checks, so failed attempts also show in calls_.
  Record("Reset");
  if (fail_reset_ || (lost_ && !resettable_)) return false;
  ++reset_count_;
  // A size with a non-positive side keeps the current one; success clears lost_ but leaves
  // resettable_ as it was set.
  if (params.width > 0 && params.height > 0) {
    width_ = params.width;
    height_ = params.height;
  }
  lost_ = false;
  return true;
}

void RecordingDevice::SetViewport(const Viewport& v) {
  Record(CallLine("SetViewport", v.x, v.y, v.width, v.height));
}

void RecordingDevice::SetScissor(const Viewport* area) {
  if (area)
    Record(CallLine("SetScissor", area->x, area->y, area->width, area->height));
  else
    Record("SetScissor off");
}

void RecordingDevice::SetRenderState(RenderState state, uint32_t value) {
  // Unlike GlDevice, repeats are stored and recorded each time, so tests see every call.
  render_states_[state] = value;
  Record(CallLine("SetRenderState", state, value));
}

uint32_t RecordingDevice::GetSamplerState(int stage, SamplerState state) const {
  const auto it = sampler_states_.find({stage, state});
  return it == sampler_states_.end() ? 0 : it->second;
}

uint32_t RecordingDevice::GetRenderState(RenderState state) const {
  const auto it = render_states_.find(state);
  // Never-set states fall back to DefaultRenderState.
  return it == render_states_.end() ? DefaultRenderState(state) : it->second;
}

void RecordingDevice::SetSamplerState(int stage, SamplerState state, uint32_t value) {
  Record(CallLine("SetSamplerState", stage, state, value));
  // Keyed by the (stage, state) pair, with no range check on the stage.
  sampler_states_[{stage, state}] = value;
}

void RecordingDevice::SetTextureStageState(int stage, TextureStageState state, uint32_t value) {
  Record(CallLine("SetTextureStageState", stage, state, value));
}

void RecordingDevice::SetTransform(Transform which, const glm::mat4& matrix) {
  transforms_[static_cast<int>(which)] = matrix;
  // The line names only the transform; the matrix is read back through transform().
  Record(CallLine("SetTransform", which));
}

void RecordingDevice::SetMaterial(const Material&) {
  Record("SetMaterial");
}

std::unique_ptr<Texture> RecordingDevice::CreateTexture(int width, int height, int levels) {
  if (!Create()) return nullptr;
  return std::make_unique<MemoryTexture>(false, width, height, levels);
}

std::unique_ptr<Texture> RecordingDevice::CreateCubeTexture(int edge, int levels) {
  if (!Create()) return nullptr;
  return std::make_unique<MemoryTexture>(true, edge, edge, levels);
}

std::unique_ptr<Buffer> RecordingDevice::CreateVertexBuffer(size_t bytes, bool) {
  if (!Create()) return nullptr;
  return std::make_unique<MemoryBuffer>(bytes);
}

std::unique_ptr<Buffer> RecordingDevice::CreateIndexBuffer(size_t bytes, bool, bool) {
  if (!Create()) return nullptr;
  return std::make_unique<MemoryBuffer>(bytes);
}

std::unique_ptr<VertexDeclaration> RecordingDevice::CreateVertexDeclaration(const VertexElement* elements) {
  if (!Create()) return nullptr;
  return std::make_unique<MemoryDeclaration>(elements);
}

std::unique_ptr<Shader> RecordingDevice::CreateShader(ShaderKind kind, const std::string& source, std::string& error) {
  // The budget is spent before the source is parsed, so a shader with bad uniforms still uses one
  // unit.
  if (!Create()) {
    error = "creation disabled";
    return nullptr;
  }
  std::vector<Shader::Uniform> uniforms;
  if (!PlaceUniforms(kind, source, uniforms, error)) return nullptr;
  return std::make_unique<MemoryShader>(kind, std::move(uniforms));
}

void RecordingDevice::SetTexture(int stage, Texture* texture) {
  // As in GlDevice, only stage 0 reaches bindings_, which Sprite saves and restores.
  if (stage == 0) bindings_.texture0 = texture;
  Record(CallLine("SetTexture", stage, texture));
}
void RecordingDevice::SetVertexDeclaration(VertexDeclaration* d) {
  bindings_.declaration = d;
  Record(CallLine("SetVertexDeclaration", d));
}
void RecordingDevice::SetStreamSource(int stream, Buffer* buffer, uint32_t offset, uint32_t stride) {
  // Only stream 0 is tracked in bindings_.
  if (stream == 0) {
    bindings_.stream0 = buffer;
    bindings_.stream0_offset = offset;
    bindings_.stream0_stride = stride;
  }
  Record(CallLine("SetStreamSource", stream, buffer, offset, stride));
}
void RecordingDevice::SetIndices(Buffer* buffer) {
  Record(CallLine("SetIndices", buffer));
}
void RecordingDevice::SetVertexShader(Shader* shader) {
  bindings_.vertex_shader = shader;
  Record(CallLine("SetVertexShader", shader));
}
void RecordingDevice::SetPixelShader(Shader* shader) {
  bindings_.pixel_shader = shader;
  Record(CallLine("SetPixelShader", shader));
}

void RecordingDevice::SetVertexShaderConstantF(int reg, const float* data, int count) {
  // An out-of-range call is dropped whole and not recorded. data holds four floats per register:
  // reg 10 with count 2 copies data[0..3] to register 10 and data[4..7] to register 11.
  if (reg < 0 || reg + count > kVertexRegisters) return;
  for (int i = 0; i < count; ++i)
    vertex_constants_[static_cast<size_t>(reg + i)] =
        glm::vec4(data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]);
  Record(CallLine("SetVertexShaderConstantF", reg, count));
}

void RecordingDevice::SetPixelShaderConstantF(int reg, const float*, int count) {
  // Pixel constants are range-checked and recorded but not kept.
  if (reg < 0 || reg + count > kPixelRegisters) return;
  Record(CallLine("SetPixelShaderConstantF", reg, count));
}

void RecordingDevice::DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t primitive_count) {
  Record(CallLine("DrawPrimitive", type, start_vertex, primitive_count));
}

void RecordingDevice::DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t start_index,
                                           uint32_t primitive_count) {
  Record(CallLine("DrawIndexedPrimitive", type, base_vertex, start_index, primitive_count));
}

bool RecordingDevice::CopyBackBufferRows(int top, int count, Texture&) {
  // Records and reports success without touching the texture.
  Record(CallLine("CopyBackBufferRows", top, count));
  return true;
}

bool RecordingDevice::ReadBackBuffer(image::Image&) {
  // Always fails, with no line recorded.
  return false;
}

}  // namespace platform::gfx
