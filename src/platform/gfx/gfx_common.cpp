#include <algorithm>
#include <regex>

#include "platform/gfx/gfx.h"

namespace platform::gfx {

uint32_t DefaultRenderState(RenderState state) {
  switch (state) {
    case RenderState::kZEnable:
    case RenderState::kZWriteEnable:
    case RenderState::kLighting:
      return 1;
    case RenderState::kCullMode:
      return kCullCcw;
    case RenderState::kSrcBlend:
      return kBlendOne;
    case RenderState::kDestBlend:
      return kBlendZero;
    case RenderState::kAlphaFunc:
      return kCmpAlways;
    default:
      return 0;
  }
}

void Device::LimitShaderVersion(int major, int minor) {
  const auto limit = [&](int& have_major, int& have_minor) {
    if (have_major > major || (have_major == major && have_minor > minor)) {
      have_major = major;
      have_minor = minor;
    }
  };
  limit(caps_.vertex_shader_major, caps_.vertex_shader_minor);
  limit(caps_.pixel_shader_major, caps_.pixel_shader_minor);
}

int DeclTypeSize(uint8_t type) {
  switch (type) {
    case kFloat1:
    case kColor:
      return 4;
    case kFloat2:
      return 8;
    case kFloat3:
      return 12;
    case kFloat4:
      return 16;
    default:
      return 0;
  }
}

int DeclVertexSize(const VertexElement* elements) {
  int size = 0;
  for (const VertexElement* e = elements; e->stream != 0xFF; ++e)
    if (e->stream == 0) size = std::max(size, e->offset + DeclTypeSize(e->type));
  return size;
}

VertexDeclaration::VertexDeclaration(const VertexElement* elements) {
  for (const VertexElement* e = elements; e->stream != 0xFF; ++e)
    elements_.push_back(*e);
}

Shader::Shader(ShaderKind kind, const std::string& source) : kind_(kind) {
  static const std::regex kUniform(R"(uniform\s+(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;)");
  int reg = 0;
  for (std::sregex_iterator it(source.begin(), source.end(), kUniform), end; it != end; ++it) {
    const std::string type = (*it)[1], name = (*it)[2];
    if (type.rfind("sampler", 0) == 0 || name.rfind("cubrix_", 0) == 0) continue;
    Uniform uniform{name, type, reg, (*it)[3].matched ? std::stoi((*it)[3]) : 1};
    reg += uniform.count * (type == "mat4" ? 4 : 1);
    uniforms_.push_back(std::move(uniform));
  }
}

int Shader::GetRegister(const char* name) const {
  for (const Uniform& uniform : uniforms_)
    if (uniform.name == name) return uniform.reg;
  return -1;
}

}  // namespace platform::gfx
