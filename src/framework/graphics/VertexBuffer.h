#pragma once
// VertexBuffer: interleaved vertices described by a declaration of attribute
// bits. The attributes are packed in a fixed order (positions, byte colours,
// texture coordinates, normals, float colours, bone weights then bone values),
// each at the running sum of the sizes before it.

#include <cstdint>

namespace Vesk {

enum VertexDeclarationBits : uint32_t {
  VD_POSITIONS = 0x01,      // x, y, z float
  VD_TEXCOORDS = 0x02,      // u, v float
  VD_NORMALS = 0x04,        // x, y, z float
  VD_COLORS = 0x08,         // r, g, b, a float
  VD_COLORS_4U8 = 0x10,     // r, g, b, a bytes
  VD_BONEWEIGHTS_1 = 0x20,  // 1 weight, then 1 bone value (floats)
  VD_BONEWEIGHTS_2 = 0x40,  // 2 weights, then 2 bone values
  VD_BONEWEIGHTS_3 = 0x80,  // 3 weights, then 3 bone values
};

/// Buffer usage flags (vertex and index buffers).
enum BufferUsage : uint32_t {
  kUsageStatic = 1,
  kUsageDynamic = 2,
  kUsageStream = 4,
};

class VertexBuffer {
 public:
  /// A declaration of 0, two colour kinds or more than one bone-weight bit stops the program.
  VertexBuffer(uint32_t vertexDecl, uint32_t usage);
  virtual ~VertexBuffer() = default;
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;

  /// Uploads count vertices of getVertexSize() bytes each.
  virtual void load(uint64_t count, const void* data);
  /// Drops the vertex data.
  virtual void release();
  /// CPU copy of the vertices, or null when the data lives on the device.
  virtual const void* getData() const = 0;
  /// Points the vertex arrays at this buffer (called when it is applied to a slot).
  virtual void setPointers() = 0;

  bool isFlagSet(uint32_t bit) const { return (m_vertexDecl & bit) != 0; }
  uint64_t getVertexCount() const { return m_vertexCount; }
  uint32_t getVertexSize() const { return m_vertexSize; }
  uint32_t getVertexDecl() const { return m_vertexDecl; }
  uint32_t getUsage() const { return m_usage; }
  uint32_t getPositionsOffset() const { return m_positionsOffset; }
  uint32_t getTexCoordsOffset() const { return m_texCoordsOffset; }
  uint32_t getNormalsOffset() const { return m_normalsOffset; }
  uint32_t getColorsOffset() const { return m_colorsOffset; }
  uint32_t getBoneWeightsOffset() const { return m_boneWeightsOffset; }
  uint32_t getBoneValuesOffset() const { return m_boneValuesOffset; }
  /// 1, 2 or 3 with a bone-weight bit, else 0.
  int getBoneCount() const;
  /// Vertices that carry more than the declared attributes: a stride wider than the packed
  /// layout and the byte offsets of the colour and texture coordinates within it. Call before
  /// the first load; an offset or stride that does not hold its attribute stops the program.
  void setInterleavedLayout(uint32_t vertexSize, uint32_t colorsOffset, uint32_t texCoordsOffset);

 protected:
  uint64_t m_vertexCount = 0;
  uint32_t m_vertexSize = 0;
  uint32_t m_vertexDecl = 0;
  uint32_t m_usage = 0;
  uint32_t m_positionsOffset = 0;
  uint32_t m_texCoordsOffset = 0;
  uint32_t m_normalsOffset = 0;
  uint32_t m_colorsOffset = 0;
  uint32_t m_boneWeightsOffset = 0;
  uint32_t m_boneValuesOffset = 0;
};

}  // namespace Vesk
