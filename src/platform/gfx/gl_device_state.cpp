/*
 * Turns render, sampler, texture-stage and transform settings into OpenGL calls. Render states are
 * cached in states_, so only changed values reach GL; alpha-test and transform changes just bump
 * fixed_version_. A sampler change rewrites every parameter of that stage's GL sampler object from
 * samplers_.
 */
#include <algorithm>

#include "platform/gfx/gl_device_local.h"

namespace platform::gfx {

namespace {

// Unlisted values, kBlendOne among them, give GL_ONE.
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

}  // namespace

void GlDevice::SetRenderState(RenderState state, uint32_t value) {
  // Unchanged values return before any GL call.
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
      // ApplyBlend reads both factors back from states_, so it must follow the write above.
      ApplyBlend();
      break;
    case RenderState::kCullMode:
      if (value == kCullNone) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        // kCullCcw drops counter-clockwise triangles, so clockwise is made the front face for GL's
        // back-face culling.
        glFrontFace(value == kCullCcw ? GL_CW : GL_CCW);
      }
      break;
    case RenderState::kAlphaTestEnable:
    case RenderState::kAlphaRef:
      // Alpha test has no GL switch here; fixed_version_ marks it changed, as SetTransform does.
      ++fixed_version_;
      break;
    default:
      break;  // dithering, lighting, point scaling: the shaders decide
  }
}

void GlDevice::ApplyBlend() {
  glBlendFunc(BlendFactor(State(RenderState::kSrcBlend)), BlendFactor(State(RenderState::kDestBlend)));
}

void GlDevice::SetSamplerState(int stage, SamplerState state, uint32_t value) {
  const int index = static_cast<int>(state);
  // Out-of-range stages, state indices of 8 or more and unchanged values never reach GL.
  if (stage < 0 || stage >= kTextureStages || index >= 8 || samplers_[stage][index] == value) return;
  samplers_[stage][index] = value;
  ApplySampler(stage);
}

uint32_t GlDevice::GetSamplerState(int stage, SamplerState state) const {
  const int index = static_cast<int>(state);
  if (stage < 0 || stage >= kTextureStages || index >= 8) return 0;
  return samplers_[stage][index];
}

void GlDevice::ApplySampler(int stage) {
  const auto& s = samplers_[stage];
  const auto filter = [](uint32_t f) { return f == kFilterPoint || f == kFilterNone ? 0 : 1; };
  const int min = filter(s[static_cast<int>(SamplerState::kMinFilter)]);
  const uint32_t mip = s[static_cast<int>(SamplerState::kMipFilter)];
  static constexpr GLenum kMin[2][3] = {{GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
                                        {GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR}};
  const GLuint id = sampler_ids_[stage];
  // Point and none mean nearest and other filters mean linear. The mip filter, clamped to 2, picks
  // the column: linear with mip 0 gives GL_LINEAR, and with 5 it gives GL_LINEAR_MIPMAP_LINEAR.
  glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(kMin[min][std::min<uint32_t>(mip, 2)]));
  glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER,
                      filter(s[static_cast<int>(SamplerState::kMagFilter)]) ? GL_LINEAR : GL_NEAREST);
  // Only clamp gives GL_CLAMP_TO_EDGE; every other mode repeats.
  const auto wrap = [](uint32_t a) { return a == kAddressClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
  glSamplerParameteri(id, GL_TEXTURE_WRAP_S, wrap(s[static_cast<int>(SamplerState::kAddressU)]));
  glSamplerParameteri(id, GL_TEXTURE_WRAP_T, wrap(s[static_cast<int>(SamplerState::kAddressV)]));
}

void GlDevice::SetTextureStageState(int stage, TextureStageState state, uint32_t value) {
  // Only stage 0's color op is kept; every other stage and state is ignored.
  if (stage == 0 && state == TextureStageState::kColorOp) texture_op_ = value;
}

void GlDevice::SetTransform(Transform which, const glm::mat4& matrix) {
  transforms_[static_cast<int>(which)] = matrix;
  ++fixed_version_;
}

}  // namespace platform::gfx
