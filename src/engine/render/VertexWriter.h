#pragma once
// VertexWriter: a CPU array into which a producer (patch tessellation) writes
// the vertices of one frame of a mesh; flush swaps the mesh's buffers and
// uploads the array into the one that becomes current.
//
// Every write is checked: a producer asks for room first (hasRoomFor) and a
// patch that does not fit is refused instead of running past the array.

#include <cstdint>
#include <memory>

namespace ORV {

class DynamicMesh;

class VertexWriter final {
 public:
  /// Vertices the engine's writers are made for.
  static constexpr std::uint32_t kDefaultCapacity = 2048;

  /// capacity vertices of format 7 (24 bytes, cleared but for the colour), 0x3e00 (36 bytes)
  /// or, for any other code, 0x4005 (20 bytes).
  VertexWriter(std::uint32_t format, std::uint32_t capacity);
  ~VertexWriter() = default;
  VertexWriter(const VertexWriter&) = delete;
  VertexWriter& operator=(const VertexWriter&) = delete;

  /// Starts a frame of mesh in format (the array is not reallocated): count 0, the mesh's first
  /// element gets no texture and an empty range.
  void begin(DynamicMesh* mesh, std::uint32_t format);
  /// Toggles the mesh's current buffer and uploads the written vertices into it.
  void flush();

  /// Bytes per vertex of a format code.
  static std::uint32_t strideOf(std::uint32_t format);
  std::uint32_t getStride() const { return strideOf(m_format); }
  /// True when n more vertices of the current format fit in the array.
  bool hasRoomFor(std::uint32_t n) const;
  /// The next free vertex (call hasRoomFor first).
  std::uint8_t* cursor() { return m_vertices.get() + std::size_t(m_count) * getStride(); }
  void advance(std::uint32_t n) { m_count += n; }

  DynamicMesh* getMesh() const { return m_mesh; }
  std::uint32_t getCount() const { return m_count; }
  std::uint32_t getCapacity() const { return m_capacity; }
  std::uint32_t getFormat() const { return m_format; }
  const std::uint8_t* getVertices() const { return m_vertices.get(); }

 private:
  DynamicMesh* m_mesh = nullptr;
  std::unique_ptr<std::uint8_t[]> m_vertices;
  std::uint32_t m_count = 0;
  std::uint32_t m_capacity = 0;
  /// Bytes of the array.
  std::uint32_t m_bytes = 0;
  std::uint32_t m_format = 0;
};

}  // namespace ORV
