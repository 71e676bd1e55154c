#pragma once
// OGLES2VertexBuffer: a vertex buffer in a GL buffer object whose attributes go
// to the applied program's generic vertex attributes. All calls go through the
// ES 2.0 table.

#include "framework/graphics/VertexBuffer.h"

namespace Vesk {

class OGLES2VertexBuffer final : public VertexBuffer {
 public:
  /// Generates the buffer name at once (an ES 2.0 context must be current).
  OGLES2VertexBuffer(uint32_t vertexDecl, uint32_t usage);
  /// Clears the slots that hold it, then deletes the buffer name.
  ~OGLES2VertexBuffer() override;

  void load(uint64_t count, const void* data) override;
  void release() override;
  const void* getData() const override { return nullptr; }
  /// Binds the buffer; with an applied program points its attributes at this
  /// buffer's offsets and unbinds the buffer again. Without one the buffer stays bound.
  void setPointers() override;

  uint32_t getBufferId() const { return m_bufferId; }

 private:
  uint32_t m_bufferId = 0;
};

}  // namespace Vesk
