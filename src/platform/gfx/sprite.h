#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"

namespace platform::gfx {

struct Rect {
  int left, top, right, bottom;
};

// Screen-space drawing of texture rectangles in back-buffer pixels, origin at the top left,
// like the D3DX sprite: Begin, any number of Draw calls, End. Draws are collected and sent
// in one draw call per run of the same texture and blend factors, so a line of text costs one.
// Begin sets alpha blending with source alpha / inverse source alpha and turns depth test and
// culling off; blend factors set on the device between Begin and a Draw apply to that Draw.
// End puts back the states and bindings Begin found. Begin and End nest: inside an outer pair,
// an inner pair (a DrawText, say) only adds its draws to the outer batches, so a page of text
// drawn between one Begin and End costs one draw call per texture.
class Sprite {
 public:
  // Null with |error| set when the device cannot make the sprite's buffers or shaders.
  static std::unique_ptr<Sprite> Create(Device& device, std::string& error);
  ~Sprite();

  void Begin();
  // Draws |source| of |texture| (the whole surface when null), scaled by |scaling| about its
  // top-left corner, turned by |rotation| radians about |rotation_center| (in scaled pixels),
  // moved by |translation|, tinted by |argb|.
  void Draw(Texture* texture, const Rect* source, glm::vec2 scaling, glm::vec2 rotation_center, float rotation,
            glm::vec2 translation, uint32_t argb);
  void End();
  // Sends the draws collected so far, so that what follows (a read of the back buffer, a draw
  // with other states) sees them; the batch stays open.
  void Flush();

  int draw_calls() const { return draw_calls_; }  // since creation, for tests and benchmarks

 private:
  explicit Sprite(Device& device) : device_(device) {}

  struct Vertex {
    float x, y, u, v;
    uint32_t argb;
  };
  struct SavedState {
    RenderState state;
    uint32_t value;
  };

  Device& device_;
  std::unique_ptr<Buffer> vertices_;
  std::unique_ptr<Buffer> indices_;
  std::unique_ptr<VertexDeclaration> declaration_;
  std::unique_ptr<Shader> vertex_shader_, pixel_shader_;
  std::vector<Vertex> queue_;
  Texture* batch_texture_ = nullptr;
  uint32_t batch_src_ = 0, batch_dest_ = 0;
  std::vector<SavedState> saved_;
  Device::Bindings saved_bindings_;
  int depth_ = 0;  // Begin calls not yet ended
  int draw_calls_ = 0;
};

}  // namespace platform::gfx
