/*
 * Collects one frame of vertices in a fixed byte array and uploads them to a double-buffered mesh.
 * The order is begin, then hasRoomFor, cursor and advance for each piece, then flush. The array is
 * sized once at construction, while begin may change the stride, so room is measured in bytes
 * rather than vertices.
 */
#include "engine/render/VertexWriter.h"

#include <cstring>

#include "engine/render/DynamicMesh.h"
#include "engine/render/GFXAdapter.h"

namespace ORV {

std::uint32_t VertexWriter::strideOf(std::uint32_t format) {
  if (format == VertexFormat::kColorUV) return 24;
  if (format == VertexFormat::kWide) return 36;
  return 20;
}

VertexWriter::VertexWriter(std::uint32_t format, std::uint32_t capacity) : m_capacity(capacity) {
  // Unknown codes become the 20-byte format, matching the fallback in strideOf.
  m_format = (format == VertexFormat::kColorUV || format == VertexFormat::kWide) ? format : VertexFormat::kUV;
  m_bytes = capacity * strideOf(m_format);
  m_vertices = std::make_unique<std::uint8_t[]>(m_bytes);
}

void VertexWriter::begin(DynamicMesh* mesh, std::uint32_t format) {
  m_format = format;
  m_count = 0;
  m_mesh = mesh;
  if (mesh != nullptr && !mesh->elements.empty()) {
    MeshElement& element = mesh->elements.front();
    element.material.texture.reset();
    element.firstVertex = 0;
    element.count = 0;
  }
}

// 2048 vertices made at 20 bytes give 40960 bytes, which hold only 1137 vertices at 36. The 64-bit
// sum keeps a large n from wrapping round and passing the test.
bool VertexWriter::hasRoomFor(std::uint32_t n) const {
  // The array was sized for the construction format; begin may have switched to a wider one.
  const std::uint64_t needed = (std::uint64_t(m_count) + n) * getStride();
  return needed <= m_bytes;
}

void VertexWriter::flush() {
  if (m_mesh == nullptr) return;
  // The index alternates between 0 and 1. It flips before the empty check, so a frame without
  // vertices still swaps buffers but uploads nothing.
  m_mesh->current = 1 - m_mesh->current;
  if (m_count == 0) return;
  GFXVertexBuffer* buffer = m_mesh->vertexBuffers[m_mesh->current];
  GFXAdapter* adapter = GFXAdapter::instance();
  if (buffer == nullptr || adapter == nullptr) return;
  // Never more than the buffer holds.
  const std::uint32_t count = m_count < buffer->vertexCount ? m_count : buffer->vertexCount;
  adapter->uploadVertices(*buffer, m_vertices.get(), count);
}

}  // namespace ORV
