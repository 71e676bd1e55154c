/*
 * Draws batches of textured, coloured quads through GFXAdapter, by two routes. A caller can write
 * vertices itself with lockNext(), unlock() and draw(), or collect quads with addQuad() and submit
 * them with flush(). Both routes share one mesh and switch its current vertex buffer before
 * writing, so new data goes to the other buffer than last time. init() or setCapacity() comes
 * first, as it sets the quad limit and the mesh element that drawing needs.
 */
#include "engine/render/QuadBatch.h"

#include <algorithm>

#include "engine/render/GFXAdapter.h"
#include "engine/render/Texture.h"
#include "engine/render/UVAtlas.h"
#include "engine/resources/ResourceGroup.h"
#include "platform/Log.h"

namespace ORV {

QuadBatch::~QuadBatch() { releaseBuffers(); }

void QuadBatch::init(ResourceGroup* group, const FilePath& texturePath, std::uint32_t capacity) {
  // The texture is set before setCapacity(), which copies it into the element's material.
  if (group != nullptr) m_texture = group->addResourceByPath(ResourceType::kTexture, texturePath);
  setCapacity(capacity);
}

void QuadBatch::createBuffers() {
  // Existing buffers make this a no-op, so lockNext() and flush() can call it every time; if there
  // was no adapter earlier, a later call tries again.
  if (m_mesh.vertexBuffers[0] != nullptr) return;
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr) return;
  for (GFXVertexBuffer*& buffer : m_mesh.vertexBuffers) {
    buffer = adapter->createVertexBuffer(m_capacity * 4, VertexFormat::kColorUV, sizeof(Vertex), 1, 6);
  }
}

void QuadBatch::setCapacity(std::uint32_t capacity) {
  if (capacity > GFXAdapter::kMaxQuads) {
    // Quads past this would need vertex numbers that 16-bit indices cannot hold.
    Platform::logLine("RENDER", "quad batch of %u quads refused: at most %u", capacity,
                      GFXAdapter::kMaxQuads);
    capacity = GFXAdapter::kMaxQuads;
  }
  m_capacity = capacity;
  createBuffers();
  if (m_mesh.elements.empty()) m_mesh.addDefaultElement();
  MeshElement& element = m_mesh.elements.front();
  GFXAdapter* adapter = GFXAdapter::instance();
  // Each quad takes 4 vertices and 6 indices, so 100 quads mean 400 vertices and 600 indices.
  element.indexBuffer = adapter != nullptr ? adapter->getQuadIndexBuffer(capacity * 6) : nullptr;
  element.firstVertex = 0;
  element.count = 0;
  element.material.materialKind = 0;
  element.material.texture = m_texture;
}

// Adds an element if there is none, so the reference has something to refer to; releaseBuffers()
// ends its life. setCapacity() resets the material's kind and texture, so changes to those belong
// after it.
MeshMaterial& QuadBatch::getMaterial() {
  if (m_mesh.elements.empty()) m_mesh.addDefaultElement();
  return m_mesh.elements.front().material;
}

void* QuadBatch::lockNext() {
  createBuffers();
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr || m_mesh.vertexBuffers[0] == nullptr) return nullptr;
  // unlock() and draw() work on whichever buffer is current, so another lockNext() or a flush()
  // must not come between them.
  m_mesh.current = 1 - m_mesh.current;
  void* out = nullptr;
  adapter->lockVertexBuffer(m_mesh.vertexBuffers[m_mesh.current], out);
  return out;
}

void QuadBatch::unlock() {
  GFXAdapter* adapter = GFXAdapter::instance();
  GFXVertexBuffer* buffer = m_mesh.vertexBuffers[m_mesh.current];
  if (adapter != nullptr && buffer != nullptr) adapter->unlockVertexBuffer(buffer);
}

void QuadBatch::draw(std::uint32_t quadCount, float z) {
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter == nullptr || m_mesh.elements.empty()) return;
  m_mesh.elements.front().count = std::min(quadCount, m_capacity) * 6;
  m_mesh.matrix.m[3][2] = z;
  m_mesh.colorMultiplier = colorMultiplier;
  m_mesh.colorBlend = colorBlend;
  adapter->addPrimitive(&m_mesh, GFXPrimitiveKind::kMesh, nullptr, 0, z);
}

void QuadBatch::addQuad(std::int32_t cellIndex, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3,
                        std::uint32_t color, float z) {
  // A quad is dropped silently when the batch is full or its texture is not usable yet.
  if (getQuadCount() >= m_capacity || !m_texture.isValid()) return;
  Resource* resource = m_texture.get();
  if (!resource->isKindOf(Texture::kClassId) || resource->getLoadedWord() == 0) return;
  const auto* texture = static_cast<const Texture*>(resource);
  Vector2 c[4];
  if (texture->getAtlas() != nullptr) {
    texture->getAtlas()->getUVCorners(cellIndex, c);
  } else {
    // The whole image inset by half a texel, so neighbouring texels do not bleed in.
    const float hx = 0.5f / static_cast<float>(std::max<std::uint32_t>(texture->getWidth(), 1));
    // The minimum of 1 avoids dividing by zero. A height of 64 gives hy = 0.0078125, so v runs
    // from there to 0.9921875.
    const float hy = 0.5f / static_cast<float>(std::max<std::uint32_t>(texture->getHeight(), 1));
    c[0] = Vector2(hx, hy);
    c[1] = Vector2(hx, 1.0f - hy);
    c[2] = Vector2(1.0f - hx, 1.0f - hy);
    c[3] = Vector2(1.0f - hx, hy);
  }
  // Positions and texture corners are reordered alike, which reverses the winding yet keeps each p
  // with its own c.
  const Vector2 positions[4] = {p0, p3, p2, p1};
  const Vector2 uvs[4] = {c[0], c[3], c[2], c[1]};
  for (int k = 0; k < 4; ++k)
    m_vertices.push_back({positions[k].x, positions[k].y, z, color, uvs[k].x, uvs[k].y});
}

// With clear false the quads stay and are submitted again by the next flush. Without an adapter,
// or with rendering disabled, they are discarded whatever clear says, so they cannot pile up.
void QuadBatch::flush(int layer, bool clear) {
  if (m_vertices.empty()) return;
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter != nullptr && adapter->isRenderingDisabled() == 0) {
    createBuffers();
    if (m_mesh.vertexBuffers[0] != nullptr && !m_mesh.elements.empty()) {
      m_mesh.current = 1 - m_mesh.current;
      const auto count = static_cast<std::uint32_t>(m_vertices.size());
      adapter->uploadVertices(*m_mesh.vertexBuffers[m_mesh.current], m_vertices.data(), count);
      // addQuad() appends vertices in fours: 12 vertices are 3 quads, hence 18 indices.
      m_mesh.elements.front().count = (count / 4) * 6;
      // Each vertex already carries its z, so an offset left here by draw() has to be removed.
      m_mesh.matrix.m[3][2] = 0.0f;
      adapter->add2DPrimitive(layer, GFXPrimitiveKind::kMesh, &m_mesh, 1, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    if (!clear) return;
  }
  m_vertices.clear();
}

void QuadBatch::releaseBuffers() {
  GFXAdapter* adapter = GFXAdapter::instance();
  for (GFXVertexBuffer*& buffer : m_mesh.vertexBuffers) {
    if (buffer != nullptr && adapter != nullptr) adapter->releaseVertexBuffer(buffer);
    // Nulling the pointers makes a repeated release harmless and lets createBuffers() build new
    // ones.
    buffer = nullptr;
  }
  m_mesh.elements.clear();
}

}  // namespace ORV
