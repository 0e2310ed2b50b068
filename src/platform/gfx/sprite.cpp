/*
 * Batches textured, tinted, rotatable quads into few indexed draws. Begin saves the kTouched
 * render states and the device bindings, then sets alpha blending with no depth test, culling or
 * alpha test. Draw queues four screen-space vertices per quad, Flush uploads and draws the queue
 * with the sprite shaders, and End flushes and restores what Begin saved. Begin and End nest
 * through depth_, and only the outermost pair acts.
 */
#include "platform/gfx/sprite.h"

#include <cmath>
#include <cstring>

namespace platform::gfx {

namespace {

// 2048 quads use 8192 vertices, well inside the 16-bit index range.
constexpr int kMaxQuads = 2048;  // per draw call; 16-bit indices reach 65535 vertices

// Offsets 0, 8 and 16 follow the order Draw fills a Vertex: x, y, u, v, then the packed color.
constexpr VertexElement kSpriteDecl[] = {
    {0, 0, kFloat2, 0, kUsagePosition, 0},
    {0, 8, kFloat2, 0, kUsageTexCoord, 0},
    {0, 16, kColor, 0, kUsageColor, 0},
    kDeclEnd,
};

// screen holds (2/width, -2/height, -1, 1), set by Flush: pixel (0, 0) lands at clip (-1, 1), the
// top left, and (width, height) lands at (1, -1).
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec2 in_position;
layout(location = 2) in vec2 in_texcoord0;
layout(location = 8) in vec4 in_color0;
uniform vec4 unused_registers[255];  // keeps `screen` in the last register, clear of the game's constants
uniform vec4 screen;
out vec2 v_tex;
out vec4 v_color;
void main() {
  gl_Position = vec4(in_position * screen.xy + screen.zw, 0.0, 1.0);
  v_tex = in_texcoord0;
  v_color = in_color0;
}
)";
constexpr const char* kSpritePixel = R"(
in vec2 v_tex;
in vec4 v_color;
uniform sampler2D stage0;
out vec4 frag_color;
void main() { frag_color = texture(stage0, v_tex) * v_color; }
)";

// The states Begin changes and End restores.
constexpr RenderState kTouched[] = {RenderState::kAlphaBlendEnable, RenderState::kSrcBlend,
                                    RenderState::kDestBlend,        RenderState::kZEnable,
                                    RenderState::kCullMode,         RenderState::kAlphaTestEnable};

}  // namespace

std::unique_ptr<Sprite> Sprite::Create(Device& device, std::string& error) {
  std::unique_ptr<Sprite> sprite(new Sprite(device));
  sprite->vertices_ = device.CreateVertexBuffer(sizeof(Vertex) * 4 * kMaxQuads, true);
  sprite->indices_ = device.CreateIndexBuffer(sizeof(uint16_t) * 6 * kMaxQuads, false, false);
  sprite->declaration_ = device.CreateVertexDeclaration(kSpriteDecl);
  sprite->vertex_shader_ = device.CreateShader(ShaderKind::kVertex, kSpriteVertex, error);
  // The pixel shader is tried only after the vertex shader succeeds, so error holds the first
  // failure and a null pixel shader also covers a failed vertex shader.
  if (sprite->vertex_shader_) sprite->pixel_shader_ = device.CreateShader(ShaderKind::kPixel, kSpritePixel, error);
  if (!sprite->vertices_ || !sprite->indices_ || !sprite->declaration_ || !sprite->pixel_shader_) {
    if (error.empty()) error = "couldn't create sprite buffers";
    return nullptr;
  }
  // Corners 0,1,2,2,3,0 make two triangles per quad, with quad 1 giving 4,5,6,6,7,4; they are
  // written once because every batch uses the same pattern.
  auto* index = static_cast<uint16_t*>(sprite->indices_->Lock(true));
  for (int quad = 0; quad < kMaxQuads; ++quad) {
    const auto base = static_cast<uint16_t>(quad * 4);
    const uint16_t corners[6] = {base,
                                 static_cast<uint16_t>(base + 1),
                                 static_cast<uint16_t>(base + 2),
                                 static_cast<uint16_t>(base + 2),
                                 static_cast<uint16_t>(base + 3),
                                 base};
    std::memcpy(index + quad * 6, corners, sizeof(corners));
  }
  sprite->indices_->Unlock();
  sprite->queue_.reserve(4 * kMaxQuads);
  return sprite;
}

Sprite::~Sprite() = default;

void Sprite::Begin() {
  // Only the outermost Begin saves and sets state.
  if (depth_++ > 0) return;
  saved_.clear();
  for (RenderState state : kTouched)
    saved_.push_back({state, device_.GetRenderState(state)});
  saved_bindings_ = device_.bindings();
  device_.SetRenderState(RenderState::kAlphaBlendEnable, 1);
  device_.SetRenderState(RenderState::kSrcBlend, kBlendSrcAlpha);
  device_.SetRenderState(RenderState::kDestBlend, kBlendInvSrcAlpha);
  device_.SetRenderState(RenderState::kZEnable, 0);
  device_.SetRenderState(RenderState::kCullMode, kCullNone);
  device_.SetRenderState(RenderState::kAlphaTestEnable, 0);
}

void Sprite::Draw(Texture* texture, const Rect* source, glm::vec2 scaling, glm::vec2 rotation_center, float rotation,
                  glm::vec2 translation, uint32_t argb) {
  if (depth_ == 0 || !texture) return;
  const uint32_t src = device_.GetRenderState(RenderState::kSrcBlend);
  const uint32_t dest = device_.GetRenderState(RenderState::kDestBlend);
  // A new texture or a blend change between draws ends the batch, since one draw uses one texture
  // and one blend state.
  if (!queue_.empty() && (texture != batch_texture_ || src != batch_src_ || dest != batch_dest_)) Flush();
  // A full queue of 8192 vertices is flushed too.
  if (queue_.size() >= 4 * static_cast<size_t>(kMaxQuads)) Flush();
  batch_texture_ = texture;
  batch_src_ = src;
  batch_dest_ = dest;

  const Rect whole{0, 0, texture->width(), texture->height()};
  const Rect& r = source ? *source : whole;
  const float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
  // Texture coordinates come from the source pixels: columns 64..128 on a 256-wide texture give u
  // from 0.25 to 0.5 and a quad 64 wide before scaling.
  const float u0 = static_cast<float>(r.left) / texture->width(), u1 = static_cast<float>(r.right) / texture->width();
  const float v0 = static_cast<float>(r.top) / texture->height(), v1 = static_cast<float>(r.bottom) / texture->height();
  const float c = std::cos(rotation), s = std::sin(rotation);
  const auto place = [&](float x, float y, float u, float v) {
    // Each corner is scaled, rotated around rotation_center, then moved by translation.
    const glm::vec2 p = glm::vec2(x, y) * scaling - rotation_center;
    // Rotation as Direct3D turns row vectors: x' = x cos - y sin, y' = x sin + y cos.
    queue_.push_back({p.x * c - p.y * s + rotation_center.x + translation.x,
                      p.x * s + p.y * c + rotation_center.y + translation.y, u, v, argb});
  };
  place(0, 0, u0, v0);
  place(w, 0, u1, v0);
  place(w, h, u1, v1);
  place(0, h, u0, v1);
}

void Sprite::Flush() {
  if (queue_.empty()) return;
  std::memcpy(vertices_->Lock(true), queue_.data(), queue_.size() * sizeof(Vertex));
  vertices_->Unlock();
  const float screen[4] = {2.0f / device_.width(), -2.0f / device_.height(), -1.0f, 1.0f};
  device_.SetVertexShader(vertex_shader_.get());
  device_.SetPixelShader(pixel_shader_.get());
  device_.SetVertexShaderConstantF(vertex_shader_->GetRegister("screen"), screen, 1);
  device_.SetVertexDeclaration(declaration_.get());
  device_.SetStreamSource(0, vertices_.get(), 0, sizeof(Vertex));
  device_.SetIndices(indices_.get());
  device_.SetTexture(0, batch_texture_);
  // Two triangles per four vertices: 3 quads give 12 vertices, which draw 6 triangles.
  device_.DrawIndexedPrimitive(Primitive::kTriangleList, 0, 0, static_cast<uint32_t>(queue_.size() / 2));
  ++draw_calls_;
  queue_.clear();
}

void Sprite::End() {
  // An End without a Begin is ignored; inner Ends only count down.
  if (depth_ == 0 || --depth_ > 0) return;
  Flush();
  for (const SavedState& saved : saved_)
    device_.SetRenderState(saved.state, saved.value);
  const Device::Bindings& b = saved_bindings_;
  device_.SetVertexDeclaration(b.declaration);
  device_.SetVertexShader(b.vertex_shader);
  device_.SetPixelShader(b.pixel_shader);
  device_.SetTexture(0, b.texture0);
  // Only stream 0 is restored, since it is the one stream bindings keeps.
  device_.SetStreamSource(0, b.stream0, b.stream0_offset, b.stream0_stride);
}

}  // namespace platform::gfx
