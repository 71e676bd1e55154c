/*
 * Declares a renderer that stands in front of another one, so that a subclass can change some
 * operations while callers go on using a Graphic pointer. A forwarded call runs on the wrapped
 * object, and the virtual calls that object makes on itself resolve there, so they do not reach an
 * override in the wrapper. Operations kept from the base work the other way: they run on the
 * wrapper and meet its overrides first. Before overriding an operation, check by which of the two
 * ways its callers arrive.
 */
#pragma once
// GraphicWrapper: a Graphic that passes its operations on to another Graphic
// (not owned; it must outlive the wrapper). Subclasses override a few
// operations and keep the forwarding for the rest.
//
// Kept from the Graphic base rather than forwarded: paint (runs the wrapper's
// own beginFrame and endFrame, so overrides take part), setColor of a colour
// record (goes through the forwarding setColor), applyBlendMode (reads the
// wrapper's own state record, whose blend mode stays 2: it always requests alpha
// blending), setTextureMatrix, drawLineStrip and drawLineStrip3D (nothing),
// getTextureMatrix (identity), createTextureVariant (null) and commitState
// (the generic version, whose appliers forward).

#include "framework/graphics/Graphic.h"

namespace Vesk {

class GraphicWrapper : public Graphic {
 public:
  // The pointer is stored as given, with no null check, so it must point to a live renderer before
  // an operation is forwarded.
  explicit GraphicWrapper(Graphic* wrapped) : m_wrapped(wrapped) {}
  ~GraphicWrapper() override = default;

  // Calls made on this pointer go round the overrides of a subclass, which then learns nothing of
  // them.
  Graphic* getWrapped() const { return m_wrapped; }

  // ---- frame and view -------------------------------------------------------------
  void setViewport(int x, int y, int width, int height) override;
  void setPerspective(int mode, float fovDeg, float width, float height, float nearZ, float farZ) override;
  void setOrthographic(float left, float top, float right, float bottom, float nearZ, float farZ) override;
  void setClearOnBeginFrame(bool on) override;
  void setFlushOnEndFrame(bool on) override;
  void clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth, bool clearStencil) override;
  void onAttach() override;
  void onDetach() override;
  void beginFrame() override;
  void endFrame() override;
  bool getFlag() const override;
  void setFlag(bool flag) override;
  void onFrameHook() override;

  // ---- colour and state record ------------------------------------------------------
  float getRed() const override;
  float getBlue() const override;
  float getGreen() const override;
  float getAlpha() const override;
  ColorRGBA getColor() const override;
  void setUserPointer(void* pointer) override;
  void* getUserPointer() const override;
  int getUserValue() const override;
  void setUserValue(int value) override;
  void multiplyAlpha(float factor) override;
  void setAlpha(float alpha) override;
  void setLightingEnabled(bool on) override;
  void multiplyColor(float r, float g, float b) override;
  void multiplyColor(const ColorRGB& color) override;
  // Declaring this overload hides the setColor overloads of the base. The using line below brings
  // them back, so the colour-record form can still be called on a wrapper.
  void setColor(float r, float g, float b) override;
  using Graphic::setColor;
  void setAdditive(bool additive) override;
  void setBlendMode(int mode) override;
  void pushState() override;
  void popState() override;

  // ---- matrices -------------------------------------------------------------------------
  void translate(float x, float y, float z) override;
  void translate(const Vector3& v) override;
  void scale(float x, float y, float z) override;
  void scale(const Vector3& v) override;
  void rotateX(float degrees) override;
  void rotateY(float degrees) override;
  void rotateZ(float degrees) override;
  void multMatrix(const Matrix4x4& m) override;
  void loadMatrix(const Matrix4x4& m) override;
  void setProjectionMatrix(const Matrix4x4& m) override;
  Matrix4x4 getModelViewMatrix() override;
  Matrix4x4 getProjectionMatrix() override;
  // Returned by reference, unlike the two matrices above, which are copies: copy it to keep the
  // value past later calls.
  const Matrix4x4& getInverseModelView() const override;
  const Matrix4x4& getInverseRotation() const override;
  void storeInverseModelView() override;
  void removeRotation() override;
  void rotate(float x, float y, float z) override;

  // ---- drawing ------------------------------------------------------------------------------
  void drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                float texRight, float texBottom, float extra = 0.0f) override;
  void drawPrimitives(int primitiveType, int first, int count) override;
  void drawIndexedPrimitives(int count) override;
  void drawMesh(Mesh* mesh, Material* material) override;
  void drawSkinnedMesh(Mesh* mesh, Material* material, int matrixCount, const Matrix4x4* matrices) override;
  void activateMaterial(Material* material) override;
  void deactivateMaterial(Material* material) override;
  bool hitTestRect(float px, float py, float x0, float y0, float x1, float y1) override;
  // A default argument comes from the type the call is made through, not from the override that
  // runs. Another value of extra here would make the same call differ between a GraphicWrapper
  // pointer and a Graphic pointer.
  void drawSprite(Texture* texture, float x, float y, float w, float h, float srcX, float srcY,
                  float extra = 0.0f) override;
  void fillRect(float x, float y, float w, float h, float extra = 0.0f) override;
  Vector3 transformByModelView(float x, float y, float z) override;
  void setClipRect(float x, float y, float w, float h) override;
  void clearClipRect() override;

  // ---- creation ----------------------------------------------------------------------------------
  VertexBuffer* createVertexBuffer(uint32_t vertexDecl, uint32_t usage) override;
  IndexBuffer* createIndexBuffer(int primitiveType, uint32_t usage) override;
  Texture* createTexture(int repositoryIndex) override;
  Texture* createAndLoadTexture(const void* imageData) override;
  Texture* createTexture(const std::string& name) override;
  Texture* createTexture(int width, int height, int pixelFormat) override;
  // Mind the overloads: createTexture(64, 64) is no 64 x 64 texture. The second int converts to
  // bool, so this form is chosen, with repository index 64 and mipmaps on. A size needs the pixel
  // format as its third argument.
  Texture* createTexture(int repositoryIndex, bool mipmaps) override;
  Texture* createTexture(const std::string& name, bool mipmaps) override;
  Texture* createTexture(int width, int height, int pixelFormat, bool mipmaps) override;
  Material* createMaterial(const std::string& name) override;

  // ---- render state ------------------------------------------------------------------------------
  void forceCommitState() override;
  // The base's commitState calls the appliers on the wrapper, so an override of one sees those
  // changes. forceCommitState is forwarded, and the wrapped object then uses its own appliers.
  void applyTexture(int unit, Texture* texture, bool applyParameters) override;
  void applyDepthStencil(const DepthStencilState& state) override;
  void applyCull(const CullState& state) override;
  void applyBlend(const BlendState& state) override;
  void applyRenderTarget(TextureGraphic* target) override;
  void applyClientStates(uint64_t flags) override;
  void applyVertexBuffer(int slot, VertexBuffer* buffer) override;
  void applyIndexBuffer(IndexBuffer* buffer) override;
  void applyProgram(ShaderProgram* program) override;
  void applyTextureParameters(int unit) override;
  void setTextureCombine(int mode, const ColorRGBA& constant) override;

 protected:
  // Protected so that an override can pass its call on: the operation called on m_wrapped does the
  // work, while the same call on this object would run the override again.
  Graphic* m_wrapped;
};

}  // namespace Vesk
