#pragma once
// Graphic: the one abstract renderer every drawing goes through.
//
// A Graphic carries a current state record (colour, alpha, blend mode,
// lighting, user values) with a stack of 20 for pushState / popState, a matrix
// stack (kept by the concrete renderer), quads, sprites, lines, buffer draws,
// materials, texture and buffer creation, and the appliers of the process-wide
// render-state block (RenderState.h).
//
// Coordinates are logical pixels, origin top-left, y down; angles are degrees;
// matrices are row-major (Matrix4x4.h). The concrete renderer of the game is
// OGLGraphic (OpenGL ES 1.1); GraphicWrapper forwards to another Graphic.

#include <cstdint>
#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/RenderState.h"

namespace Vesk {

class Painter;
class Texture;
class Material;
class VertexBuffer;
class IndexBuffer;
class TextureGraphic;

/// Blend modes of the framework.
struct BlendMode {
  static constexpr int kNone = 0;
  static constexpr int kAlphaTest = 1;
  static constexpr int kAlpha = 2;
  static constexpr int kAdditive = 3;
};

/// How texture unit 0 combines the texel with a constant colour (setTextureCombine).
struct TextureCombine {
  /// The fixed-function default: texel times vertex colour.
  static constexpr int kModulate = 0;
  /// Texel times the constant colour.
  static constexpr int kConstantModulate = 1;
  /// Texel blended towards the constant colour by the constant's alpha.
  static constexpr int kConstantInterpolate = 2;
};

/// The unit of pushState / popState.
struct GraphicState {
  int userValue = 0;
  void* userPointer = nullptr;
  int blendMode = BlendMode::kAlpha;
  uint8_t lighting = 1;
  float alpha = 1.0f;
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  /// A fourth colour factor; only material activation reads it.
  float colorW = 1.0f;
};

/// A mesh as the renderer draws it: a vertex buffer and an index buffer.
struct Mesh {
  uint32_t id = 0;
  VertexBuffer* vertexBuffer = nullptr;
  IndexBuffer* indexBuffer = nullptr;
};

class Graphic {
 public:
  static constexpr int kStateStackSize = 20;

  Graphic() = default;
  virtual ~Graphic() = default;
  Graphic(const Graphic&) = delete;
  Graphic& operator=(const Graphic&) = delete;

  /// The process-wide current renderer (made at start-up), or null.
  static Graphic* getCurrentGraphic() { return s_current; }
  static void setCurrentGraphic(Graphic* graphic) { s_current = graphic; }

  // ---- frame and view -------------------------------------------------------
  virtual void setViewport(int x, int y, int width, int height);
  /// Bit 0 of mode set: fovDeg is vertical.
  virtual void setPerspective(int mode, float fovDeg, float width, float height, float nearZ, float farZ);
  virtual void setOrthographic(float left, float top, float right, float bottom, float nearZ, float farZ);
  virtual void setClearOnBeginFrame(bool on);
  virtual void setFlushOnEndFrame(bool on);
  virtual void clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth, bool clearStencil);
  virtual void onAttach() {}
  virtual void onDetach() {}
  virtual void beginFrame();
  virtual void endFrame() {}
  /// beginFrame, the painter's paint with this graphic, endFrame.
  virtual void paint(Painter* painter);
  virtual bool getFlag() const { return m_flag != 0; }
  virtual void setFlag(bool flag) { m_flag = flag ? 1 : 0; }
  virtual void onFrameHook() {}

  // ---- colour and state record ------------------------------------------------
  virtual float getRed() const { return m_state.red; }
  virtual float getBlue() const { return m_state.blue; }
  virtual float getGreen() const { return m_state.green; }
  virtual float getAlpha() const { return m_state.alpha; }
  /// (red, green, blue, colorW).
  virtual ColorRGBA getColor() const;
  virtual void setUserPointer(void* pointer) { m_state.userPointer = pointer; }
  virtual void* getUserPointer() const { return m_state.userPointer; }
  virtual int getUserValue() const { return m_state.userValue; }
  virtual void setUserValue(int value) { m_state.userValue = value; }
  virtual void multiplyAlpha(float factor) { m_state.alpha *= factor; }
  virtual void setAlpha(float alpha) { m_state.alpha = alpha; }
  virtual void setLightingEnabled(bool on) { m_state.lighting = on ? 1 : 0; }
  virtual void multiplyColor(float r, float g, float b);
  virtual void multiplyColor(const ColorRGB& color);
  /// Red, green, blue; alpha untouched.
  virtual void setColor(float r, float g, float b);
  virtual void setColor(const ColorRGB& color);
  /// Blend mode 3 when true, else 2.
  virtual void setAdditive(bool additive);
  virtual void setBlendMode(int mode) { m_state.blendMode = mode; }
  /// Writes the requested blend record from the current blend mode.
  virtual void applyBlendMode();
  /// Pushes the current state record. Past 20 records the push is refused with a logged
  /// error; the matching popState is then absorbed so pairs stay balanced.
  virtual void pushState();
  /// Pops the state record pushed last; an unmatched pop is refused with a logged error.
  virtual void popState();

  // ---- matrices -------------------------------------------------------------------
  virtual void translate(float x, float y, float z) = 0;
  virtual void translate(const Vector3& v);
  virtual void scale(float x, float y, float z) = 0;
  virtual void scale(const Vector3& v);
  virtual void rotateX(float degrees) = 0;
  virtual void rotateY(float degrees) = 0;
  virtual void rotateZ(float degrees) = 0;
  virtual void multMatrix(const Matrix4x4& m) = 0;
  virtual void loadMatrix(const Matrix4x4& m) = 0;
  virtual void setProjectionMatrix(const Matrix4x4& m) {}
  virtual void setTextureMatrix(const Matrix4x4& m) {}
  virtual Matrix4x4 getModelViewMatrix() = 0;
  virtual Matrix4x4 getProjectionMatrix() { return kIdentityMatrix; }
  virtual Matrix4x4 getTextureMatrix() { return kIdentityMatrix; }
  virtual const Matrix4x4& getInverseModelView() const { return m_inverseModelView; }
  virtual const Matrix4x4& getInverseRotation() const { return m_inverseRotation; }
  /// Stores the inverse of the model-view, and the same without translation.
  virtual void storeInverseModelView();
  /// Keeps translation and per-axis scale of the model-view, drops its rotation.
  virtual void removeRotation();
  /// rotateY(y), rotateX(x), rotateZ(z).
  virtual void rotate(float x, float y, float z);

  // ---- drawing ----------------------------------------------------------------------
  /// A quad at (x, y) of size (w, h) showing the texel rectangle (left, top)-(right, bottom)
  /// of texture (or the plain colour without one).
  virtual void drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                        float texRight, float texBottom, float extra = 0.0f) = 0;
  /// Draws primitives from the requested vertex buffers.
  virtual void drawPrimitives(int primitiveType, int first, int count);
  /// Draws primitives from the requested index buffer.
  virtual void drawIndexedPrimitives(int count);
  virtual void drawMesh(Mesh* mesh, Material* material);
  virtual void drawSkinnedMesh(Mesh* mesh, Material* material, int matrixCount, const Matrix4x4* matrices) {}
  virtual void activateMaterial(Material* material) = 0;
  virtual void deactivateMaterial(Material* material) = 0;
  /// True when (px, py) lies in the box spanned by the two corners after the model-view.
  virtual bool hitTestRect(float px, float py, float x0, float y0, float x1, float y1);
  /// A 1:1 copy of the texture area at (srcX, srcY) of size (w, h) to (x, y).
  virtual void drawSprite(Texture* texture, float x, float y, float w, float h, float srcX, float srcY,
                          float extra = 0.0f);
  /// points: count (x, y) pairs.
  virtual void drawLineStrip(const float* points, int count, bool smooth, float width) {}
  /// points: count (x, y, z) triples.
  virtual void drawLineStrip3D(const float* points, int count, bool smooth, float width) {}
  virtual void fillRect(float x, float y, float w, float h, float extra = 0.0f);
  virtual Vector3 transformByModelView(float x, float y, float z);

  // ---- clipping ----------------------------------------------------------------------------
  /// Draws only inside the rectangle at (x, y) of size (w, h) of the current model-view (its
  /// bounding box on the screen, to whole pixels) until clearClipRect. One clip at a time: a new
  /// one replaces the last. The base renderer draws unclipped.
  virtual void setClipRect(float x, float y, float w, float h) {}
  /// Draws unclipped again.
  virtual void clearClipRect() {}

  // ---- creation ------------------------------------------------------------------------
  virtual VertexBuffer* createVertexBuffer(uint32_t vertexDecl, uint32_t usage);
  virtual IndexBuffer* createIndexBuffer(int primitiveType, uint32_t usage);
  virtual Texture* createTexture(int repositoryIndex);
  virtual Texture* createAndLoadTexture(const void* imageData);
  virtual Texture* createTexture(const std::string& name);
  virtual Texture* createTexture(int width, int height, int pixelFormat);
  virtual Texture* createTextureVariant() { return nullptr; }
  virtual Texture* createTexture(int repositoryIndex, bool mipmaps);
  virtual Texture* createTexture(const std::string& name, bool mipmaps);
  virtual Texture* createTexture(int width, int height, int pixelFormat, bool mipmaps);
  virtual Material* createMaterial(const std::string& name);

  // ---- render state --------------------------------------------------------------------
  /// Sends the requested render state through the appliers.
  virtual void commitState();
  virtual void forceCommitState() {}
  virtual void applyTexture(int unit, Texture* texture, bool applyParameters) {}
  virtual void applyDepthStencil(const DepthStencilState& state) {}
  virtual void applyCull(const CullState& state) {}
  virtual void applyBlend(const BlendState& state) {}
  virtual void applyRenderTarget(TextureGraphic* target) {}
  virtual void applyClientStates(uint64_t flags) {}
  virtual void applyVertexBuffer(int slot, VertexBuffer* buffer) {}
  virtual void applyIndexBuffer(IndexBuffer* buffer) {}
  virtual void applyProgram(ShaderProgram* program) {}
  virtual void applyTextureParameters(int unit) {}
  /// The texture environment of unit 0: one of TextureCombine, with the constant colour of the
  /// two constant modes. The state lives outside the render-state block: whoever leaves
  /// kModulate sets it back after drawing.
  virtual void setTextureCombine(int mode, const ColorRGBA& constant) {}

  // ---- fields ---------------------------------------------------------------------------
  bool getClearOnBeginFrame() const { return m_clearOnBeginFrame != 0; }
  bool getFlushOnEndFrame() const { return m_flushOnEndFrame != 0; }
  const GraphicState& getState() const { return m_state; }
  int getBlendMode() const { return m_state.blendMode; }
  /// Records pushed and not yet popped.
  int getStateDepth() const { return m_stateCount; }

 protected:
  /// Pushes the record; false (logged) when the stack is full.
  bool pushStateRecord();
  /// Pops a record; false when the pop matches a refused push or the stack is empty (logged).
  bool popStateRecord();

  Matrix4x4 m_inverseModelView;
  Matrix4x4 m_inverseRotation;
  uint8_t m_clearOnBeginFrame = 1;
  uint8_t m_flushOnEndFrame = 0;
  uint8_t m_flag = 1;
  GraphicState m_stateStack[kStateStackSize];
  int m_stateCount = 0;
  /// Pushes refused because the stack was full, still waiting for their pops.
  int m_refusedPushes = 0;
  GraphicState m_state;

 private:
  static inline Graphic* s_current = nullptr;
};

}  // namespace Vesk
