/*
 * Turns a declaration of attribute bits into byte offsets and a vertex size, once, in the
 * constructor. Subclasses read these when they upload vertices and set pointers. A buffer with
 * extra data per vertex replaces part of the layout through setInterleavedLayout before its first
 * load.
 */
#include "framework/graphics/VertexBuffer.h"

#include "framework/Assert.h"

namespace Vesk {

namespace {
// Exactly one of the three is true; a chained ^ would also accept all three at once.
bool xor3(bool a, bool b, bool c) { return (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0) == 1; }
}  // namespace

VertexBuffer::VertexBuffer(uint32_t vertexDecl, uint32_t usage) : m_vertexDecl(vertexDecl), m_usage(usage) {
  VESK_ASSERT_TEXT(m_vertexDecl > 0, "_vertexDecl > 0");
  VESK_ASSERT_TEXT(
      xor3(isFlagSet(VD_BONEWEIGHTS_1), isFlagSet(VD_BONEWEIGHTS_2), isFlagSet(VD_BONEWEIGHTS_3)) ||
          (!isFlagSet(VD_BONEWEIGHTS_1) && !isFlagSet(VD_BONEWEIGHTS_2) && !isFlagSet(VD_BONEWEIGHTS_3)),
      "xor3(isFlagSet(VD_BONEWEIGHTS_1), isFlagSet(VD_BONEWEIGHTS_2), isFlagSet(VD_BONEWEIGHTS_3)) || "
      "(!isFlagSet(VD_BONEWEIGHTS_1) && !isFlagSet(VD_BONEWEIGHTS_2) && !isFlagSet(VD_BONEWEIGHTS_3))");
  VESK_ASSERT_TEXT(!(isFlagSet(VD_COLORS) && isFlagSet(VD_COLORS_4U8)),
                   "!(isFlagSet(VD_COLORS) && isFlagSet(VD_COLORS_4U8))");

  // The order of these blocks is the memory layout, so vertex data must follow it. Declaration
  // 0x13 (positions, texture coordinates, byte colours) puts positions at 0, colours at 12 and
  // texture coordinates at 16, for a size of 24.
  uint32_t offset = 0;
  if (isFlagSet(VD_POSITIONS)) {
    m_positionsOffset = offset;
    offset += 12;
  }
  if (isFlagSet(VD_COLORS_4U8)) {
    m_colorsOffset = offset;
    offset += 4;
  }
  if (isFlagSet(VD_TEXCOORDS)) {
    m_texCoordsOffset = offset;
    offset += 8;
  }
  if (isFlagSet(VD_NORMALS)) {
    m_normalsOffset = offset;
    offset += 12;
  }
  if (isFlagSet(VD_COLORS)) {
    m_colorsOffset = offset;
    offset += 16;
  }
  // All weights come before all bone values: two bones take 8 bytes of weights, then 8 bytes of
  // values.
  const int bones = getBoneCount();
  if (bones > 0) {
    m_boneWeightsOffset = offset;
    offset += 4 * bones;
    m_boneValuesOffset = offset;
    offset += 4 * bones;
  }
  m_vertexSize = offset;
}

int VertexBuffer::getBoneCount() const {
  if (isFlagSet(VD_BONEWEIGHTS_1)) return 1;
  if (isFlagSet(VD_BONEWEIGHTS_2)) return 2;
  if (isFlagSet(VD_BONEWEIGHTS_3)) return 3;
  return 0;
}

// The base load and release stop with an assertion, so a subclass that is loaded or released must
// override both.
void VertexBuffer::load(uint64_t, const void*) { VESK_ASSERT_TEXT(false, "false"); }

void VertexBuffer::release() { VESK_ASSERT_TEXT(false, "false"); }

void VertexBuffer::setInterleavedLayout(uint32_t vertexSize, uint32_t colorsOffset,
                                        uint32_t texCoordsOffset) {
  VESK_ASSERT_TEXT(m_vertexCount == 0, "layout set before the first load");
  VESK_ASSERT_TEXT(vertexSize >= m_vertexSize, "stride holds the declared attributes");
  // Only byte colours and texture coordinates can move; positions, normals, float colours and bone
  // data keep their packed offsets. An offset for an undeclared attribute is ignored.
  if (isFlagSet(VD_COLORS_4U8)) {
    VESK_ASSERT_TEXT(colorsOffset + 4 <= vertexSize, "colour inside the vertex");
    m_colorsOffset = colorsOffset;
  }
  if (isFlagSet(VD_TEXCOORDS)) {
    VESK_ASSERT_TEXT(texCoordsOffset + 8 <= vertexSize, "texture coordinates inside the vertex");
    m_texCoordsOffset = texCoordsOffset;
  }
  m_vertexSize = vertexSize;
}

}  // namespace Vesk
