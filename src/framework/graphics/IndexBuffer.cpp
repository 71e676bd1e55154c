/*
 * Converts between primitive counts and element counts in both directions. getNbPrimitives inverts
 * primitiveElementCount, so a new primitive type has to be added to both switches with matching
 * formulas.
 */
#include "framework/graphics/IndexBuffer.h"

#include "framework/Assert.h"

namespace Vesk {

int64_t primitiveElementCount(int type, int64_t n) {
  switch (type) {
    case PrimitiveType::kTriangleList:
      return 3 * n;
    case PrimitiveType::kTriangleStrip:
      return n + 2;
    case PrimitiveType::kLineList:
      return 2 * n;
    case PrimitiveType::kLineStrip:
      return n + 1;
    default:
      return -1;
  }
}

int64_t IndexBuffer::getNbPrimitives() const {
  const int64_t count = static_cast<int64_t>(m_indexCount);
  switch (m_primitiveType) {
    case PrimitiveType::kTriangleList:
      return count / 3;
    case PrimitiveType::kTriangleStrip:
      // A strip shares elements: 6 indices make 4 triangles. Fewer than 3 give 0 rather than a
      // negative count.
      return count > 2 ? count - 2 : 0;
    case PrimitiveType::kLineList:
      return count / 2;
    case PrimitiveType::kLineStrip:
      return count > 1 ? count - 1 : 0;
    default:
      VESK_ASSERT_TEXT(false, "false");
      return 0;
  }
}

// This base version only asserts; a usable buffer class has to override it.
void IndexBuffer::load(uint64_t, const uint16_t*) { VESK_ASSERT_TEXT(false, "false"); }

void IndexBuffer::release() { VESK_ASSERT_TEXT(false, "false"); }

}  // namespace Vesk
