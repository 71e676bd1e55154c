/*
 * Decorates another Graphic: calls made here run on m_wrapped, which holds the colours, state
 * stack, matrices and frame flags they act on. m_wrapped is used without a null check, so it has
 * to be set before the first call. The wrapped object's own internal calls stay on it and do not
 * come back here; a class derived from the wrapper that intercepts one operation must also
 * intercept the composite ones built on it. Getters that are not virtual in Graphic, such as
 * getState and getStateDepth, read the wrapper's own fields, not those of the wrapped object.
 */
#include "framework/graphics/GraphicWrapper.h"

namespace Vesk {

// Every operation below hands its arguments to the wrapped Graphic unchanged.

void GraphicWrapper::setViewport(int x, int y, int width, int height) {
  m_wrapped->setViewport(x, y, width, height);
}
void GraphicWrapper::setPerspective(int mode, float fovDeg, float width, float height, float nearZ,
                                    float farZ) {
  // The base version builds the matrix and hands it to setProjectionMatrix of the wrapped object,
  // so an override of setProjectionMatrix on the wrapper's side does not see it.
  m_wrapped->setPerspective(mode, fovDeg, width, height, nearZ, farZ);
}
void GraphicWrapper::setOrthographic(float left, float top, float right, float bottom, float nearZ,
                                     float farZ) {
  m_wrapped->setOrthographic(left, top, right, bottom, nearZ, farZ);
}
void GraphicWrapper::setClearOnBeginFrame(bool on) { m_wrapped->setClearOnBeginFrame(on); }
void GraphicWrapper::setFlushOnEndFrame(bool on) { m_wrapped->setFlushOnEndFrame(on); }
void GraphicWrapper::clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth,
                                 bool clearStencil) {
  m_wrapped->clearScreen(color, clearColor, clearDepth, clearStencil);
}
void GraphicWrapper::onAttach() { m_wrapped->onAttach(); }
void GraphicWrapper::onDetach() { m_wrapped->onDetach(); }
// When Graphic::paint runs on a wrapper, it reaches the wrapped object's frame handling through
// this method and endFrame, while the painter is given the wrapper itself, so its drawing passes
// through here as well.
void GraphicWrapper::beginFrame() { m_wrapped->beginFrame(); }
void GraphicWrapper::endFrame() { m_wrapped->endFrame(); }
bool GraphicWrapper::getFlag() const { return m_wrapped->getFlag(); }
void GraphicWrapper::setFlag(bool flag) { m_wrapped->setFlag(flag); }
void GraphicWrapper::onFrameHook() { m_wrapped->onFrameHook(); }
float GraphicWrapper::getRed() const { return m_wrapped->getRed(); }
float GraphicWrapper::getBlue() const { return m_wrapped->getBlue(); }
float GraphicWrapper::getGreen() const { return m_wrapped->getGreen(); }
float GraphicWrapper::getAlpha() const { return m_wrapped->getAlpha(); }
ColorRGBA GraphicWrapper::getColor() const { return m_wrapped->getColor(); }
void GraphicWrapper::setUserPointer(void* pointer) { m_wrapped->setUserPointer(pointer); }
void* GraphicWrapper::getUserPointer() const { return m_wrapped->getUserPointer(); }
int GraphicWrapper::getUserValue() const { return m_wrapped->getUserValue(); }
void GraphicWrapper::setUserValue(int value) { m_wrapped->setUserValue(value); }
void GraphicWrapper::multiplyAlpha(float factor) { m_wrapped->multiplyAlpha(factor); }
void GraphicWrapper::setAlpha(float alpha) { m_wrapped->setAlpha(alpha); }
void GraphicWrapper::setLightingEnabled(bool on) { m_wrapped->setLightingEnabled(on); }
// Factors multiply the wrapped object's current colour, whoever set it: with the base
// implementation, red 0.5 set directly on it and a factor of 0.5 given here make 0.25.
void GraphicWrapper::multiplyColor(float r, float g, float b) { m_wrapped->multiplyColor(r, g, b); }
void GraphicWrapper::multiplyColor(const ColorRGB& color) { m_wrapped->multiplyColor(color); }
void GraphicWrapper::setColor(float r, float g, float b) { m_wrapped->setColor(r, g, b); }
void GraphicWrapper::setAdditive(bool additive) { m_wrapped->setAdditive(additive); }
void GraphicWrapper::setBlendMode(int mode) { m_wrapped->setBlendMode(mode); }
// Wrapper and wrapped object share one stack: 15 records pushed directly on the wrapped object
// leave room for 5 here before the limit of 20 refuses more. Pushes on either side must therefore
// be balanced before the other side pops.
void GraphicWrapper::pushState() { m_wrapped->pushState(); }
void GraphicWrapper::popState() { m_wrapped->popState(); }
void GraphicWrapper::translate(float x, float y, float z) { m_wrapped->translate(x, y, z); }
void GraphicWrapper::translate(const Vector3& v) { m_wrapped->translate(v); }
void GraphicWrapper::scale(float x, float y, float z) { m_wrapped->scale(x, y, z); }
void GraphicWrapper::scale(const Vector3& v) { m_wrapped->scale(v); }
void GraphicWrapper::rotateX(float degrees) { m_wrapped->rotateX(degrees); }
void GraphicWrapper::rotateY(float degrees) { m_wrapped->rotateY(degrees); }
void GraphicWrapper::rotateZ(float degrees) { m_wrapped->rotateZ(degrees); }
void GraphicWrapper::multMatrix(const Matrix4x4& m) { m_wrapped->multMatrix(m); }
void GraphicWrapper::loadMatrix(const Matrix4x4& m) { m_wrapped->loadMatrix(m); }
void GraphicWrapper::setProjectionMatrix(const Matrix4x4& m) { m_wrapped->setProjectionMatrix(m); }
Matrix4x4 GraphicWrapper::getModelViewMatrix() { return m_wrapped->getModelViewMatrix(); }
Matrix4x4 GraphicWrapper::getProjectionMatrix() { return m_wrapped->getProjectionMatrix(); }
// The reference comes from the wrapped object; with the base implementation it points to a field
// there, whose contents change at the next beginFrame or storeInverseModelView. Copy the matrix to
// keep a value across those calls.
const Matrix4x4& GraphicWrapper::getInverseModelView() const { return m_wrapped->getInverseModelView(); }
const Matrix4x4& GraphicWrapper::getInverseRotation() const { return m_wrapped->getInverseRotation(); }
void GraphicWrapper::storeInverseModelView() { m_wrapped->storeInverseModelView(); }
void GraphicWrapper::removeRotation() { m_wrapped->removeRotation(); }
void GraphicWrapper::rotate(float x, float y, float z) { m_wrapped->rotate(x, y, z); }
// Receives quads drawn directly through the wrapper. The base drawSprite and fillRect, forwarded
// whole, end in the wrapped object's drawQuad, so changing this method alone does not affect them.
void GraphicWrapper::drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft,
                              float texTop, float texRight, float texBottom, float extra) {
  m_wrapped->drawQuad(texture, x, y, w, h, texLeft, texTop, texRight, texBottom, extra);
}
void GraphicWrapper::drawPrimitives(int primitiveType, int first, int count) {
  m_wrapped->drawPrimitives(primitiveType, first, count);
}
void GraphicWrapper::drawIndexedPrimitives(int count) { m_wrapped->drawIndexedPrimitives(count); }
void GraphicWrapper::drawMesh(Mesh* mesh, Material* material) { m_wrapped->drawMesh(mesh, material); }
void GraphicWrapper::drawSkinnedMesh(Mesh* mesh, Material* material, int matrixCount,
                                     const Matrix4x4* matrices) {
  m_wrapped->drawSkinnedMesh(mesh, material, matrixCount, matrices);
}
void GraphicWrapper::activateMaterial(Material* material) { m_wrapped->activateMaterial(material); }
void GraphicWrapper::deactivateMaterial(Material* material) { m_wrapped->deactivateMaterial(material); }
// The corners are transformed by the wrapped object's model-view, the matrix that the forwarded
// translate, scale and rotate calls change; px and py are compared as given.
bool GraphicWrapper::hitTestRect(float px, float py, float x0, float y0, float x1, float y1) {
  return m_wrapped->hitTestRect(px, py, x0, y0, x1, y1);
}
void GraphicWrapper::drawSprite(Texture* texture, float x, float y, float w, float h, float srcX, float srcY,
                                float extra) {
  m_wrapped->drawSprite(texture, x, y, w, h, srcX, srcY, extra);
}
void GraphicWrapper::fillRect(float x, float y, float w, float h, float extra) {
  m_wrapped->fillRect(x, y, w, h, extra);
}
Vector3 GraphicWrapper::transformByModelView(float x, float y, float z) {
  return m_wrapped->transformByModelView(x, y, z);
}
// There is one clip for both objects, so a clip set here replaces one set directly on the wrapped
// object, and clearing it brings no earlier one back.
void GraphicWrapper::setClipRect(float x, float y, float w, float h) { m_wrapped->setClipRect(x, y, w, h); }
void GraphicWrapper::clearClipRect() { m_wrapped->clearClipRect(); }
// Results of this and the following creators come from the wrapped object, null included; the
// wrapper keeps no pointer to them and releases nothing.
VertexBuffer* GraphicWrapper::createVertexBuffer(uint32_t vertexDecl, uint32_t usage) {
  return m_wrapped->createVertexBuffer(vertexDecl, usage);
}
IndexBuffer* GraphicWrapper::createIndexBuffer(int primitiveType, uint32_t usage) {
  return m_wrapped->createIndexBuffer(primitiveType, usage);
}
Texture* GraphicWrapper::createTexture(int repositoryIndex) {
  return m_wrapped->createTexture(repositoryIndex);
}
Texture* GraphicWrapper::createAndLoadTexture(const void* imageData) {
  return m_wrapped->createAndLoadTexture(imageData);
}
Texture* GraphicWrapper::createTexture(const std::string& name) { return m_wrapped->createTexture(name); }
Texture* GraphicWrapper::createTexture(int width, int height, int pixelFormat) {
  return m_wrapped->createTexture(width, height, pixelFormat);
}
Texture* GraphicWrapper::createTexture(int repositoryIndex, bool mipmaps) {
  return m_wrapped->createTexture(repositoryIndex, mipmaps);
}
Texture* GraphicWrapper::createTexture(const std::string& name, bool mipmaps) {
  return m_wrapped->createTexture(name, mipmaps);
}
Texture* GraphicWrapper::createTexture(int width, int height, int pixelFormat, bool mipmaps) {
  return m_wrapped->createTexture(width, height, pixelFormat, mipmaps);
}
Material* GraphicWrapper::createMaterial(const std::string& name) { return m_wrapped->createMaterial(name); }
void GraphicWrapper::forceCommitState() { m_wrapped->forceCommitState(); }
// Graphic::commitState, when run on a wrapper, calls the appliers virtually: it reads the
// process-wide requested block, and the parts reach the wrapped object one by one through these
// forwards.
void GraphicWrapper::applyTexture(int unit, Texture* texture, bool applyParameters) {
  m_wrapped->applyTexture(unit, texture, applyParameters);
}
void GraphicWrapper::applyDepthStencil(const DepthStencilState& state) {
  m_wrapped->applyDepthStencil(state);
}
void GraphicWrapper::applyCull(const CullState& state) { m_wrapped->applyCull(state); }
void GraphicWrapper::applyBlend(const BlendState& state) { m_wrapped->applyBlend(state); }
void GraphicWrapper::applyRenderTarget(TextureGraphic* target) { m_wrapped->applyRenderTarget(target); }
void GraphicWrapper::applyClientStates(uint64_t flags) { m_wrapped->applyClientStates(flags); }
void GraphicWrapper::applyVertexBuffer(int slot, VertexBuffer* buffer) {
  m_wrapped->applyVertexBuffer(slot, buffer);
}
void GraphicWrapper::applyIndexBuffer(IndexBuffer* buffer) { m_wrapped->applyIndexBuffer(buffer); }
void GraphicWrapper::applyProgram(ShaderProgram* program) { m_wrapped->applyProgram(program); }
// The mode stays in force in the wrapped object after the call, and Graphic::commitState does not
// reset it.
void GraphicWrapper::setTextureCombine(int mode, const ColorRGBA& constant) {
  m_wrapped->setTextureCombine(mode, constant);
}
void GraphicWrapper::applyTextureParameters(int unit) { m_wrapped->applyTextureParameters(unit); }

}  // namespace Vesk
