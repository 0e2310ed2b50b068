/*
 * Shared helpers for the graphics devices: default render-state values, capping of reported shader
 * versions, vertex-declaration sizes, and placement of a shader's uniforms into constant
 * registers. PlaceUniforms blanks out comments, finds each `uniform` keyword, parses the
 * declaration up to the next ';', and hands out consecutive registers in declaration order.
 * Shader::GetRegister later finds those placements by name. Vertex declarations are arrays that
 * end with an element whose stream is 0xFF, and every loop here relies on that terminator.
 */
#include <algorithm>
#include <charconv>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/gfx.h"

namespace platform::gfx {

// GlDevice::State falls back on this for any state never set, so these values act as the initial
// render state.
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

// Only lowers, never raises, comparing major then minor. With 3.0 reported, a limit of 2.0 gives
// 2.0, while a limit of 3.1 leaves 3.0.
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

// Returns 0 for an unknown type, which CreateVertexDeclaration treats as a reason to refuse the
// declaration.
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

// Takes the furthest end of any stream-0 element, so elements on other streams do not count. For
// example, float3 at offset 0 and float2 at offset 12 give max(12, 20) = 20 bytes.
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

namespace {

// |text| with its comments blanked out, line breaks kept: what is commented out declares nothing.
std::string WithoutComments(std::string text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = 0;
    if (text.compare(at, 2, "//") == 0) {
      // find gives npos when no newline follows, and min clamps that to the end. The newline
      // itself stays.
      end = std::min(text.find('\n', at), text.size());
    } else if (text.compare(at, 2, "/*") == 0) {
      const size_t close = text.find("*/", at + 2);
      // A block comment with no closing marker blanks everything to the end of the text.
      end = close == std::string::npos ? text.size() : close + 2;
    } else {
      ++at;
      continue;
    }
    for (; at < end; ++at)
      if (text[at] != '\n') text[at] = ' ';
  }
  return text;
}

}  // namespace

bool PlaceUniforms(ShaderKind kind, const std::string& source, std::vector<Shader::Uniform>& uniforms,
                   std::string& error) {
  // The word boundaries keep identifiers such as "uniforms" from matching.
  static const std::regex kKeyword(R"(\buniform\b)");
  // Must match the whole text up to ';': a type, a name, an optional [N], then only whitespace. An
  // initializer therefore makes the declaration malformed.
  static const std::regex kDeclaration(R"(uniform\s+(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*)");
  const bool vertex = kind == ShaderKind::kVertex;
  const int registers = vertex ? kVertexRegisters : kPixelRegisters;
  const std::string text = WithoutComments(source);
  std::vector<Shader::Uniform> placed;
  int reg = 0;
  for (std::sregex_iterator it(text.begin(), text.end(), kKeyword), end; it != end; ++it) {
    const size_t start = static_cast<size_t>(it->position());
    // A declaration with no ';' after it is malformed.
    const size_t stop = text.find(';', start);
    const std::string declaration = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    std::smatch match;
    int count = 1;
    bool well_formed = stop != std::string::npos && std::regex_match(declaration, match, kDeclaration);
    if (well_formed && match[3].matched) {
      const std::string digits = match[3];
      // from_chars fails on a count too large for int. A count of 0 is also rejected, so every
      // placed uniform takes at least one register.
      const auto [rest, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
      well_formed = ec == std::errc() && count >= 1;
    }
    if (!well_formed) {
      // Only the declaration's first line goes into the message.
      error = "bad uniform declaration: (" + declaration.substr(0, declaration.find('\n')) + ")";
      return false;
    }
    const std::string type = match[1], name = match[2];
    // Samplers take no registers. Names with this prefix are the device's own uniforms, which
    // FindProgram looks up by name instead.
    if (type.rfind("sampler", 0) == 0 || name.rfind("cubrix_", 0) == 0) continue;
    const int size = type == "mat4" ? 4 : 1;
    // Dividing the free registers by the size avoids overflowing count * size. With 8 registers
    // free and a mat4, at most 2 fit.
    if (count > (registers - reg) / size) {
      error = "uniform (" + name + ") needs " + std::to_string(static_cast<int64_t>(count) * size) +
              " registers from " + std::to_string(reg) + ", past the " + (vertex ? "vertex" : "pixel") + " stage's " +
              std::to_string(registers);
      return false;
    }
    placed.push_back({name, type, reg, count});
    reg += count * size;
  }
  // The caller's vector changes only on success.
  uniforms = std::move(placed);
  return true;
}

// Returns -1 for any name not placed, which includes samplers and reserved-prefix names.
int Shader::GetRegister(const char* name) const {
  for (const Uniform& uniform : uniforms_)
    if (uniform.name == name) return uniform.reg;
  return -1;
}

}  // namespace platform::gfx
