#pragma once
// OGLVertexBuffer and OGLIndexBuffer: vertex and index buffers held in GL
// buffer objects. The vertex buffer points the fixed-function vertex arrays at
// its interleaved attributes when the renderer applies it to a slot.

#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/VertexBuffer.h"

namespace Vesk {

class OGLVertexBuffer final : public VertexBuffer {
 public:
  /// Generates the buffer name at once (a GL context must be current).
  OGLVertexBuffer(uint32_t vertexDecl, uint32_t usage);
  /// Clears the slots that hold it, then deletes the buffer name.
  ~OGLVertexBuffer() override;

  /// Replaces the data; the buffer name stays the same. Data that fits the storage
  /// of an earlier load is written into it, so a buffer refilled every frame
  /// allocates only when it grows.
  void load(uint64_t count, const void* data) override;
  /// Drops the data and its storage; the name stays valid for the next load.
  void release() override;
  const void* getData() const override { return nullptr; }
  /// Vertex, texture-coordinate, normal, colour and bone arrays at this buffer's offsets.
  /// An unloaded buffer stops the program.
  void setPointers() override;

  uint32_t getBufferId() const { return m_bufferId; }
  bool isLoaded() const { return m_loaded != 0; }

 private:
  uint32_t glUsage() const;

  uint32_t m_bufferId = 0;
  uint64_t m_storageBytes = 0;
  uint8_t m_loaded = 0;
};

class OGLIndexBuffer final : public IndexBuffer {
 public:
  OGLIndexBuffer(int primitiveType, uint64_t usage) : IndexBuffer(primitiveType, usage) {}
  ~OGLIndexBuffer() override;

  /// Releases a loaded buffer, then uploads into a new buffer name.
  void load(uint64_t count, const uint16_t* data) override;
  /// Deletes the buffer name and leaves no element-array buffer bound.
  void release() override;
  uint32_t getBufferId() const override { return m_bufferId; }
  const uint16_t* getData() const override { return nullptr; }
  bool isLoaded() const { return m_loaded != 0; }

 private:
  uint32_t m_bufferId = 0;
  uint8_t m_loaded = 0;
};

}  // namespace Vesk
