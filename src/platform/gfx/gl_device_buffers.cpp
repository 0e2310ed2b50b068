/*
 * OpenGL backing for buffers, vertex declarations, vertex input and draw calls. Binding calls only
 * record what is set and mark the vertex attributes dirty. At draw time, Prepare binds the program
 * and textures, then BindAttributes re-specifies every attribute pointer from the declaration and
 * the stream bindings. Buffers upload their in-memory copy on Unlock. A buffer's destructor calls
 * ForgetBuffer so that the device drops its cached pointers before the GL name is deleted.
 */
#include <algorithm>
#include <cstring>

#include "platform/gfx/gl_device_local.h"

namespace platform::gfx {

// These locations match the built-in vertex shader's layout (0 position, 2 texcoord0, 8 colour)
// and stay within 0 to 10, below kAttributeCount. For example, texcoord index 3 gives location 5,
// while index 4 gives -1.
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

namespace {

// Any primitive type other than a point list is drawn as a triangle list.
GLenum PrimitiveMode(Primitive type) {
  return type == Primitive::kPointList ? GL_POINTS : GL_TRIANGLES;
}

}  // namespace

// Binding to GL_COPY_WRITE_BUFFER leaves GL_ARRAY_BUFFER and the vertex array's element binding
// alone, and bound_indices_ caches that element binding.
GlBuffer::GlBuffer(GlDevice* device, size_t size, bool dynamic)
    : Buffer(size), device_(device), shadow_(size), usage_(dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW) {
  glGenBuffers(1, &id_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), nullptr, usage_);
}

// Forgetting comes first, so no stream or index slot keeps pointing at a deleted buffer.
GlBuffer::~GlBuffer() {
  device_->ForgetBuffer(this);
  glDeleteBuffers(1, &id_);
}

// The whole buffer is uploaded on every unlock, however little of it was written.
void GlBuffer::Unlock() {
  glBindBuffer(GL_COPY_WRITE_BUFFER, id_);
  if (discard_)
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size()), shadow_.data(), usage_);
  else
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(size()), shadow_.data());
}

std::unique_ptr<Buffer> GlDevice::CreateVertexBuffer(size_t bytes, bool dynamic) {
  return std::make_unique<GlBuffer>(this, bytes, dynamic);
}

std::unique_ptr<Buffer> GlDevice::CreateIndexBuffer(size_t bytes, bool wide, bool dynamic) {
  auto buffer = std::make_unique<GlBuffer>(this, bytes, dynamic);
  buffer->wide = wide;
  return buffer;
}

// Rejects the whole declaration if any element has a usage with no attribute location or a type of
// unknown size.
std::unique_ptr<VertexDeclaration> GlDevice::CreateVertexDeclaration(const VertexElement* elements) {
  for (const VertexElement* e = elements; e->stream != 0xFF; ++e)
    if (AttributeLocation(e->usage, e->usage_index) < 0 || DeclTypeSize(e->type) == 0) return nullptr;
  return std::make_unique<GlDeclaration>(elements);
}

void GlDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
  // Setting the same declaration again keeps the attributes clean.
  if (declaration_ == declaration) return;
  declaration_ = static_cast<GlDeclaration*>(declaration);
  bindings_.declaration = declaration;
  attributes_dirty_ = true;
}

void GlDevice::SetStreamSource(int stream, Buffer* buffer, uint32_t offset, uint32_t stride) {
  // An out-of-range stream is ignored. bindings_ records stream 0 even when the binding has not
  // changed.
  if (stream < 0 || stream >= kStreams) return;
  if (stream == 0) {
    bindings_.stream0 = buffer;
    bindings_.stream0_offset = offset;
    bindings_.stream0_stride = stride;
  }
  Stream next{static_cast<GlBuffer*>(buffer), offset, stride};
  // An identical binding leaves the attributes clean, so the next draw does not re-specify them.
  if (std::memcmp(&streams_[stream], &next, sizeof(next)) == 0) return;
  streams_[stream] = next;
  attributes_dirty_ = true;
}

void GlDevice::ForgetBuffer(const GlBuffer* buffer) {
  for (int stream = 0; stream < kStreams; ++stream)
    if (streams_[stream].buffer == buffer) SetStreamSource(stream, nullptr, 0, 0);
  if (indices_ == buffer) indices_ = nullptr;
  if (bound_indices_ == buffer) bound_indices_ = nullptr;
  attributes_dirty_ = true;
}

bool GlDevice::BindAttributes() {
  if (!attributes_dirty_) return true;
  // Without a declaration there is nothing to bind, so the draw is skipped.
  if (!declaration_) return false;
  uint32_t enabled = 0;
  for (const VertexElement& e : declaration_->elements()) {
    // An element stream past the last one is clamped to it, so stream 5 reads stream 1. An element
    // on a stream with no buffer stays disabled.
    const Stream& stream = streams_[std::min<int>(e.stream, kStreams - 1)];
    if (!stream.buffer) continue;
    const auto location = static_cast<GLuint>(AttributeLocation(e.usage, e.usage_index));
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer->id());
    const auto offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(stream.offset + e.offset));
    // A colour is four bytes stored B, G, R, A, read as normalized bytes. A float type has size /
    // 4 components, so float3 gives 3.
    if (e.type == kColor)
      glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stream.stride), offset);
    else
      glVertexAttribPointer(location, DeclTypeSize(e.type) / 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stream.stride),
                            offset);
    enabled |= 1u << location;
  }
  // Only locations whose state changed are toggled. A disabled location reads its generic value,
  // which Start sets to white for the colour location.
  for (int location = 0; location < kAttributeCount; ++location) {
    const uint32_t bit = 1u << location;
    if ((enabled & bit) && !(enabled_attributes_ & bit)) glEnableVertexAttribArray(location);
    if (!(enabled & bit) && (enabled_attributes_ & bit)) glDisableVertexAttribArray(location);
  }
  enabled_attributes_ = enabled;
  attributes_dirty_ = false;
  return true;
}

// A false result from the program step or the attribute step makes the caller skip the draw.
bool GlDevice::Prepare() {
  if (!UseProgram()) return false;
  BindTextures();
  return BindAttributes();
}

void GlDevice::DrawPrimitive(Primitive type, uint32_t start_vertex, uint32_t primitive_count) {
  if (!Prepare()) return;
  glDrawArrays(PrimitiveMode(type), static_cast<GLint>(start_vertex),
               static_cast<GLsizei>(VertexCount(type, primitive_count)));
}

void GlDevice::DrawIndexedPrimitive(Primitive type, int32_t base_vertex, uint32_t start_index,
                                    uint32_t primitive_count) {
  // With no index buffer set, nothing is drawn.
  if (!indices_ || !Prepare()) return;
  if (bound_indices_ != indices_) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->id());
    bound_indices_ = indices_;
  }
  // The byte offset is start_index times the index size. For example, index 6 with 16-bit indices
  // starts at byte 12, and base_vertex is added to each index.
  const size_t index_size = indices_->wide ? 4 : 2;
  glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(VertexCount(type, primitive_count)),
                           indices_->wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(start_index * index_size), base_vertex);
}

}  // namespace platform::gfx
