#pragma once
// IndexBuffer: unsigned 16-bit indices of one primitive type, and the rules
// that turn a count of primitives into a count of vertices or indices.

#include <cstdint>

namespace Vesk {

/// Primitive types of index buffers and drawPrimitives.
struct PrimitiveType {
  static constexpr int kTriangleList = 0;
  static constexpr int kTriangleStrip = 1;
  static constexpr int kLineList = 2;
  static constexpr int kLineStrip = 3;
};

/// Vertices (or indices) that nbPrimitives primitives of the type need: 3n, n + 2, 2n, n + 1;
/// -1 for a type outside 0..3.
int64_t primitiveElementCount(int type, int64_t nbPrimitives);

class IndexBuffer {
 public:
  IndexBuffer(int primitiveType, uint64_t usage) : m_primitiveType(primitiveType), m_usage(usage) {}
  virtual ~IndexBuffer() = default;
  IndexBuffer(const IndexBuffer&) = delete;
  IndexBuffer& operator=(const IndexBuffer&) = delete;

  /// Uploads count 16-bit indices.
  virtual void load(uint64_t count, const uint16_t* data);
  virtual void release();
  virtual uint32_t getBufferId() const = 0;
  virtual const uint16_t* getData() const = 0;

  uint64_t getIndexCount() const { return m_indexCount; }
  int getPrimitiveType() const { return m_primitiveType; }
  uint64_t getUsage() const { return m_usage; }
  /// Primitives the index count makes (remainders dropped); a bad type stops the program.
  int64_t getNbPrimitives() const;

 protected:
  uint64_t m_indexCount = 0;
  int m_primitiveType = 0;
  uint64_t m_usage = 0;
};

}  // namespace Vesk
