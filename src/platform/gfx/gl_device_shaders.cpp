/*
 * Compiles the game's shaders behind a prelude, builds the built-in shading that replaces the
 * fixed-function pipeline, links vertex and pixel pairs into cached programs, and uploads their
 * constants. CreateShader places uniforms with PlaceUniforms before compiling. At draw time,
 * UseProgram asks FindProgram for the program of the shaders now set, falling back on the built-in
 * ones. FindProgram links each pair once and caches it, failures included. UploadConstants then
 * sends only the register arrays whose version counters moved since that program last saw them.
 * ForgetShader deletes every program built on a shader that is going away.
 */
#include <cassert>
#include <cstring>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/gl_device_local.h"

namespace platform::gfx {

namespace {

// The clip helper maps depth from 0..w to OpenGL's -w..w as z' = 2z - w, so z = 0 becomes -w and z
// = w stays w. The #line directive makes compile errors count lines from the caller's source.
constexpr const char* kVertexPrelude =
    "#version 330 core\n"
    "vec4 CubrixClip(vec4 p) { return vec4(p.x, p.y, 2.0 * p.z - p.w, p.w); }\n"
    "#line 1\n";
// UploadConstants sets the reference to -1 when alpha testing is off, so no alpha of 0 or more is
// discarded. A reference of 128 becomes 0.502, so an alpha of 0.5 is discarded.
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
out vec3 v_dir;
out vec4 v_color;
void main() {
  gl_Position = CubrixClip(cubrix_projection * cubrix_view * cubrix_world * vec4(in_position, 1.0));
  v_tex = in_texcoord0;
  v_dir = vec3(0.0, 0.0, 1.0);
  v_color = in_color0;
}
)";
// Its pixel half comes in one variant per use of the stage-0 texture (TEXTURE_MODE 0: none,
// 1: the texel alone, 2: texel times colour) and per point-sprite state, chosen at draw time:
// llvmpipe would otherwise pay for branches on uniforms in every pixel. A cube texture on stage
// 0 (an environment map under a vertex shader of the game's own) is read along v_dir, the
// direction that shader hands over; it has a variant of its own for modes 1 and 2.
constexpr const char* kFixedPixel = R"(
in vec2 v_tex;
in vec4 v_color;
#if CUBE
in vec3 v_dir;
uniform samplerCube stage0;
#else
uniform sampler2D stage0;
#endif
out vec4 frag_color;
void main() {
#if CUBE
  vec3 tex = v_dir;
#elif POINT_SPRITE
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

// Returns 0 on failure, with the info log, cut to 2048 bytes, in error.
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

}  // namespace

// Forgetting comes first, so programs linked from this shader are deleted and no binding keeps
// pointing at it.
GlShader::~GlShader() {
  device_->ForgetShader(this);
  glDeleteShader(id_);
}

std::unique_ptr<Shader> GlDevice::CreateShader(ShaderKind kind, const std::string& source, std::string& error) {
  std::vector<Shader::Uniform> uniforms;
  // PlaceUniforms reads the source without the prelude, so the prelude's own uniform is never
  // placed.
  if (!PlaceUniforms(kind, source, uniforms, error)) return nullptr;
  const bool vertex = kind == ShaderKind::kVertex;
  const GLuint id = CompileShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER,
                                  std::string(vertex ? kVertexPrelude : kPixelPrelude) + source, error);
  if (!id) return nullptr;
  return std::make_unique<GlShader>(this, kind, std::move(uniforms), id);
}

bool GlDevice::CreateFixedShaders(std::string& error) {
  fixed_vertex_ = CreateShader(ShaderKind::kVertex, kFixedVertex, error);
  if (!fixed_vertex_) return false;
  // Variants 0 to 5 use mode = variant / 2 with point sprite = variant % 2, so 3 gives mode 1 with
  // sprites. Variants 6 and 7 are cube modes 1 and 2. Building stops at the first variant that
  // fails.
  for (int variant = 0; variant < kFixedPixelVariants; ++variant) {
    const bool cube = variant >= kFixedPixelCubeVariant;
    const int mode = cube ? variant - kFixedPixelCubeVariant + 1 : variant / 2;
    const std::string defines = "#define TEXTURE_MODE " + std::to_string(mode) + "\n#define POINT_SPRITE " +
                                std::to_string(cube ? 0 : variant % 2) + "\n#define CUBE " + (cube ? "1" : "0") + "\n";
    fixed_pixels_[variant] = CreateShader(ShaderKind::kPixel, defines + kFixedPixel, error);
    if (!fixed_pixels_[variant]) return false;
  }
  return true;
}

void GlDevice::SetVertexShader(Shader* shader) {
  // Only recorded here. The program is chosen at the next draw.
  vertex_shader_ = static_cast<GlShader*>(shader);
  bindings_.vertex_shader = shader;
}

void GlDevice::SetPixelShader(Shader* shader) {
  pixel_shader_ = static_cast<GlShader*>(shader);
  bindings_.pixel_shader = shader;
}

void GlDevice::SetVertexShaderConstantF(int reg, const float* data, int count) {
  // data must hold 4 * count floats. The version bump makes each program resend its vertex
  // constants at its next draw.
  if (reg < 0 || count <= 0 || reg + count > kVertexRegisters) return;
  std::memcpy(&vertex_constants_[reg * 4], data, sizeof(float) * 4 * count);
  ++vertex_version_;
}

void GlDevice::SetPixelShaderConstantF(int reg, const float* data, int count) {
  if (reg < 0 || count <= 0 || reg + count > kPixelRegisters) return;
  std::memcpy(&pixel_constants_[reg * 4], data, sizeof(float) * 4 * count);
  ++pixel_version_;
}

void GlDevice::ForgetShader(const GlShader* shader) {
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.first == shader || it->first.second == shader) {
      // Unbinding keeps current_program_ from pointing into an erased map entry.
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

// Mode 0 is used with no stage-0 texture or a disabled op, mode 1 for select-arg1, and mode 2
// otherwise. A cube texture ignores point sprites, so mode 2 plus sprites gives variant 5, while
// mode 2 on a cube gives 7.
const Shader* GlDevice::FixedPixelShader() const {
  int mode = 2;
  if (!textures_[0] || texture_op_ == kOpDisable)
    mode = 0;
  else if (texture_op_ == kOpSelectArg1)
    mode = 1;
  if (mode > 0 && textures_[0]->cube()) return fixed_pixels_[kFixedPixelCubeVariant + mode - 1].get();
  return fixed_pixels_[mode * 2 + (State(RenderState::kPointSpriteEnable) ? 1 : 0)].get();
}

Program* GlDevice::FindProgram() {
  const GlShader* vs = vertex_shader_ ? vertex_shader_ : static_cast<const GlShader*>(fixed_vertex_.get());
  const GlShader* ps = pixel_shader_ ? pixel_shader_ : static_cast<const GlShader*>(FixedPixelShader());
  const auto key = std::make_pair(vs, ps);
  // A cached failure has id 0 and returns null without linking again.
  if (auto it = programs_.find(key); it != programs_.end()) return it->second.id ? &it->second : nullptr;

  // programs_ is a std::map, so this address stays valid while other entries are added.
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
  // glUniform1i acts on the program in use, so the program must be in use before the samplers are
  // set.
  glUseProgram(id);
  current_program_ = &program;
  for (int stage = 0; stage < kTextureStages; ++stage) {
    const std::string name = "stage" + std::to_string(stage);
    const GLint location = glGetUniformLocation(id, name.c_str());
    // Each sampler named stageN is tied once to texture unit N.
    if (location >= 0) glUniform1i(location, stage);
  }
  for (const GlShader* shader : {vs, ps}) {
    for (const Shader::Uniform& u : shader->uniforms()) {
      const GLint location = glGetUniformLocation(id, u.name.c_str());
      // Only uniforms the linker kept active have a location, so unused ones are skipped.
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
  // A new program starts with versions of ~0, which differ from the counters, so its first use
  // sends everything.
  const bool vertex_changed = p.vertex_version != vertex_version_;
  const bool pixel_changed = p.pixel_version != pixel_version_;
  for (const ProgramUniform& u : p.uniforms) {
    if (!(u.vertex ? vertex_changed : pixel_changed)) continue;
    assert(u.reg + u.count * (u.matrix ? 4 : 1) <= (u.vertex ? kVertexRegisters : kPixelRegisters) &&
           "PlaceUniforms keeps a shader's uniforms inside its stage's registers");
    const float* data = u.vertex ? &vertex_constants_[u.reg * 4] : &pixel_constants_[u.reg * 4];
    if (u.matrix)
      glUniformMatrix4fv(u.location, u.count, GL_TRUE, data);  // registers are the matrix's rows
    else
      glUniform4fv(u.location, u.count, data);
  }
  p.vertex_version = vertex_version_;
  p.pixel_version = pixel_version_;
  // Transforms and the alpha reference are resent only when fixed_version_ differs from what this
  // program last saw.
  if (p.fixed_version == fixed_version_) return;
  p.fixed_version = fixed_version_;
  if (p.world >= 0) glUniformMatrix4fv(p.world, 1, GL_FALSE, glm::value_ptr(transforms_[0]));
  if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(transforms_[1]));
  if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(transforms_[2]));
  if (p.alpha_ref >= 0)
    glUniform1f(p.alpha_ref, State(RenderState::kAlphaTestEnable) ? State(RenderState::kAlphaRef) / 255.0f : -1.0f);
}

bool GlDevice::UseProgram() {
  Program* program = FindProgram();
  if (!program) return false;
  // Switching happens only when the program differs. Constants are checked on every draw, but only
  // changed sets are sent.
  if (current_program_ != program) {
    glUseProgram(program->id);
    current_program_ = program;
  }
  UploadConstants(*program);
  return true;
}

}  // namespace platform::gfx
