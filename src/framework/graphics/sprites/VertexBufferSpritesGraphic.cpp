#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"

#include <algorithm>
#include <cmath>

#include "framework/Assert.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/VertexBuffer.h"
#include "framework/time/Profiler.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

constexpr uint32_t kColoredDecl = VD_POSITIONS | VD_COLORS;
constexpr uint32_t kTexturedDecl = VD_POSITIONS | VD_TEXCOORDS | VD_COLORS;
constexpr int kTexturedFloats = VertexBufferSpritesGraphic::kTexturedVertexSize / 4;
constexpr int kColoredFloats = VertexBufferSpritesGraphic::kColoredVertexSize / 4;

Matrix4x4 composeTransform(const SpritesGraphicState& s) {
  return composeMatrix({s.tx, s.ty, s.tz}, {0.0f, 0.0f, s.angle}, {s.sx, s.sy, s.sz}, 1);
}

}  // namespace

// ---- FloatSpriteRectangle ---------------------------------------------------------------

Vector2 FloatSpriteRectangle::corner2() const {
  const float c = angle != 0.0f ? cosAngle : 1.0f;
  const float s = angle != 0.0f ? sinAngle : 0.0f;
  return {x - s * height, y + c * height};
}

Vector2 FloatSpriteRectangle::corner3() const {
  const float c = angle != 0.0f ? cosAngle : 1.0f;
  const float s = angle != 0.0f ? sinAngle : 0.0f;
  return {x + c * width, y + s * width};
}

Vector2 FloatSpriteRectangle::corner4() const {
  const float c = angle != 0.0f ? cosAngle : 1.0f;
  const float s = angle != 0.0f ? sinAngle : 0.0f;
  return {x + c * width - s * height, y + s * width + c * height};
}

// ---- construction ---------------------------------------------------------------------------

VertexBufferSpritesGraphic::VertexBufferSpritesGraphic(Graphic* wrapped, int maxRectangles)
    : GraphicWrapper(wrapped),
      m_maxRectangles(std::max(1, maxRectangles)),
      m_totalSizeOfBuffer(m_maxRectangles * 6 * kTexturedVertexSize) {
  // The staging buffer is sized for the larger vertex and allocated once.
  m_staging.assign(static_cast<size_t>(m_totalSizeOfBuffer) / sizeof(float), 0.0f);
  if (Graphic* maker = bufferMaker()) {
    m_coloredBuffer.reset(maker->createVertexBuffer(kColoredDecl, kUsageStream));
    m_texturedBuffer.reset(maker->createVertexBuffer(kTexturedDecl, kUsageStream));
  }
  m_clearOnBeginFrame = 0;
}

VertexBufferSpritesGraphic::~VertexBufferSpritesGraphic() { clearStoredBatches(); }

Graphic* VertexBufferSpritesGraphic::bufferMaker() const {
  return m_wrapped ? m_wrapped : Graphic::getCurrentGraphic();
}

// ---- frame -----------------------------------------------------------------------------------

void VertexBufferSpritesGraphic::onAttach() {
  if (m_wrapped) m_wrapped->onAttach();
}

void VertexBufferSpritesGraphic::onDetach() {
  if (m_wrapped) m_wrapped->onDetach();
}

void VertexBufferSpritesGraphic::beginFrame() {
  m_depth = 0;
  m_refusedPushes = 0;
  m_lastRect = nullptr;
  m_batchBlendMode = BlendMode::kAlpha;
  m_batchTexture = nullptr;
  m_rectangleCount = 0;
  if (!m_wrapped) {
    clearStoredBatches();
    m_sprite.tx = m_sprite.ty = m_sprite.tz = 0.0f;
    m_sprite.angle = 0.0f;
    m_sprite.sx = m_sprite.sy = m_sprite.sz = 1.0f;
    m_sprite.red = m_sprite.green = m_sprite.blue = m_sprite.alpha = 1.0f;
    m_inFrame = 1;
    return;
  }
  const LocationComponents placed = decomposeMatrix(m_wrapped->getModelViewMatrix(), 1, 1);
  m_sprite.tx = placed.position.x;
  m_sprite.ty = placed.position.y;
  m_sprite.tz = 0.0f;
  m_sprite.angle = placed.rotation.z;
  m_sprite.sx = placed.scale.x;
  m_sprite.sy = placed.scale.y;
  m_sprite.sz = placed.scale.z;
  const ColorRGBA color = m_wrapped->getColor();
  m_sprite.red = color.r;
  m_sprite.green = color.g;
  m_sprite.blue = color.b;
  m_sprite.alpha = m_wrapped->getAlpha();
  // The vertices arrive transformed: the wrapped model-view is identity while the batch draws.
  m_wrapped->pushState();
  m_wrapped->loadMatrix(kIdentityMatrix);
  m_inFrame = 1;
}

void VertexBufferSpritesGraphic::endFrame() {
  ProfilerScope scope("VertexBufferSpritesGraphic::closeFrame");
  flushBuffer();
  if (m_wrapped) m_wrapped->popState();
  m_inFrame = 0;
}

// ---- colour and state record --------------------------------------------------------------------

ColorRGBA VertexBufferSpritesGraphic::getColor() const {
  return {m_sprite.red, m_sprite.green, m_sprite.blue, 1.0f};
}

void VertexBufferSpritesGraphic::multiplyColor(float r, float g, float b) {
  m_sprite.red *= r;
  m_sprite.green *= g;
  m_sprite.blue *= b;
}

void VertexBufferSpritesGraphic::multiplyColor(const ColorRGB& color) {
  multiplyColor(color.r, color.g, color.b);
}

void VertexBufferSpritesGraphic::setColor(float r, float g, float b) {
  m_sprite.red = r;
  m_sprite.green = g;
  m_sprite.blue = b;
}

void VertexBufferSpritesGraphic::setColor(const ColorRGB& color) { setColor(color.r, color.g, color.b); }

void VertexBufferSpritesGraphic::setAdditive(bool additive) {
  m_sprite.blendMode = additive ? BlendMode::kAdditive : BlendMode::kAlpha;
}

void VertexBufferSpritesGraphic::pushState() {
  if (m_depth >= kStateStackSize) {
    // Refuse rather than write past the stack; the matching pop is absorbed.
    ++m_refusedPushes;
    Platform::logLine("GRAPHIC", "sprite batcher state stack full (%d records): pushState refused",
                      kStateStackSize);
    return;
  }
  m_stack[m_depth++] = m_sprite;
}

void VertexBufferSpritesGraphic::popState() {
  if (m_refusedPushes > 0) {
    --m_refusedPushes;
    return;
  }
  if (m_depth == 0) {
    Platform::logLine("GRAPHIC", "sprite batcher popState without a matching pushState: ignored");
    return;
  }
  m_sprite = m_stack[--m_depth];
}

// ---- 2D transform -----------------------------------------------------------------------------------

void VertexBufferSpritesGraphic::translate(float x, float y, float z) {
  const float dx = x * m_sprite.sx;
  const float dy = y * m_sprite.sy;
  const float rad = degreesToRadians(m_sprite.angle);
  const float c = std::cos(rad);
  const float s = std::sin(rad);
  m_sprite.tx += dx * c - dy * s;
  m_sprite.ty += dx * s + dy * c;
  m_sprite.tz += z * m_sprite.sz;
}

void VertexBufferSpritesGraphic::scale(float x, float y, float z) {
  m_sprite.sx *= x;
  m_sprite.sy *= y;
  m_sprite.sz *= z;
}

void VertexBufferSpritesGraphic::rotateZ(float degrees) {
  if (degrees == 0.0f) return;
  const Matrix4x4 m = composeTransform(m_sprite) * buildRotationZMatrix(degrees);
  const LocationComponents parts = decomposeMatrix(m, 1, 1);
  m_sprite.tx = parts.position.x;
  m_sprite.ty = parts.position.y;
  m_sprite.tz = parts.position.z;
  m_sprite.angle = parts.rotation.z;
  m_sprite.sx = parts.scale.x;
  m_sprite.sy = parts.scale.y;
  m_sprite.sz = parts.scale.z;
}

void VertexBufferSpritesGraphic::multMatrix(const Matrix4x4& m) {
  const LocationComponents parts = decomposeMatrix(m, 1, 1);
  translate(parts.position.x, parts.position.y, parts.position.z);
  rotateZ(parts.rotation.z);
  scale(parts.scale.x, parts.scale.y, parts.scale.z);
}

Matrix4x4 VertexBufferSpritesGraphic::getModelViewMatrix() { return composeTransform(m_sprite); }

Vector3 VertexBufferSpritesGraphic::transformByModelView(float x, float y, float) {
  const float rad = degreesToRadians(m_sprite.angle);
  const float c = std::cos(rad);
  const float s = std::sin(rad);
  return {m_sprite.tx + c * m_sprite.sx * x - s * m_sprite.sy * y,
          m_sprite.ty + s * m_sprite.sx * x + c * m_sprite.sy * y, 0.0f};
}

bool VertexBufferSpritesGraphic::hitTestRect(float px, float py, float x0, float y0, float x1, float y1) {
  const Vector3 a = transformByModelView(x0, y0, 0.0f);
  const Vector3 b = transformByModelView(x1, y1, 0.0f);
  return px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x) && py >= std::min(a.y, b.y) &&
         py <= std::max(a.y, b.y);
}

void VertexBufferSpritesGraphic::setClipRect(float x, float y, float w, float h) {
  flushBuffer();
  if (!m_wrapped) return;
  // the wrapped renderer's model-view is the identity: the box goes over in screen pixels
  const Vector3 corners[4] = {transformByModelView(x, y, 0.0f), transformByModelView(x + w, y, 0.0f),
                              transformByModelView(x, y + h, 0.0f), transformByModelView(x + w, y + h, 0.0f)};
  float left = corners[0].x;
  float right = corners[0].x;
  float top = corners[0].y;
  float bottom = corners[0].y;
  for (const Vector3& corner : corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    top = std::min(top, corner.y);
    bottom = std::max(bottom, corner.y);
  }
  m_wrapped->setClipRect(left, top, right - left, bottom - top);
}

void VertexBufferSpritesGraphic::clearClipRect() {
  flushBuffer();
  if (m_wrapped) m_wrapped->clearClipRect();
}

// ---- drawing ------------------------------------------------------------------------------------------

void VertexBufferSpritesGraphic::fillRect(float x, float y, float w, float h, float extra) {
  drawQuad(nullptr, x, y, w, h, 0.0f, 0.0f, 0.0f, 0.0f, extra);
}

void VertexBufferSpritesGraphic::drawSprite(Texture* texture, float x, float y, float w, float h, float srcX,
                                            float srcY, float extra) {
  drawQuad(texture, x, y, w, h, srcX, srcY, srcX + w, srcY + h, extra);
}

void VertexBufferSpritesGraphic::drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft,
                                          float texTop, float texRight, float texBottom, float) {
  ProfilerScope scope("SpritesGraphic::drawQuad");
  m_ring ^= 1;
  FloatSpriteRectangle& rect = m_rects[m_ring];
  rect.blendMode = m_sprite.blendMode;
  rect.width = m_sprite.sx * w;
  rect.height = m_sprite.sy * h;
  if (m_sprite.angle != 0.0f) {
    const float rad = m_sprite.angle * kPi / 180.0f;
    rect.cosAngle = std::cos(rad);
    rect.sinAngle = std::sin(rad);
    rect.x = m_sprite.tx + rect.cosAngle * m_sprite.sx * x - rect.sinAngle * m_sprite.sy * y;
    rect.y = m_sprite.ty + rect.sinAngle * m_sprite.sx * x + rect.cosAngle * m_sprite.sy * y;
  } else {
    rect.cosAngle = 1.0f;
    rect.sinAngle = 0.0f;
    rect.x = m_sprite.tx + m_sprite.sx * x;
    rect.y = m_sprite.ty + m_sprite.sy * y;
  }
  rect.angle = m_sprite.angle;
  rect.texture = texture;
  rect.r = m_sprite.red;
  rect.g = m_sprite.green;
  rect.b = m_sprite.blue;
  rect.a = m_sprite.alpha;
  if (texture) {
    const float tw = texture->getWidth();
    const float th = texture->getHeight();
    rect.uLeft = texLeft / tw;
    rect.vTop = texTop / th;
    rect.uRight = texRight / tw;
    rect.vBottom = texBottom / th;
  } else {
    rect.uLeft = rect.vTop = rect.uRight = rect.vBottom = 0.0f;
  }

  if (m_lastRect && (m_lastRect->blendMode != rect.blendMode || m_lastRect->texture != rect.texture)) {
    flushBuffer();
    m_batchBlendMode = rect.blendMode;
    m_batchTexture = rect.texture;
  } else if (!m_lastRect) {
    m_batchBlendMode = rect.blendMode;
    m_batchTexture = rect.texture;
  } else if (m_rectangleCount >= m_maxRectangles) {
    // A full staging buffer: draw what it holds and continue the run in a new batch.
    flushBuffer();
    m_batchBlendMode = rect.blendMode;
    m_batchTexture = rect.texture;
  }
  appendRectangle(rect);
  m_lastRect = &rect;
}

void VertexBufferSpritesGraphic::appendRectangle(const FloatSpriteRectangle& rect) {
  VESK_ASSERT(m_rectangleCount < m_maxRectangles);
  const bool textured = m_batchTexture != nullptr;
  const int floatsPerVertex = textured ? kTexturedFloats : kColoredFloats;
  float* out = m_staging.data() + static_cast<size_t>(m_rectangleCount) * 6 * floatsPerVertex;
  const Vector2 c1 = rect.corner1();
  const Vector2 c2 = rect.corner2();
  const Vector2 c3 = rect.corner3();
  const Vector2 c4 = rect.corner4();
  struct Corner {
    Vector2 p;
    float u, v, alpha;
  };
  // The first and last vertex repeat a corner with alpha 1: the zero-area
  // triangles they make join this quad to its neighbours in one strip.
  const Corner corners[6] = {{c1, rect.uLeft, rect.vTop, 1.0f},       {c1, rect.uLeft, rect.vTop, rect.a},
                             {c2, rect.uLeft, rect.vBottom, rect.a},  {c3, rect.uRight, rect.vTop, rect.a},
                             {c4, rect.uRight, rect.vBottom, rect.a}, {c4, rect.uRight, rect.vBottom, 1.0f}};
  for (const Corner& c : corners) {
    *out++ = c.p.x;
    *out++ = c.p.y;
    *out++ = 0.0f;
    if (textured) {
      *out++ = c.u;
      *out++ = c.v;
    }
    *out++ = rect.r;
    *out++ = rect.g;
    *out++ = rect.b;
    *out++ = c.alpha;
  }
  ++m_rectangleCount;
}

void VertexBufferSpritesGraphic::drawBatch(Graphic* target, VertexBuffer* buffer, Texture* texture,
                                           int blendMode, int rectangles, bool load) {
  if (load) buffer->load(static_cast<uint64_t>(rectangles) * 6, m_staging.data());
  RenderStateBlock& req = RenderState::requested();
  req.clientFlags |= buffer->getVertexDecl();
  req.vertexBuffers[0] = buffer;
  req.textures[0] = texture;
  target->setBlendMode(blendMode);
  target->applyBlendMode();
  target->drawPrimitives(PrimitiveType::kTriangleStrip, 0, rectangles * 6 - 2);
  req.clientFlags &= ~uint64_t{buffer->getVertexDecl()};
  req.vertexBuffers[0] = nullptr;
  req.textures[0] = nullptr;
  req.blend.enabled = 0;
}

void VertexBufferSpritesGraphic::flushBuffer() {
  if (m_rectangleCount > 0) {
    const bool textured = m_batchTexture != nullptr;
    if (m_wrapped) {
      VertexBuffer* buffer = textured ? m_texturedBuffer.get() : m_coloredBuffer.get();
      // The buffer keeps its storage across batches and frames: the next batch
      // writes into it instead of allocating again.
      if (buffer) drawBatch(m_wrapped, buffer, m_batchTexture, m_batchBlendMode, m_rectangleCount, true);
    } else {
      const bool room = static_cast<int>(m_storedBatches.size()) < kMaxStoredBatches;
      VESK_ASSERT_TEXT(room, "currentStoredBufferIdx < maxNbOfStoredBuffers");
      Graphic* maker = Graphic::getCurrentGraphic();
      if (room && maker) {
        StoredBatch batch;
        batch.rectangles = m_rectangleCount;
        batch.texture = m_batchTexture;
        batch.blendMode = m_batchBlendMode;
        batch.buffer.reset(maker->createVertexBuffer(textured ? kTexturedDecl : kColoredDecl, kUsageStatic));
        if (batch.buffer) {
          batch.buffer->load(static_cast<uint64_t>(m_rectangleCount) * 6, m_staging.data());
          m_storedBatches.push_back(std::move(batch));
        }
      }
    }
  }
  m_batchTexture = nullptr;
  m_rectangleCount = 0;
  m_lastRect = nullptr;
}

// ---- stored mode --------------------------------------------------------------------------------------

void VertexBufferSpritesGraphic::replayStoredBatches(Graphic* target) {
  if (!target) return;
  for (StoredBatch& batch : m_storedBatches) {
    drawBatch(target, batch.buffer.get(), batch.texture, batch.blendMode, batch.rectangles, false);
  }
}

void VertexBufferSpritesGraphic::clearStoredBatches() {
  for (StoredBatch& batch : m_storedBatches) batch.buffer->release();
  m_storedBatches.clear();
}

}  // namespace Vesk
