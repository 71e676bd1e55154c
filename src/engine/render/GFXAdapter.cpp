/*
 * Queues what is to be drawn, then once a frame walks the queues and hands each entry to virtual
 * drawing operations or to an installed drawer. The main list and the screen layers are emptied by
 * the pass that draws them, and one flag stays up while either pass runs. Projection reads
 * combined matrices that change only in updateCombinedMatrices, so that must run after the view or
 * projection changes, and it also needs a screen size. Buffer records belong to a registry; the
 * shared quad and patch index buffers are ordinary entries of it that other members merely point
 * at, so a release has to clear those pointers too.
 */
#include "engine/render/GFXAdapter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexWriter.h"
#include "engine/resources/Resource.h"
#include "platform/Log.h"

namespace ORV {

namespace {

// The primitive kinds a screen layer takes.
constexpr std::uint32_t kScreenMesh = GFXPrimitiveKind::kMesh;
constexpr std::uint32_t kScreenAnimMesh = GFXPrimitiveKind::kAnimMesh;

// Transforms to clip space, divides by w, then maps -1..1 onto the rectangle with y flipped. In an
// 800 by 600 rectangle at the origin, a divided point (0.5, 0.5) lands at x = 800 * 1.5 * 0.5 =
// 600 and y = 600 * 0.5 * 0.5 = 150.
void projectWith(const Matrix44& m, const GFXViewportRect& rect, const Vector3& in, Vector3& out) {
  float c[4];
  transformPoint4(m, in.x, in.y, in.z, c);
  // With w at 0 the factor becomes 0 instead of infinite, which puts the point at the centre of
  // the rectangle at depth minZ.
  const float k = c[3] == 0.0f ? 0.0f : 1.0f / c[3];
  out.x = static_cast<float>(rect.x) + static_cast<float>(rect.width) * (c[0] * k + 1.0f) * 0.5f;
  out.y = static_cast<float>(rect.y) + static_cast<float>(rect.height) * (1.0f - c[1] * k) * 0.5f;
  out.z = rect.minZ + c[2] * k * (rect.maxZ - rect.minZ);
}

// Undoes projectWith step by step, given the inverse of the same matrix: x = 600 in an 800 wide
// rectangle gives 600 * 2 / 800 - 1 = 0.5. Width, height and the depth range are divisors, so none
// of them may be 0.
void unprojectWith(const Matrix44& inverse, const GFXViewportRect& rect, const Vector3& in, Vector3& out) {
  const float nx = (in.x - static_cast<float>(rect.x)) * 2.0f / static_cast<float>(rect.width) - 1.0f;
  const float ny = 1.0f - (in.y - static_cast<float>(rect.y)) * 2.0f / static_cast<float>(rect.height);
  const float nz = (in.z - rect.minZ) / (rect.maxZ - rect.minZ);
  float r[4];
  transformPoint4(inverse, nx, ny, nz, r);
  const float k = r[3] == 0.0f ? 0.0f : 1.0f / r[3];
  out = Vector3(r[0] * k, r[1] * k, r[2] * k);
}

}  // namespace

// The braces start every slot at null, which createPatchBuffers reads as "not built yet".
GFXAdapter::GFXAdapter() : m_patchIndexBuffers(new std::array<GFXIndexBuffer*, kPatchGridCount>{}) {}

GFXAdapter::~GFXAdapter() {
  // The base part's releasePatchBuffers: a derived override is gone by now.
  GFXAdapter::releasePatchBuffers();
  // Buffers still registered are freed with their records; the platform buffers behind them
  // were the platform adapter's to release before it went away.
  for (GFXVertexBuffer* buffer : m_buffers.vertexBuffers) delete buffer;
  // An index record owns its cpuCopy array, so the array goes before the record.
  for (GFXIndexBuffer* buffer : m_buffers.indexBuffers) {
    delete[] buffer->cpuCopy;
    delete buffer;
  }
}

// ============================================================================
// [SECTION] queueing
// ============================================================================

void GFXAdapter::addPrimitive(void* object, std::uint32_t kind, void* resource,
                              std::uint32_t /*listSelector*/, float z) {
  // Objects queued at one depth are drawn in the order they were queued (the list sorts
  // stably): a tie broken by their addresses would move with the heap from run to run.
  m_mainList.push(object, kind, resource, z);
}

void GFXAdapter::add2DPrimitive(int layer, std::uint32_t kind, void* object, std::uint32_t drawnBank, float x,
                                float y, float scaleX, float scaleY) {
  // Bank 0 is never drawn: queuing there would only grow a list nobody empties.
  if (drawnBank == 0) return;
  // The clamp comes before the cast: a negative layer would otherwise turn into a huge index.
  // Layer -3 lands on 0 and layer 20 on 15.
  ScreenLayer& target = m_screenLayers[static_cast<std::size_t>(std::clamp(layer, 0, kLayerCount - 1))];
  // The kind alone decides the cast, so it must match the real type of object. Any other kind is
  // dropped without a message.
  if (kind == kScreenMesh) {
    target.meshes.push_back({x, y, scaleX, scaleY, static_cast<DynamicMesh*>(object)});
  } else if (kind == kScreenAnimMesh) {
    target.animMeshes.push_back({x, y, scaleX, scaleY, static_cast<AnimMeshInstance*>(object)});
  }
}

void GFXAdapter::removePrimitive(const void* object) { m_mainList.markRemoved(object); }

// ============================================================================
// [SECTION] frame
// ============================================================================

void GFXAdapter::drawSpriteRecord(const GFXPrimitive& record) {
  auto* texture = static_cast<Texture*>(record.resource);
  // A sprite without a usable texture is skipped: binding a null or unloaded texture would
  // hand the renderer nothing to sample and a 0 size to divide by.
  if (texture == nullptr || !texture->isDrawable()) return;
  const auto& sprite = *static_cast<const SpriteParams*>(record.object);
  // The blend colour comes from the sprite while the multiplier is held at white, so a tint set
  // earlier cannot reach it. The blend is cleared again after the draw for the next primitive.
  setColorBlend(sprite.colorBlend);
  setColorMultiplier(ColorRGBA::white());
  setTexture(0, texture, 1);
  drawSprite(sprite);
  unsetTexture(0, nullptr, 1);
  setColorBlend(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
}

// Sorts, plans, draws and empties the main list. An empty list returns at once, without the flush,
// the planning calls or the texture reset; drawScreenLayers does its own flush first, so it does
// not depend on this one.
void GFXAdapter::drawPrimitiveList() {
  const std::uint32_t count = m_mainList.getCount();
  if (count == 0) return;
  m_isDrawingLists = true;
  m_mainList.sort();
  GFXPrimitive* const* sorted = m_mainList.getSorted();
  // Planning needs the final draw order, so it follows the sort and precedes the first draw.
  planHiddenParts(sorted, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const GFXPrimitive& record = *sorted[i];
    // The kind picks the type that record.object is cast to, so a record queued under the wrong
    // kind would be read as the wrong type. Kinds without a case draw nothing.
    switch (record.kind) {
      case GFXPrimitiveKind::kMesh: {
        auto& mesh = *static_cast<DynamicMesh*>(record.object);
        setColorBlend(mesh.colorBlend);
        setColorMultiplier(mesh.colorMultiplier);
        if (mesh.layoutCode == DynamicMesh::kLayoutNoUVAnim || mesh.layoutCode == DynamicMesh::kLayoutUV) {
          drawMeshNoUVAnim(mesh, 0);
        } else {
          drawMesh(mesh, 0);
        }
        // Both colours go back to neutral because they are adapter state that would carry over to
        // the next record.
        setColorMultiplier(ColorRGBA::white());
        setColorBlend(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
        break;
      }
      case GFXPrimitiveKind::kAnimMesh:
        // Without an installed drawer the instance is skipped, and its record still leaves the
        // list with the others.
        if (m_animDrawer != nullptr)
          m_animDrawer->drawPatches(*static_cast<AnimMeshInstance*>(record.object));
        break;
      case GFXPrimitiveKind::kSprite:
        drawSpriteRecord(record);
        break;
      case GFXPrimitiveKind::kFluidStrip:
        if (m_fluidDrawer != nullptr) {
          auto& item = *static_cast<FluidDrawItem*>(record.object);
          setColorMultiplier(m_fluidDrawer->getColor(item));
          m_fluidDrawer->drawFluidItem(item);
          // The fluid's tint must not leak into the primitives drawn after it.
          setColorMultiplier(ColorRGBA::white());
        }
        break;
      default:
        break;
    }
  }
  m_mainList.clear();
  // Draws held back during the loop go out while the flag is still up and the plan still stands;
  // only then is the plan withdrawn with an empty call.
  flushDeferredDraws();
  planHiddenParts(nullptr, 0);
  m_isDrawingLists = false;
  unsetTexture(0, nullptr, 1);
}

void GFXAdapter::drawPatchChunk(VertexWriter& writer, bool animateUV) {
  // The chunk is fetched before the flush, so the draw does not depend on what the flush leaves in
  // the writer. The flush happens even when there is no chunk to draw.
  DynamicMesh* chunk = writer.getMesh();
  writer.flush();
  if (chunk == nullptr) return;
  if (animateUV) {
    drawMesh(*chunk, 0);
  } else {
    drawMeshNoUVAnim(*chunk, 0);
  }
}

void GFXAdapter::drawScreenLayers() {
  // World draws still held back must go out before begin2D changes the setup they were queued
  // under.
  flushDeferredDraws();
  begin2D();
  m_isDrawingLists = true;
  // Screen meshes take the multiplier and blend colour in force; start from neutral ones so a
  // tint left by the world pass does not colour the interface.
  setColorMultiplier(ColorRGBA::white());
  setColorBlend(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
  const auto height = static_cast<float>(m_screenHeight);
  for (int layer = kLayerCount - 1; layer >= 0; --layer) {
    ScreenLayer& bank = m_screenLayers[static_cast<std::size_t>(layer)];
    // Within one layer the meshes are drawn before the animation instances, whatever order they
    // were queued in.
    for (const ScreenEntry<DynamicMesh>& entry : bank.meshes) {
      DynamicMesh& mesh = *entry.object;
      // The placement overwrites the mesh's own matrix and is not undone. A mesh queued twice
      // still works, since each entry writes its matrix just before its draw.
      mesh.matrix = Matrix44::identity();
      mesh.matrix.m[0][0] = entry.scaleX;
      // Entries count y down from the top while the matrix space counts it up, hence the negative
      // scale and the height - y offset. With height 600, entry y 100 and scale 1, a vertex at y
      // 10 goes to 500 - 10 = 490, which is 110 pixels below the top.
      mesh.matrix.m[1][1] = -entry.scaleY;
      mesh.matrix.m[3][0] = entry.x;
      mesh.matrix.m[3][1] = height - entry.y;
      if (mesh.layoutCode == DynamicMesh::kLayoutNoUVAnim) {
        drawMeshNoUVAnim(mesh, 0);
      } else {
        drawMesh(mesh, 0);
      }
    }
    for (const ScreenEntry<AnimMeshInstance>& entry : bank.animMeshes) {
      Matrix44 placement = Matrix44::identity();
      placement.m[0][0] = entry.scaleX;
      // The scale stays positive here, unlike for meshes, so an instance's own y runs up: with the
      // same numbers, local y 10 goes to 510, 90 pixels below the top.
      placement.m[1][1] = entry.scaleY;
      placement.m[3][0] = entry.x;
      placement.m[3][1] = height - entry.y;
      if (m_animDrawer != nullptr) m_animDrawer->drawPatchesOnScreen(*entry.object, placement);
    }
    // Clearing keeps the vectors' capacity, so later frames can queue without allocating again.
    bank.meshes.clear();
    bank.animMeshes.clear();
  }
  // Held-back screen draws must go out before end2D closes the 2D setup.
  flushDeferredDraws();
  m_isDrawingLists = false;
  end2D();
}

// ============================================================================
// [SECTION] screen and projection
// ============================================================================

void GFXAdapter::setScreenSize(std::uint32_t width, std::uint32_t height) {
  // The size is kept twice, as integers for viewport() and as floats for getViewportRect, so both
  // have to change together.
  m_screenWidth = width;
  m_screenHeight = height;
  m_viewportRect[0] = 0.0f;
  m_viewportRect[1] = 0.0f;
  m_viewportRect[2] = static_cast<float>(width);
  m_viewportRect[3] = static_cast<float>(height);
}

// Covers the whole screen from the top left corner, with the default depth range 0..1.
GFXViewportRect GFXAdapter::viewport() const {
  GFXViewportRect rect;
  rect.width = m_screenWidth;
  rect.height = m_screenHeight;
  return rect;
}

void GFXAdapter::projectToScreen(const Vector3& world, Vector3& out) const {
  projectWith(m_viewProj, viewport(), world, out);
}

// Projects the point and its neighbours one unit along local x and y, then measures the pixel
// distances. If a unit spans 40 pixels across and 60 down, the answer is 60; a world matrix that
// scales by 2 doubles that.
float GFXAdapter::pixelsPerUnitAt(const Matrix44& world, const Vector3& point) const {
  Matrix44 placed;
  multiplyMatrix4(placed, world, m_viewProj);
  float c[4];
  transformPoint4(placed, point.x, point.y, point.z, c);
  // Rejects points on or behind the eye plane; written as a negation so that a NaN w is rejected
  // too.
  if (!(c[3] > 0.0f)) return 0.0f;
  Vector3 at, alongX, alongY;
  projectWith(placed, viewport(), point, at);
  projectWith(placed, viewport(), Vector3(point.x + 1.0f, point.y, point.z), alongX);
  projectWith(placed, viewport(), Vector3(point.x, point.y + 1.0f, point.z), alongY);
  const float x = (alongX.xy() - at.xy()).length(), y = (alongY.xy() - at.xy()).length();
  const float most = std::max(x, y);
  // A neighbour can fall where w is almost 0 and project to infinity, so a result that is not
  // finite counts as not showing.
  return std::isfinite(most) ? most : 0.0f;
}

void GFXAdapter::unprojectFromScreen(const Vector3& screen, Vector3& out) const {
  unprojectWith(m_invViewProj, viewport(), screen, out);
}

void GFXAdapter::unprojectScreenXY(const Vector2& screen, Vector2& out, std::uint32_t rotationOnly,
                                   float depth) const {
  Vector3 world;
  // The rotation-only inverse leaves out the camera's translation, so its result is relative to
  // the eye instead of the world origin.
  unprojectWith(rotationOnly != 0 ? m_invViewRotProj : m_invViewProj, viewport(), Vector3(screen, depth),
                world);
  out = world.xy();
}

// Works in two steps: it projects one reference point at height z to learn that plane's screen
// depth, then unprojects the requested pixel at that depth. One depth stands for the whole plane,
// which holds when the view looks straight along z.
void GFXAdapter::screenToWorldAtDepth(const Vector2& screen, Vector3& out, float z) const {
  Vector2 reference;
  if (m_currentCamera != nullptr) {
    reference = m_currentCamera->is2D != 0 ? m_currentCamera->lookAt.xy() : m_currentCamera->position.xy();
  }
  Vector3 projected;
  projectWith(m_viewProj, viewport(), Vector3(reference, z), projected);
  unprojectWith(m_invViewProj, viewport(), Vector3(screen, projected.z), out);
  // Sets z exactly, removing the rounding left by the trip through both matrices.
  out.z = z;
}

// Products apply their left matrix first: world, then view, then projection. The inverses come
// from the products just computed, so they must follow them.
void GFXAdapter::updateCombinedMatrices() {
  multiplyMatrix4(m_worldView, m_world, m_view);
  multiplyMatrix4(m_worldViewProj, m_worldView, m_projection);
  multiplyMatrix4(m_viewProj, m_view, m_projection);
  invertMatrix4(m_invViewProj, m_viewProj);
  Matrix44 rotationOnly = m_view;
  // Row 3 holds the translation; zeroing it leaves a view that only rotates.
  rotationOnly.m[3][0] = 0.0f;
  rotationOnly.m[3][1] = 0.0f;
  rotationOnly.m[3][2] = 0.0f;
  multiplyMatrix4(m_viewRotProj, rotationOnly, m_projection);
  invertMatrix4(m_invViewRotProj, m_viewRotProj);
}

// ============================================================================
// [SECTION] buffers
// ============================================================================

GFXVertexBuffer* GFXAdapter::createVertexBuffer(std::uint32_t vertexCount, std::uint32_t format,
                                                std::uint32_t stride, std::uint32_t usage,
                                                std::uint32_t flags) {
  auto* buffer = new GFXVertexBuffer();
  m_buffers.vertexBuffers.push_back(buffer);
  buffer->format = format;
  buffer->vertexCount = vertexCount;
  buffer->stride = stride;
  buffer->sizeBytes = vertexCount * stride;
  buffer->usage = usage;
  buffer->flags = flags;
  // An empty buffer gets a registered record but no platform buffer, which the release accounts
  // for by checking platformBuffer.
  if (buffer->sizeBytes != 0) createPlatformVertexBuffer(*buffer);
  return buffer;
}

GFXIndexBuffer* GFXAdapter::createIndexBuffer(std::uint32_t indexCount, std::uint32_t usage) {
  auto* buffer = new GFXIndexBuffer();
  buffer->indexCount = indexCount;
  buffer->usage = usage;
  createPlatformIndexBuffer(*buffer);
  m_buffers.indexBuffers.push_back(buffer);
  return buffer;
}

// The pointer is looked up before it is read, so one the registry does not hold is ignored. The
// last entry then fills the freed slot, so registry order is not kept.
void GFXAdapter::releaseVertexBuffer(GFXVertexBuffer* buffer) {
  if (buffer == nullptr) return;
  auto& list = m_buffers.vertexBuffers;
  const auto it = std::find(list.begin(), list.end(), buffer);
  if (it == list.end()) return;
  if (buffer->platformBuffer != nullptr) releasePlatformVertexBuffer(*buffer);
  delete buffer;
  *it = list.back();
  list.pop_back();
}

void GFXAdapter::releaseIndexBuffer(GFXIndexBuffer* buffer) {
  if (buffer == nullptr) return;
  auto& list = m_buffers.indexBuffers;
  const auto it = std::find(list.begin(), list.end(), buffer);
  if (it == list.end()) return;
  if (buffer->platformBuffer != nullptr) releasePlatformIndexBuffer(*buffer);
  // The shared tables may point at this record, so their entries are nulled before it is deleted.
  // createPatchBuffers can then refill an emptied slot.
  if (m_patchIndexBuffers != nullptr) {
    for (GFXIndexBuffer*& shared : *m_patchIndexBuffers) {
      if (shared == buffer) shared = nullptr;
    }
  }
  if (buffer == m_quadIndexBuffer) {
    // Resetting the capacity with the pointer makes the next getQuadIndexBuffer build a new
    // buffer.
    m_quadIndexBuffer = nullptr;
    m_quadIndexCapacity = 0;
  }
  delete[] buffer->cpuCopy;
  delete buffer;
  *it = list.back();
  list.pop_back();
}

void GFXAdapter::releaseVertexBufferLater(GFXVertexBuffer* buffer) {
  // The buffer stays registered until the flush. If it is queued twice, the second release no
  // longer finds it and does nothing.
  if (buffer != nullptr) m_buffers.pendingVertexReleases.push_back(buffer);
}

void GFXAdapter::flushPendingReleases() {
  // Swapped out first: a release must not see the list it is walking change under it.
  std::vector<GFXVertexBuffer*> pending;
  pending.swap(m_buffers.pendingVertexReleases);
  for (GFXVertexBuffer* buffer : pending) releaseVertexBuffer(buffer);
}

void GFXAdapter::lockVertexBuffer(GFXVertexBuffer* buffer, void*& out) {
  mapVertexBuffer(*buffer, out, 0, buffer->vertexCount * buffer->stride, 0);
  // writePointer mirrors the mapped block until unlockVertexBuffer clears it.
  buffer->writePointer = out;
}

void GFXAdapter::unlockVertexBuffer(GFXVertexBuffer* buffer) {
  unmapVertexBuffer(*buffer);
  buffer->lockedCount = 0;
  buffer->writePointer = nullptr;
}

void GFXAdapter::lockIndexBuffer(GFXIndexBuffer* buffer, std::uint16_t*& out) {
  mapIndexBuffer(*buffer, out);
}

void GFXAdapter::unlockIndexBuffer(GFXIndexBuffer* buffer) { unmapIndexBuffer(*buffer); }

// Returns one shared buffer that only grows; smaller requests reuse it. Ask in multiples of 6: a
// count of 20 fills 3 quads and leaves the last 2 indices unwritten.
GFXIndexBuffer* GFXAdapter::getQuadIndexBuffer(std::uint32_t indexCount) {
  if (indexCount > kMaxQuads * 6) {
    // Quad q uses vertices 4q .. 4q + 3: past kMaxQuads quads they no longer fit in 16 bits.
    Platform::logLine("RENDER", "quad index buffer of %u indices refused: 16-bit indices address %u quads",
                      indexCount, kMaxQuads);
    // The cap is 16384 * 6 = 98304 indices; the last quad, 16383, then uses vertices 65532 to
    // 65535.
    indexCount = kMaxQuads * 6;
  }
  if (m_quadIndexBuffer != nullptr && m_quadIndexCapacity >= indexCount) return m_quadIndexBuffer;
  if (m_quadIndexBuffer != nullptr) {
    // Growing swaps the platform buffer but keeps the record, so pointers handed out earlier stay
    // valid. The new count must be set before the create call, which gets only the record.
    releasePlatformIndexBuffer(*m_quadIndexBuffer);
    m_quadIndexBuffer->platformBuffer = nullptr;
    m_quadIndexBuffer->indexCount = indexCount;
    m_quadIndexBuffer->usage = 0;
    createPlatformIndexBuffer(*m_quadIndexBuffer);
  } else {
    m_quadIndexBuffer = createIndexBuffer(indexCount, 0);
  }
  m_quadIndexCapacity = indexCount;
  std::uint16_t* indices = nullptr;
  lockIndexBuffer(m_quadIndexBuffer, indices);
  // The pointer is null when the platform maps no memory; the fill is skipped, but the unlock
  // still pairs with the lock.
  if (indices != nullptr) {
    for (std::uint32_t q = 0; q < indexCount / 6; ++q) {
      const auto v = static_cast<std::uint16_t>(4 * q);
      std::uint16_t* out = indices + 6 * q;
      // Two triangles share the diagonal v to v + 2: quad 1 gives 4, 5, 6 and 6, 7, 4.
      out[0] = v;
      out[1] = static_cast<std::uint16_t>(v + 1);
      out[2] = static_cast<std::uint16_t>(v + 2);
      out[3] = static_cast<std::uint16_t>(v + 2);
      out[4] = static_cast<std::uint16_t>(v + 3);
      out[5] = v;
    }
  }
  unlockIndexBuffer(m_quadIndexBuffer);
  return m_quadIndexBuffer;
}

// columns and rows are in-out: a request for (3, 3) comes back as (2, 2), and the caller must
// tessellate with the returned size for the indices to fit. Order matters, so (2, 8) does not
// match (8, 2). The result is null until createPatchBuffers has filled the slot.
GFXIndexBuffer* GFXAdapter::getPatchIndexBuffer(std::uint32_t& columns, std::uint32_t& rows) {
  if (m_patchIndexBuffers == nullptr) return nullptr;
  for (int i = 0; i < kPatchGridCount; ++i) {
    if (kPatchGrids[i][0] == columns && kPatchGrids[i][1] == rows) return (*m_patchIndexBuffers)[i];
  }
  columns = 2;
  rows = 2;
  return (*m_patchIndexBuffers)[0];
}

void GFXAdapter::createPatchBuffers() {
  if (m_patchIndexBuffers == nullptr) return;
  for (int i = 0; i < kPatchGridCount; ++i) {
    // Filled slots are kept, so a repeated call builds only what is absent.
    if ((*m_patchIndexBuffers)[i] != nullptr) continue;
    const std::uint32_t cols = kPatchGrids[i][0];
    const std::uint32_t rows = kPatchGrids[i][1];
    // the grids creatures are drawn on hold the most patches, each within 16-bit vertex numbers
    const bool creatureGrid = (cols == 2 && rows == 2) || (cols == 1 && rows == 1);
    const std::uint32_t limit = creatureGrid ? 32736u : 8192u;
    const std::uint32_t perPatch = cols * rows * 6;
    // Rounds down to whole patches. A 2 by 2 grid takes 24 indices, so 32736 / 24 = 1364 patches
    // with 1364 * 9 = 12276 vertices; a 4 by 128 grid takes 3072, so 8192 holds 2.
    const std::uint32_t patches = limit / perPatch;
    GFXIndexBuffer* buffer = createIndexBuffer(patches * perPatch, 0);
    std::uint16_t* out = nullptr;
    lockIndexBuffer(buffer, out);
    if (out != nullptr) {
      std::uint32_t base = 0;
      for (std::uint32_t p = 0; p < patches; ++p) {
        for (std::uint32_t r = 0; r < rows; ++r) {
          for (std::uint32_t c = 0; c < cols; ++c) {
            // Vertices run row by row, cols + 1 to a row. In the first 2 by 2 patch, the cell at
            // row 1, column 1 has v = 4 and the triangles 4, 5, 8 and 4, 8, 7.
            const std::uint32_t v = base + r * (cols + 1) + c;
            const std::uint32_t quad[6] = {v, v + 1, v + cols + 2, v, v + cols + 2, v + cols + 1};
            for (std::uint32_t k : quad) *out++ = static_cast<std::uint16_t>(k);
          }
        }
        // The next patch starts after all the vertices of this one: 9 further on for a 2 by 2
        // grid.
        base += (cols + 1) * (rows + 1);
      }
    }
    unlockIndexBuffer(buffer);
    (*m_patchIndexBuffers)[i] = buffer;
  }
}

void GFXAdapter::releasePatchBuffers() {
  delete m_patchIndexBuffers;
  // Null marks the table as gone for good: createPatchBuffers then does nothing,
  // getPatchIndexBuffer returns null, and a second release is harmless.
  m_patchIndexBuffers = nullptr;
}

// ============================================================================
// [SECTION] helpers
// ============================================================================

std::uint32_t GFXAdapter::setTextureFromHandle(std::uint32_t stage, const ResourceHandle& handle,
                                               std::uint32_t flag) {
  Resource* resource = handle.get();
  // The class check has to come before the cast, which verifies nothing itself. Whenever the
  // answer is 0, the stage keeps the texture it had.
  if (resource == nullptr || !resource->isKindOf(Texture::kClassId)) return 0;
  auto* texture = static_cast<Texture*>(resource);
  if (!texture->isDrawable()) return 0;
  setTexture(stage, texture, flag);
  return 1;
}

void GFXAdapter::setTextureAddressModeUV(std::uint32_t stage, std::uint32_t modeU, std::uint32_t modeV) {
  setTextureAddressMode(stage, 0, modeU);
  setTextureAddressMode(stage, 1, modeV);
}

}  // namespace ORV
