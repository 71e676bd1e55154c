#pragma once
// VertexBufferSpritesGraphic: the sprite batcher. A GraphicWrapper that collects
// textured and coloured quads into one vertex stream and draws each run of quads
// sharing a texture and a blend mode with one triangle-strip draw of the renderer
// it wraps.
//
// The batcher keeps its own 2D transform (translation, z angle, scale), colour
// and blend mode on the CPU, transforms quad corners itself and hands the wrapped
// renderer screen-space vertices; between beginFrame and endFrame the wrapped
// model-view is identity. A batch holds at most the capacity given at
// construction: a quad past it flushes the batch first. The state stack holds 30
// records; a push past it is refused (logged) and its pop absorbed.
//
// Built without a wrapped renderer (stored mode), flushed batches are kept in
// vertex buffers of their own and drawn later on any graphic with
// replayStoredBatches.
//
// Depends on: GraphicWrapper, VertexBuffer, RenderState, Matrix4x4, ProfilerScope.

#include <memory>
#include <vector>

#include "framework/graphics/GraphicWrapper.h"

namespace Vesk {

class VertexBuffer;

/// One quad as the batcher stores it: size, first corner in screen space, angle,
/// colour, blend mode and normalised texture coordinates.
class FloatSpriteRectangle {
 public:
  virtual ~FloatSpriteRectangle() = default;

  /// The corner at (x, y).
  Vector2 corner1() const { return {x, y}; }
  /// The corner along the height.
  Vector2 corner2() const;
  /// The corner along the width.
  Vector2 corner3() const;
  /// The corner opposite the first.
  Vector2 corner4() const;

  float width = 0.0f;
  float height = 0.0f;
  Texture* texture = nullptr;
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  int blendMode = BlendMode::kAlpha;
  float uLeft = 0.0f;
  float vTop = 0.0f;
  float uRight = 0.0f;
  float vBottom = 0.0f;
  /// Valid when angle != 0.
  float cosAngle = 1.0f;
  float sinAngle = 0.0f;
};

/// The batcher's state record, pushed and popped as a unit.
struct SpritesGraphicState {
  int userValue = 0;
  void* userPointer = nullptr;
  float alpha = 1.0f;
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float tx = 0.0f;
  float ty = 0.0f;
  float tz = 0.0f;
  float sx = 1.0f;
  float sy = 1.0f;
  float sz = 1.0f;
  int blendMode = BlendMode::kAlpha;
  /// Degrees.
  float angle = 0.0f;
};

class VertexBufferSpritesGraphic final : public GraphicWrapper {
 public:
  static constexpr int kStateStackSize = 30;
  /// Bytes of a textured vertex (x, y, z, u, v, r, g, b, a) and of a coloured one.
  static constexpr int kTexturedVertexSize = 36;
  static constexpr int kColoredVertexSize = 28;
  /// Stored batches a batcher without a wrapped renderer keeps per frame.
  static constexpr int kMaxStoredBatches = 256;

  /// wrapped: the renderer drawn with (not owned), or null for the stored mode.
  /// maxRectangles: quads per batch (at least 1).
  VertexBufferSpritesGraphic(Graphic* wrapped, int maxRectangles);
  ~VertexBufferSpritesGraphic() override;

  // ---- frame ---------------------------------------------------------------------------
  void setClearOnBeginFrame(bool on) override { m_clearOnBeginFrame = on ? 1 : 0; }
  void onAttach() override;
  void onDetach() override;
  void beginFrame() override;
  /// Flushes the last batch and restores the wrapped renderer's state.
  void endFrame() override;
  void onFrameHook() override {}

  // ---- colour and state record ---------------------------------------------------------
  float getRed() const override { return m_sprite.red; }
  float getBlue() const override { return m_sprite.blue; }
  float getGreen() const override { return m_sprite.green; }
  float getAlpha() const override { return m_sprite.alpha; }
  /// (red, green, blue, 1).
  ColorRGBA getColor() const override;
  void setUserPointer(void* pointer) override { m_sprite.userPointer = pointer; }
  void* getUserPointer() const override { return m_sprite.userPointer; }
  void multiplyAlpha(float factor) override { m_sprite.alpha *= factor; }
  void setAlpha(float alpha) override { m_sprite.alpha = alpha; }
  void multiplyColor(float r, float g, float b) override;
  void multiplyColor(const ColorRGB& color) override;
  void setColor(float r, float g, float b) override;
  void setColor(const ColorRGB& color) override;
  /// The batch blend mode of the following quads: 3 when true, else 2.
  void setAdditive(bool additive) override;
  void pushState() override;
  void popState() override;

  // ---- 2D transform --------------------------------------------------------------------
  using GraphicWrapper::scale;
  using GraphicWrapper::translate;
  /// The offset is scaled and rotated by the current transform before it is added.
  void translate(float x, float y, float z) override;
  void scale(float x, float y, float z) override;
  void rotateX(float) override {}
  void rotateY(float) override {}
  void rotateZ(float degrees) override;
  void multMatrix(const Matrix4x4& m) override;
  void loadMatrix(const Matrix4x4&) override {}
  Matrix4x4 getModelViewMatrix() override;

  // ---- drawing -------------------------------------------------------------------------
  void drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                float texRight, float texBottom, float extra = 0.0f) override;
  void fillRect(float x, float y, float w, float h, float extra = 0.0f) override;
  void drawSprite(Texture* texture, float x, float y, float w, float h, float srcX, float srcY,
                  float extra = 0.0f) override;
  void drawPrimitives(int, int, int) override {}
  void drawIndexedPrimitives(int) override {}
  bool hitTestRect(float px, float py, float x0, float y0, float x1, float y1) override;
  Vector3 transformByModelView(float x, float y, float z) override;
  /// Draws the batch so far, then clips the wrapped renderer to the rectangle's screen box. Stored
  /// batches are drawn wherever they are replayed: no clip reaches them.
  void setClipRect(float x, float y, float w, float h) override;
  /// Draws the batch so far, then lets the wrapped renderer draw unclipped.
  void clearClipRect() override;

  // ---- stored mode ---------------------------------------------------------------------
  /// Draws every stored batch on the target, in the order they were flushed.
  void replayStoredBatches(Graphic* target);
  bool hasNoStoredBatches() const { return m_storedBatches.empty(); }
  /// Releases every stored buffer and forgets the batches.
  void clearStoredBatches();

  // ---- inspection ----------------------------------------------------------------------
  int getMaxRectangles() const { return m_maxRectangles; }
  int getRectangleCount() const { return m_rectangleCount; }
  bool isInFrame() const { return m_inFrame != 0; }
  const SpritesGraphicState& getSpriteState() const { return m_sprite; }
  int getSpriteStateDepth() const { return m_depth; }

 private:
  struct StoredBatch {
    int rectangles = 0;
    Texture* texture = nullptr;
    int blendMode = BlendMode::kAlpha;
    std::unique_ptr<VertexBuffer> buffer;
  };

  Graphic* bufferMaker() const;
  void flushBuffer();
  /// Loads the buffer with `rectangles` quads of staged vertices and draws it on the target.
  void drawBatch(Graphic* target, VertexBuffer* buffer, Texture* texture, int blendMode, int rectangles,
                 bool load);
  void appendRectangle(const FloatSpriteRectangle& rect);

  int m_maxRectangles;
  int m_totalSizeOfBuffer;
  int m_ring = 0;
  FloatSpriteRectangle m_rects[2];
  FloatSpriteRectangle* m_lastRect = nullptr;
  std::vector<float> m_staging;
  int m_rectangleCount = 0;
  Texture* m_batchTexture = nullptr;
  int m_batchBlendMode = BlendMode::kAlpha;
  std::vector<StoredBatch> m_storedBatches;
  std::unique_ptr<VertexBuffer> m_coloredBuffer;
  std::unique_ptr<VertexBuffer> m_texturedBuffer;
  uint8_t m_inFrame = 0;
  SpritesGraphicState m_sprite;
  SpritesGraphicState m_stack[kStateStackSize];
  int m_depth = 0;
  int m_refusedPushes = 0;
};

}  // namespace Vesk
