/*
 * Supplies the renderer behaviour that needs no graphics API: the colour and blend record with its
 * bounded stack, helpers built on the virtual matrix and quad calls, and the hand-over of render
 * state. Colour and blend setters change only the record; applyBlendMode carries the blend mode
 * into the process-wide requested block. commitState then passes that block to the virtual
 * appliers, which do nothing unless a derived renderer overrides them.
 */
#include "framework/graphics/Graphic.h"

#include <algorithm>

#include "framework/Assert.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/Material.h"
#include "framework/graphics/Painter.h"
#include "framework/graphics/VertexBuffer.h"
#include "platform/Log.h"

namespace Vesk {

namespace GL = Platform::GL;

// ---- frame and view -----------------------------------------------------------

void Graphic::setViewport(int, int, int, int) { VESK_ASSERT_TEXT(false, "false"); }

void Graphic::setPerspective(int mode, float fovDeg, float width, float height, float nearZ, float farZ) {
  setProjectionMatrix(buildPerspectiveMatrix(mode, fovDeg, width, height, nearZ, farZ));
}

// The parameters come as left, top, right, bottom but buildOrthoMatrix takes left, right, bottom,
// top, so the order changes here.
void Graphic::setOrthographic(float left, float top, float right, float bottom, float nearZ, float farZ) {
  setProjectionMatrix(buildOrthoMatrix(left, right, bottom, top, nearZ, farZ));
}

void Graphic::setClearOnBeginFrame(bool on) { m_clearOnBeginFrame = on ? 1 : 0; }

void Graphic::setFlushOnEndFrame(bool on) { m_flushOnEndFrame = on ? 1 : 0; }

void Graphic::clearScreen(const ColorRGBA&, bool, bool, bool) { VESK_ASSERT_TEXT(false, "false"); }

// Both inverses fall back to identity at the start of a frame, so storeInverseModelView has to run
// again within the frame before they are read.
void Graphic::beginFrame() {
  setIdentity(m_inverseModelView);
  setIdentity(m_inverseRotation);
}

void Graphic::paint(Painter* painter) {
  beginFrame();
  if (painter) painter->paint(this);
  endFrame();
}

// ---- colour and state record -----------------------------------------------------

ColorRGBA Graphic::getColor() const { return {m_state.red, m_state.green, m_state.blue, m_state.colorW}; }

// Factors accumulate without clamping: red 0.5 multiplied by 0.5 gives 0.25. Alpha and colorW keep
// their values.
void Graphic::multiplyColor(float r, float g, float b) {
  m_state.red *= r;
  m_state.green *= g;
  m_state.blue *= b;
}

void Graphic::multiplyColor(const ColorRGB& color) { multiplyColor(color.r, color.g, color.b); }

void Graphic::setColor(float r, float g, float b) {
  m_state.red = r;
  m_state.green = g;
  m_state.blue = b;
}

void Graphic::setColor(const ColorRGB& color) { setColor(color.r, color.g, color.b); }

void Graphic::setAdditive(bool additive) {
  m_state.blendMode = additive ? BlendMode::kAdditive : BlendMode::kAlpha;
}

// Changes only the requested record; commitState sends it. An unknown mode leaves the previous
// request standing.
void Graphic::applyBlendMode() {
  BlendState& blend = RenderState::requested().blend;
  switch (m_state.blendMode) {
    case BlendMode::kAlphaTest:
    case BlendMode::kAlpha:
      // The alpha test of mode 1 is a material matter; here it blends like mode 2.
      blend.set(GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kOne, GL::kOneMinusSrcAlpha);
      break;
    case BlendMode::kAdditive:
      blend.set(GL::kSrcAlpha, GL::kOne, GL::kSrcAlpha, GL::kOne);
      break;
    case BlendMode::kNone:
      blend.enabled = 0;
      break;
    default:
      break;
  }
}

bool Graphic::pushStateRecord() {
  if (m_stateCount >= kStateStackSize) {
    // Refuse rather than write past the stack; the matching pop is absorbed.
    ++m_refusedPushes;
    Platform::logLine("GRAPHIC", "state stack full (%d records): pushState refused", kStateStackSize);
    return false;
  }
  m_stateStack[m_stateCount++] = m_state;
  return true;
}

bool Graphic::popStateRecord() {
  // Refused pushes are the innermost ones, so their pops come first and must not touch the stack.
  // With 20 records held, a 21st push is refused and counted; the next pop only lowers the count
  // to 0, and the one after restores record 20.
  if (m_refusedPushes > 0) {
    --m_refusedPushes;
    return false;
  }
  if (m_stateCount == 0) {
    Platform::logLine("GRAPHIC", "popState without a matching pushState: ignored");
    return false;
  }
  m_state = m_stateStack[--m_stateCount];
  return true;
}

void Graphic::pushState() { pushStateRecord(); }

void Graphic::popState() { popStateRecord(); }

// ---- matrices ----------------------------------------------------------------------

void Graphic::translate(const Vector3& v) { translate(v.x, v.y, v.z); }

void Graphic::scale(const Vector3& v) { scale(v.x, v.y, v.z); }

// Clearing the translation after inverting leaves the inverse of rotation and scale together, so
// the second matrix is free of scale only when the model-view is.
void Graphic::storeInverseModelView() {
  m_inverseModelView = invertMatrix(getModelViewMatrix());
  m_inverseRotation = m_inverseModelView;
  setMatrixTranslation(m_inverseRotation, 0.0f, 0.0f, 0.0f);
}

// Rebuilds the matrix as a diagonal of the axis scales with the old translation in column 3, then
// loads it in place of the current one.
void Graphic::removeRotation() {
  const Matrix4x4 m = getModelViewMatrix();
  const Vector3 s = getMatrixScale(m);
  Matrix4x4 r = buildScaleMatrix(s.x, s.y, s.z);
  setMatrixTranslation(r, m(0, 3), m(1, 3), m(2, 3));
  loadMatrix(r);
}

void Graphic::rotate(float x, float y, float z) {
  rotateY(y);
  rotateX(x);
  rotateZ(z);
}

// ---- drawing -----------------------------------------------------------------------------

void Graphic::drawPrimitives(int, int, int) { VESK_ASSERT_TEXT(false, "false"); }

void Graphic::drawIndexedPrimitives(int) { VESK_ASSERT_TEXT(false, "false"); }

// The mesh must not be null, but either of its buffers may be. The buffers go into the requested
// block before the draw is issued, since the draw takes them from there and receives only a count.
void Graphic::drawMesh(Mesh* mesh, Material* material) {
  RenderStateBlock& req = RenderState::requested();
  if (mesh->vertexBuffer) {
    req.clientFlags |= mesh->vertexBuffer->getVertexDecl();
  } else if (req.vertexBuffers[0]) {
    // Widening before the complement matters: a complement taken in 32 bits would extend with
    // zeros and clear the upper flags too.
    req.clientFlags &= ~uint64_t{req.vertexBuffers[0]->getVertexDecl()};
  }
  req.vertexBuffers[0] = mesh->vertexBuffer;
  req.indexBuffer = mesh->indexBuffer;

  activateMaterial(material);
  drawIndexedPrimitives(mesh->indexBuffer ? static_cast<int>(mesh->indexBuffer->getNbPrimitives()) : 0);
  deactivateMaterial(material);

  // The block is process-wide, so the mesh's buffers and their client flags are withdrawn; a later
  // draw would otherwise still find them requested.
  if (req.vertexBuffers[0]) req.clientFlags &= ~uint64_t{req.vertexBuffers[0]->getVertexDecl()};
  req.vertexBuffers[0] = nullptr;
  req.indexBuffer = nullptr;
}

bool Graphic::hitTestRect(float px, float py, float x0, float y0, float x1, float y1) {
  const Vector3 a = transformByModelView(x0, y0, 0.0f);
  const Vector3 b = transformByModelView(x1, y1, 0.0f);
  // The min and max put the corners in order, because a negative scale swaps them: x 0 to 10 under
  // scale -1 becomes 0 to -10, and px -4 still hits. Edges count as inside.
  return px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x) && py >= std::min(a.y, b.y) &&
         py <= std::max(a.y, b.y);
}

void Graphic::drawSprite(Texture* texture, float x, float y, float w, float h, float srcX, float srcY,
                         float extra) {
  drawQuad(texture, x, y, w, h, srcX, srcY, srcX + w, srcY + h, extra);
}

void Graphic::fillRect(float x, float y, float w, float h, float extra) {
  drawQuad(nullptr, x, y, w, h, 0.0f, 0.0f, 0.0f, 0.0f, extra);
}

Vector3 Graphic::transformByModelView(float x, float y, float z) {
  return transformPoint(getModelViewMatrix(), {x, y, z});
}

// ---- creation --------------------------------------------------------------------------

VertexBuffer* Graphic::createVertexBuffer(uint32_t, uint32_t) {
  // The base creators assert; null is what the caller gets if execution goes on after that.
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

IndexBuffer* Graphic::createIndexBuffer(int, uint32_t) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Texture* Graphic::createTexture(int) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Texture* Graphic::createAndLoadTexture(const void*) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Texture* Graphic::createTexture(const std::string&) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Texture* Graphic::createTexture(int, int, int) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Texture* Graphic::createTexture(int, bool) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Texture* Graphic::createTexture(const std::string&, bool) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Texture* Graphic::createTexture(int, int, int, bool) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Material* Graphic::createMaterial(const std::string& name) { return new Material(name); }

// ---- render state ------------------------------------------------------------------------

void Graphic::commitState() {
  // The requested block is read, not cleared, so requests persist from one commit to the next.
  // Empty vertex slots and texture units are sent as null too, which lets an applier unbind what
  // was there.
  RenderStateBlock& req = RenderState::requested();
  applyProgram(req.program);
  applyDepthStencil(req.depthStencil);
  applyBlend(req.blend);
  applyCull(req.cull);
  applyRenderTarget(req.renderTarget);
  applyIndexBuffer(req.indexBuffer);
  applyClientStates(req.clientFlags);
  for (int slot = 0; slot < kVertexBufferSlots; ++slot) applyVertexBuffer(slot, req.vertexBuffers[slot]);
  for (int unit = 0; unit < RenderState::maxTextureUnits(); ++unit)
    applyTexture(unit, req.textures[unit], true);
}

}  // namespace Vesk
