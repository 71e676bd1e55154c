/*
 * Owns vertex and index buffer records, hands them out as plain pointers, and collects draw
 * requests in two lists until clearPrimitives. The constructor fills five shared patch index
 * buffers, which live in m_indexBuffers beside those the callers create. Locking copies a buffer's
 * contents into a temporary block and unlocking copies the block back, so writes reach data only
 * at the unlock.
 */
#include "engine/actors/GFXAdapter.h"

#include <algorithm>
#include <cstring>

#include "framework/Assert.h"

namespace ORV {

namespace {

/// Indices of a grid of columns x rows quads over (columns + 1) x (rows + 1) vertices.
void fillPatchIndices(IndexBuffer& buffer, std::uint32_t columns, std::uint32_t rows) {
  buffer.data.clear();
  const std::uint32_t stride = columns + 1;
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < columns; ++c) {
      // In a 2 x 2 grid the stride is 3, so row 1, column 0 gives v = 3 and below = 6: triangles
      // 3, 4, 7 and 3, 7, 6. The largest grids have 5 x 129 = 645 vertices, well within 16 bits.
      const auto v = static_cast<std::uint16_t>(r * stride + c);
      const auto below = static_cast<std::uint16_t>(v + stride);
      const std::uint16_t quad[6] = {v, static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(below + 1),
                                     v, static_cast<std::uint16_t>(below + 1), below};
      buffer.data.insert(buffer.data.end(), quad, quad + 6);
    }
  }
}

}  // namespace

GFXAdapter::GFXAdapter() {
  for (int i = 0; i < 5; ++i) {
    const std::uint32_t columns = kPatchGrids[i][0];
    const std::uint32_t rows = kPatchGrids[i][1];
    m_patchBuffers[i] = createIndexBuffer(columns * rows * 6, 0);
    fillPatchIndices(*m_patchBuffers[i], columns, rows);
  }
}

GFXAdapter::~GFXAdapter() = default;

VertexBuffer* GFXAdapter::createVertexBuffer(std::uint32_t vertexCount, std::uint32_t format, std::uint32_t stride,
                                             std::uint32_t usage, std::uint32_t flags) {
  auto buffer = std::make_unique<VertexBuffer>();
  buffer->vertexCount = vertexCount;
  buffer->format = format;
  buffer->stride = stride;
  buffer->usage = usage;
  buffer->flags = flags;
  // The cast widens the product to size_t, so it is not cut to 32 bits first.
  buffer->data.assign(std::size_t(vertexCount) * stride, 0);
  m_vertexBuffers.push_back(std::move(buffer));
  // The record sits on the heap behind a unique_ptr, so this pointer stays valid when the vector
  // grows or other buffers are released.
  return m_vertexBuffers.back().get();
}

IndexBuffer* GFXAdapter::createIndexBuffer(std::uint32_t indexCount, std::uint32_t usage) {
  auto buffer = std::make_unique<IndexBuffer>();
  buffer->indexCount = indexCount;
  buffer->usage = usage;
  buffer->data.assign(indexCount, 0);
  m_indexBuffers.push_back(std::move(buffer));
  return m_indexBuffers.back().get();
}

void GFXAdapter::releaseVertexBuffer(VertexBuffer* buffer) {
  auto it = std::find_if(m_vertexBuffers.begin(), m_vertexBuffers.end(),
                         [buffer](const auto& owned) { return owned.get() == buffer; });
  // The pointer must come from createVertexBuffer and not have been released yet. The erase
  // destroys the record together with an open lock block, so other copies of either pointer
  // dangle.
  VESK_ASSERT_TEXT(it != m_vertexBuffers.end(), "releasing a vertex buffer the adapter does not hold");
  m_vertexBuffers.erase(it);
}

void GFXAdapter::releaseIndexBuffer(IndexBuffer* buffer) {
  auto it = std::find_if(m_indexBuffers.begin(), m_indexBuffers.end(),
                         [buffer](const auto& owned) { return owned.get() == buffer; });
  VESK_ASSERT_TEXT(it != m_indexBuffers.end(), "releasing an index buffer the adapter does not hold");
  m_indexBuffers.erase(it);
}

void* GFXAdapter::lockVertexBuffer(VertexBuffer* buffer) {
  const std::size_t bytes = std::size_t(buffer->vertexCount) * buffer->stride;
  // Locking again before the unlock replaces the block: the earlier pointer dies and what was
  // written through it is lost.
  buffer->locked = std::make_unique<std::uint8_t[]>(bytes);
  // The block starts with the current contents, so a caller may rewrite just a part of it.
  std::memcpy(buffer->locked.get(), buffer->data.data(), bytes);
  return buffer->locked.get();
}

void GFXAdapter::unlockVertexBuffer(VertexBuffer* buffer) {
  if (buffer->locked == nullptr) return;
  std::memcpy(buffer->data.data(), buffer->locked.get(), buffer->data.size());
  buffer->locked.reset();
  buffer->fillCount = 0;
}

std::uint16_t* GFXAdapter::lockIndexBuffer(IndexBuffer* buffer) {
  buffer->locked = std::make_unique<std::uint16_t[]>(buffer->indexCount);
  std::copy(buffer->data.begin(), buffer->data.end(), buffer->locked.get());
  return buffer->locked.get();
}

void GFXAdapter::unlockIndexBuffer(IndexBuffer* buffer) {
  if (buffer->locked == nullptr) return;
  std::copy(buffer->locked.get(), buffer->locked.get() + buffer->indexCount, buffer->data.begin());
  buffer->locked.reset();
}

IndexBuffer* GFXAdapter::getPatchIndexBuffer(std::uint32_t& columns, std::uint32_t& rows) {
  for (int i = 0; i < 5; ++i) {
    if (kPatchGrids[i][0] == columns && kPatchGrids[i][1] == rows) return m_patchBuffers[i];
  }
  // Both sizes are written back through the references, so the caller builds vertices that fit the
  // buffer it gets.
  columns = 2;
  rows = 2;
  return m_patchBuffers[0];
}

void GFXAdapter::addPrimitive(const void* object, std::uint32_t kind, const void* resource, bool secondList,
                              std::uint32_t tag, float z) {
  GfxPrimitive primitive{object, kind, resource, tag, z};
  // With the second list disabled the primitive goes to the main list instead of being dropped.
  // Entries stay in call order here; z is only stored.
  if (secondList && m_secondListEnabled) {
    m_secondList.push_back(primitive);
  } else {
    m_mainList.push_back(primitive);
  }
}

void GFXAdapter::clearPrimitives() {
  m_mainList.clear();
  m_secondList.clear();
}

}  // namespace ORV
