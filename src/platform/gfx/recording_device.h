#pragma once

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/gfx/gfx.h"

namespace platform::gfx {

namespace recording {
template <class T>
std::string Argument(const T& value) {
  if constexpr (std::is_pointer_v<T>)
    return value ? "set" : "null";
  else if constexpr (std::is_enum_v<T>)
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  else
    return std::to_string(value);
}
}  // namespace recording

// The line a RecordingDevice records for a call: its name and each argument after a space,
// enumerations as their numbers, objects as "set" or "null", floats as std::to_string writes
// them. Tests build the lines they expect with it from the named constants.
template <class... Args>
std::string CallLine(std::string_view name, const Args&... args) {
  std::string line(name);
  ((line += ' ', line += recording::Argument(args)), ...);
  return line;
}

// A device without OpenGL: it keeps the states it is given, keeps buffer contents in memory and
// writes one line per drawing call, so logic can be tested headless. Tests can make it lost
// and make resource creation fail.
class RecordingDevice final : public Device {
 public:
  explicit RecordingDevice(int width = 1024, int height = 768);

  // One line per call that draws or changes the pipeline ("SetTexture 0", "DrawIndexedPrimitive 4 0 0 12").
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // Lost: Present fails and TestCooperativeLevel answers kLost, or kNotReset when |resettable|.
  void SetLost(bool lost, bool resettable);
  // Lets |count| more buffers, textures, declarations and shaders be created, then fails every
  // further one; -1 (the start) never fails.
  void SetCreationBudget(int count) { creation_budget_ = count; }
  void SetFailReset(bool fail) { fail_reset_ = fail; }
  int reset_count() const { return reset_count_; }
  const glm::mat4& transform(Transform which) const { return transforms_[static_cast<int>(which)]; }
  // The four floats last set in vertex-shader register |reg| (zero until set).
  glm::vec4 vertex_constant(int reg) const { return vertex_constants_[static_cast<size_t>(reg)]; }

  int width() const override { return width_; }
  int height() const override { return height_; }
  void Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
  bool BeginScene() override;
  void EndScene() override;
  bool Present() override;
  DeviceState TestCooperativeLevel() override;
  std::vector<DisplayMode> DisplayModes() const override { return modes_; }
  bool Reset(const PresentParams& params) override;
  void SetViewport(const Viewport& viewport) override;
  void SetScissor(const Viewport* area) override;
  void SetRenderState(RenderState state, uint32_t value) override;
  uint32_t GetRenderState(RenderState state) const override;
  void SetSamplerState(int stage, SamplerState state, uint32_t value) override;
  // 0 for a state never set.
  uint32_t GetSamplerState(int stage, SamplerState state) const override;
  void SetTextureStageState(int stage, TextureStageState state, uint32_t value) override;
  void SetTransform(Transform which, const glm::mat4& matrix) override;
  void SetMaterial(const Material& material) override;
  std::unique_ptr<Texture> CreateTexture(int width, int height, int levels) override;
  std::unique_ptr<Texture> CreateCubeTexture(int edge, int levels) override;
  std::unique_ptr<Buffer> CreateVertexBuffer(size_t bytes, bool dynamic) override;
  std::unique_ptr<Buffer> CreateIndexBuffer(size_t bytes, bool wide, bool dynamic) override;
  std::unique_ptr<VertexDeclaration> CreateVertexDeclaration(const VertexElement* elements) override;
  std::unique_ptr<Shader> CreateShader(ShaderKind kind, const std::string& source, std::string& error) override;
  void SetTexture(int stage, Texture* texture) override;
  void SetVertexDeclaration(VertexDeclaration* declaration) override;
  void SetStreamSource(int stream, Buffer* buffer, uint32_t offset, uint32_t stride) override;
  void SetIndices(Buffer* buffer) override;
  void SetVertexShader(Shader* shader) override;
  void SetPixelShader(Shader* shader) override;
  void SetVertexShaderConstantF(int reg, const float* data, int count) override;
  void SetPixelShaderConstantF(int reg, const float* data, int count) override;
  void DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t primitive_count) override;
  void DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t start_index,
                            uint32_t primitive_count) override;
  bool ReadBackBuffer(image::Image& out) override;
  bool CopyBackBufferRows(int top, int count, Texture& to) override;

 private:
  void Record(std::string line) { calls_.push_back(std::move(line)); }

  int width_, height_;
  std::vector<std::string> calls_;
  std::map<RenderState, uint32_t> render_states_;
  std::map<std::pair<int, SamplerState>, uint32_t> sampler_states_;
  std::vector<glm::vec4> vertex_constants_ = std::vector<glm::vec4>(kVertexRegisters, glm::vec4(0.0f));
  glm::mat4 transforms_[3] = {glm::mat4(1.0f), glm::mat4(1.0f), glm::mat4(1.0f)};
  bool Create();  // spends one unit of the creation budget; false when it is used up

  bool lost_ = false, resettable_ = false, fail_reset_ = false;
  int creation_budget_ = -1;
  std::vector<DisplayMode> modes_ = {{640, 480, 60, 32}, {800, 600, 60, 32}, {1024, 768, 60, 32}};
  int reset_count_ = 0;
};

}  // namespace platform::gfx
