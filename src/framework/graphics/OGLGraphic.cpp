/*
 * Draws through the fixed functions of OpenGL ES 1.1 and avoids sending state that GL already has.
 * Draw calls fill the requested block; the apply methods compare it with the applied block, send
 * what differs and record it. Matrices loaded whole and the texture stage have their own record,
 * s_sent. Quads are gathered in one process-wide batch and drawn later, so code that changes GL
 * state has to call flushQuads first. Between calls the matrix mode stays on model-view, which
 * translate, loadMatrix and their like rely on.
 */
#include "framework/graphics/OGLGraphic.h"

#include <vector>

#include "framework/Assert.h"
#include "framework/graphics/GLStateSender.h"
#include "framework/graphics/IPOGLTexture.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/Material.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/OGLVertexBuffer.h"
#include "framework/graphics/ScissorClip.h"
#include "framework/graphics/ShaderProgram.h"
#include "framework/graphics/TextureGraphic.h"
#include "platform/Log.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

namespace GL = Platform::GL;

namespace {

using GLStateSender::kFilters;
using GLStateSender::kMipmapFilters;
using GLStateSender::kPrimitiveModes;
using GLStateSender::kWrapModes;
using GLStateSender::tableValue;

// Both colour formats feed the one GL colour array, so either bit switches it on.
constexpr uint64_t kColorBits = VD_COLORS | VD_COLORS_4U8;

// The clip of every instance, like GL's own scissor.
ScissorClip& scissorClip() {
  static ScissorClip clip;
  return clip;
}
constexpr uint64_t kBoneBits = VD_BONEWEIGHTS_1 | VD_BONEWEIGHTS_2 | VD_BONEWEIGHTS_3;

// Acts on the current matrix mode: callers that load another matrix switch the mode before and
// return to model-view afterwards.
void loadTransposed(const Matrix4x4& m) { GL::gl().glLoadMatrixf(transposeMatrix(m).m); }

Matrix4x4 readMatrix(uint32_t which) {
  Matrix4x4 gm;
  // GL writes column by column, so gm holds the transposed matrix until the return line turns it.
  GL::gl().glGetFloatv(which, gm.m);
  return transposeMatrix(gm);
}

void setCap(uint32_t cap, bool on) { GLStateSender::setCap(GL::gl(), cap, on); }

void setClientState(uint32_t array, bool on) {
  if (on) {
    GL::gl().glEnableClientState(array);
  } else {
    GL::gl().glDisableClientState(array);
  }
}

// ---- gathered quads ----
// Per vertex x, y, u, v, r, g, b, a; two triangles (six vertices) per quad.
constexpr int kQuadFloatsPerVertex = 8;
// Separate triangles instead of a strip let quads that do not touch share one draw call.
constexpr int kQuadVertices = 6;
constexpr int kQuadFloats = kQuadFloatsPerVertex * kQuadVertices;
// Bounds the array (and one draw's vertex count); a full batch is drawn and a new one begun.
constexpr int kMaxGatheredQuads = 8192;

// All quads of a batch share one drawer, one texture and one committed state. Each takes 48
// floats; a full batch of 8192 quads makes 49152 vertices.
struct QuadBatch {
  std::vector<float> vertices;
  int quads = 0;
  bool textured = false;
  // The renderer that gathered the quads draws them (its own GL table and arrays).
  void (*drawer)(const float* vertices, int vertexCount, bool textured) = nullptr;
  // The batch's texture when its parameters are sent by the renderer: a change
  // to them between quads must not reach the quads already gathered.
  OGLTexture* parameterTexture = nullptr;
};

// Never destroyed: textures and buffers released during exit flush through it.
QuadBatch& quadBatch() {
  static QuadBatch* batch = new QuadBatch();
  return *batch;
}

/// True when the requested block needs nothing sent to GL: what was committed for
/// the gathered quads still holds for the next one.
bool requestedMatchesApplied(const RenderStateBlock& req, const RenderStateBlock& applied) {
  // Pointers are compared, not contents. A vertex buffer still requested counts as a difference
  // once drawQuad has cleared the applied slots, so the next quad then starts a new batch.
  if (req.program != applied.program || req.renderTarget != applied.renderTarget ||
      req.indexBuffer != applied.indexBuffer || req.clientFlags != applied.clientFlags ||
      !(req.blend == applied.blend) || !(req.depthStencil == applied.depthStencil) ||
      !(req.cull == applied.cull)) {
    return false;
  }
  const int units = RenderState::maxTextureUnits();
  for (int unit = 0; unit < units; ++unit) {
    if (req.textures[unit] != applied.textures[unit]) return false;
  }
  for (int slot = 0; slot < kVertexBufferSlots; ++slot) {
    if (req.vertexBuffers[slot] != applied.vertexBuffers[slot]) return false;
  }
  return true;
}

// These flags keep the same warning from being logged at every draw; initRenderState clears them
// through resetLoggedWarnings.
bool s_loggedNoSeparateBlend = false;
bool s_loggedNoBlendEquation = false;
bool s_loggedNoFramebuffers = false;
bool s_loggedNoMirroredRepeat = false;
/// Mirrored repeat is not core in ES 1.1: its extension decides (read at each initRenderState).
bool s_mirroredRepeat = true;

/// The matrices and texture stage as last sent; a value not known is sent whatever it is.
struct SentFixedState {
  Matrix4x4 modelView;
  Matrix4x4 projection;
  Matrix4x4 texture;
  bool isModelViewKnown = false;
  bool isProjectionKnown = false;
  bool isTextureKnown = false;
  int combineMode = 0;
  ColorRGBA combineConstant;
  bool isCombineKnown = false;
};
// Shared by all instances. Code that changes a GL matrix without needsSending has to clear the
// matching known flag, or a later load of the recorded matrix would be skipped.
SentFixedState s_sent;

bool sameColor(const ColorRGBA& a, const ColorRGBA& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

/// True when m must be sent: not known, or not what was sent; then records it as sent.
bool needsSending(Matrix4x4& sent, bool& isKnown, const Matrix4x4& m) {
  // A matrix that holds a NaN never equals the recorded one and is sent each time.
  if (isKnown && sent == m) return false;
  sent = m;
  isKnown = true;
  return true;
}

}  // namespace

// ---- process-wide set-up --------------------------------------------------------------

void OGLGraphic::initRenderState(float logicalWidth, float logicalHeight) {
  // Quads gathered before belong to a context that is gone or being reset, and so does a clip.
  discardQuads();
  scissorClip().forget();
  // Comes first because the mirrored-repeat test and the optional OES calls made during the commit
  // below depend on it.
  GL::loadExtensions(true);
  s_mirroredRepeat = GL::hasExtension("GL_OES_texture_mirrored_repeat");
  GL::Int units = 0;
  GL::gl().glGetIntegerv(GL::kMaxTextureUnits, &units);
  // Set before the commit, since applyClientStates uses the unit count to decide whether units 2
  // and 3 take part.
  RenderState::setMaxTextureUnits(units);
  RenderState::resetBlocks();
  resetLoggedWarnings();
  // The applied block now describes a fresh context; make GL agree even when the
  // context has been drawn with before (forcing resends all but the blend factors).
  OGLGraphic sync;
  sync.forceCommitState();
  // Sent directly because applyBlend skips equal factors even when forced. The pair has to match
  // the factors in the reset applied block, or a later change could be skipped by mistake.
  GL::gl().glBlendFunc(GL::kOne, GL::kZero);
  loadScreenProjection(logicalWidth, logicalHeight);
  GL::gl().glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // Drops the records of the texture matrix and texture stage too, which loadScreenProjection
  // leaves alone.
  forgetSentFixedState();
}

void OGLGraphic::forgetSentModelView() { s_sent.isModelViewKnown = false; }

void OGLGraphic::forgetSentFixedState() { s_sent = SentFixedState{}; }

void OGLGraphic::loadScreenProjection(float logicalWidth, float logicalHeight) {
  flushQuads();
  const GL::Functions& gl = GL::gl();
  gl.glMatrixMode(GL::kProjection);
  // Bottom is logicalHeight and top is 0, so y grows downwards. At height 320, y = 0 maps to 1,
  // the upper edge, and y = 320 maps to -2 + 1 = -1.
  loadTransposed(buildOrthoMatrix(0.0f, logicalWidth, logicalHeight, 0.0f, -1000.0f, 1000.0f));
  gl.glMatrixMode(GL::kModelview);
  gl.glLoadIdentity();
  // Both matrices were loaded without needsSending, so the records no longer tell what GL holds.
  s_sent.isProjectionKnown = false;
  s_sent.isModelViewKnown = false;
}

namespace {
// Never destroyed: textures and buffers released during exit may still need it.
OGLGraphic* s_fallback = nullptr;
}  // namespace

// The fallback is made at first need, so callers need no null test. A reference to it ends with
// resetFallback.
Graphic& OGLGraphic::currentOrDefault() {
  if (Graphic* current = Graphic::getCurrentGraphic()) return *current;
  if (!s_fallback) s_fallback = new OGLGraphic();
  return *s_fallback;
}

void OGLGraphic::resetFallback() {
  delete s_fallback;
  s_fallback = nullptr;
}

void OGLGraphic::resetLoggedWarnings() {
  s_loggedNoSeparateBlend = false;
  s_loggedNoBlendEquation = false;
  s_loggedNoFramebuffers = false;
  s_loggedNoMirroredRepeat = false;
}

// ---- frame and view -------------------------------------------------------------------

void OGLGraphic::beginFrame() {
  flushQuads();
  // The push copies the top matrix, so the model-view record stays true. The pop in endFrame
  // brings back an older matrix and therefore has to forget it. Each beginFrame needs its endFrame
  // to keep GL's matrix stack level.
  GL::gl().glPushMatrix();
  if (m_clearOnBeginFrame) clearScreen(ColorRGBA{0.0f, 0.0f, 0.0f, 1.0f}, true, true, false);
}

void OGLGraphic::endFrame() {
  flushQuads();
  GL::gl().glPopMatrix();
  forgetSentModelView();
  if (m_flushOnEndFrame) GL::gl().glFlush();
}

void OGLGraphic::setViewport(int x, int y, int width, int height) {
  flushQuads();
  GL::gl().glViewport(x, y, width, height);
  s_viewport[0] = static_cast<float>(x);
  s_viewport[1] = static_cast<float>(y);
  s_viewport[2] = static_cast<float>(width);
  s_viewport[3] = static_cast<float>(height);
}

void OGLGraphic::clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth, bool clearStencil) {
  flushQuads();
  // glClear acts at once on the bound framebuffer, while a requested target otherwise waits for a
  // commit. Without this line the clear could hit the previous target.
  applyRenderTarget(RenderState::requested().renderTarget);
  const GL::Functions& gl = GL::gl();
  gl.glClearColor(color.r, color.g, color.b, color.a);
  GL::Bitfield mask = 0;
  if (clearColor) mask |= GL::kColorBufferBit;
  if (clearDepth) mask |= GL::kDepthBufferBit;
  if (clearStencil) mask |= GL::kStencilBufferBit;
  gl.glClear(mask);
}

// ---- matrices ---------------------------------------------------------------------------

void OGLGraphic::translate(float x, float y, float z) {
  // Gathered quads hold coordinates from before the model-view transform, so they have to be drawn
  // before the matrix changes.
  flushQuads();
  GL::gl().glTranslatef(x, y, z);
  // GL has multiplied its matrix without s_sent following. Otherwise loadMatrix(A), translate,
  // loadMatrix(A) would skip the second load and keep the translation.
  forgetSentModelView();
}

void OGLGraphic::scale(float x, float y, float z) {
  flushQuads();
  GL::gl().glScalef(x, y, z);
  forgetSentModelView();
}

void OGLGraphic::rotateX(float degrees) {
  flushQuads();
  GL::gl().glRotatef(degrees, 1.0f, 0.0f, 0.0f);
  forgetSentModelView();
}

void OGLGraphic::rotateY(float degrees) {
  flushQuads();
  GL::gl().glRotatef(degrees, 0.0f, 1.0f, 0.0f);
  forgetSentModelView();
}

void OGLGraphic::rotateZ(float degrees) {
  flushQuads();
  GL::gl().glRotatef(degrees, 0.0f, 0.0f, 1.0f);
  forgetSentModelView();
}

void OGLGraphic::multMatrix(const Matrix4x4& m) {
  flushQuads();
  // GL puts m on the right of the current matrix, so m acts on points before the transforms set
  // earlier.
  GL::gl().glMultMatrixf(transposeMatrix(m).m);
  forgetSentModelView();
}

void OGLGraphic::loadMatrix(const Matrix4x4& m) {
  flushQuads();
  if (needsSending(s_sent.modelView, s_sent.isModelViewKnown, m)) loadTransposed(m);
}

void OGLGraphic::setProjectionMatrix(const Matrix4x4& m) {
  flushQuads();
  // Tested before the mode switches, so an unchanged projection costs nothing beyond the flush.
  if (!needsSending(s_sent.projection, s_sent.isProjectionKnown, m)) return;
  GL::gl().glMatrixMode(GL::kProjection);
  loadTransposed(m);
  GL::gl().glMatrixMode(GL::kModelview);
}

void OGLGraphic::setTextureMatrix(const Matrix4x4& m) {
  flushQuads();
  if (!needsSending(s_sent.texture, s_sent.isTextureKnown, m)) return;
  GL::gl().glMatrixMode(GL::kTexture);
  loadTransposed(m);
  GL::gl().glMatrixMode(GL::kModelview);
}

void OGLGraphic::setClipRect(float x, float y, float w, float h) {
  flushQuads();
  const GL::Functions& gl = GL::gl();
  // Viewport and matrices are read from GL, since translate, scale and rotate leave no copy on
  // this side. The box is worked out with the matrices of this moment, and later transforms do not
  // move it.
  ScissorClip::Box viewport{};
  gl.glGetIntegerv(GL::kViewport, viewport.data());
  scissorClip().set(
      gl, ScissorClip::windowBox(getProjectionMatrix(), getModelViewMatrix(), viewport, x, y, w, h));
}

void OGLGraphic::clearClipRect() {
  flushQuads();
  scissorClip().clear(GL::gl());
}

// Asks GL instead of s_sent, which may be marked unknown after a translate or pop. No flush is
// needed, as gathered quads do not change the matrices.
Matrix4x4 OGLGraphic::getModelViewMatrix() { return readMatrix(GL::kModelviewMatrix); }
Matrix4x4 OGLGraphic::getProjectionMatrix() { return readMatrix(GL::kProjectionMatrix); }
Matrix4x4 OGLGraphic::getTextureMatrix() { return readMatrix(GL::kTextureMatrix); }

void OGLGraphic::pushState() {
  flushQuads();
  // GL's matrix is pushed only when the record calls for it, and popState follows the same scheme,
  // so pushes and pops have to be paired. The copied top matrix leaves the model-view record true.
  if (pushStateRecord()) GL::gl().glPushMatrix();
}

void OGLGraphic::popState() {
  flushQuads();
  if (popStateRecord()) {
    GL::gl().glPopMatrix();
    forgetSentModelView();
  }
}

// ---- drawing ------------------------------------------------------------------------------

void OGLGraphic::forgetAppliedVertexBuffers() {
  // Quads and lines point the GL arrays at their own memory. Null entries make applyVertexBuffer
  // see a change and call setPointers again for the next buffer.
  for (VertexBuffer*& buffer : RenderState::applied().vertexBuffers) buffer = nullptr;
}

void OGLGraphic::flushQuads() {
  QuadBatch& batch = quadBatch();
  // An empty batch returns at once, so callers can flush before any state change without testing
  // first.
  if (batch.quads == 0) return;
  const QuadDrawer drawer = batch.drawer;
  const float* vertices = batch.vertices.data();
  const int vertexCount = batch.quads * kQuadVertices;
  const bool textured = batch.textured;
  // Forgotten before drawing (the storage stays): a flush reached from the draw finds nothing gathered.
  discardQuads();
  drawer(vertices, vertexCount, textured);
}

void OGLGraphic::discardQuads() {
  QuadBatch& batch = quadBatch();
  // Drawer and textured flag keep their old values; beginGatheredQuads sets both before the next
  // batch gets its first quad.
  batch.quads = 0;
  batch.vertices.clear();
  batch.parameterTexture = nullptr;
}

bool OGLGraphic::joinsGatheredQuads(QuadDrawer drawer) {
  const QuadBatch& batch = quadBatch();
  // An empty batch refuses the join, which sends the first quad through commitState and
  // beginGatheredQuads. With 8191 quads one more may join; at 8192 the next one starts a new
  // batch.
  return batch.quads > 0 && batch.quads < kMaxGatheredQuads && batch.drawer == drawer &&
         requestedMatchesApplied(RenderState::requested(), RenderState::applied()) &&
         (!batch.parameterTexture ||
          batch.parameterTexture->getParameters() == batch.parameterTexture->getSentParameters());
}

void OGLGraphic::beginGatheredQuads(QuadDrawer drawer, Texture* texture) {
  QuadBatch& batch = quadBatch();
  batch.drawer = drawer;
  batch.textured = texture != nullptr;
  // Null for a quad without texture and for a texture of another type; joinsGatheredQuads then
  // skips its parameter test.
  batch.parameterTexture = dynamic_cast<OGLTexture*>(texture);
}

void OGLGraphic::gatherQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                            float texRight, float texBottom) const {
  QuadBatch& batch = quadBatch();
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
  if (texture) {
    const float texW = static_cast<float>(texture->getWidth());
    const float texH = static_cast<float>(texture->getHeight());
    // Texture edges arrive in texels: texLeft = 16 on a texture 64 wide gives u0 = 0.25.
    u0 = texLeft / texW;
    v0 = texTop / texH;
    u1 = texRight / texW;
    v1 = texBottom / texH;
  }
  // Colour is stored in each vertex, so quads of different colour or alpha can share a batch.
  const float r = m_state.red, g = m_state.green, b = m_state.blue, a = m_state.alpha;
  // The strip's corners 0 1 2 3 as the triangles 0 1 2 and 2 1 3 (same winding).
  const float corners[kQuadVertices][4] = {{x, y, u0, v0},     {x + w, y, u1, v0}, {x, y + h, u0, v1},
                                           {x, y + h, u0, v1}, {x + w, y, u1, v0}, {x + w, y + h, u1, v1}};
  const size_t at = batch.vertices.size();
  batch.vertices.resize(at + kQuadFloats);
  // Taken after the resize, because growing may move the storage.
  float* out = batch.vertices.data() + at;
  for (const auto& c : corners) {
    const float vertex[kQuadFloatsPerVertex] = {c[0], c[1], c[2], c[3], r, g, b, a};
    for (float f : vertex) *out++ = f;
  }
  ++batch.quads;
}

namespace {

// Points the fixed-function arrays at the gathered vertices and draws them.
void drawGatheredQuadsES1(const float* v, int vertexCount, bool textured) {
  const GL::Functions& gl = GL::gl();
  constexpr GL::Sizei kStride = kQuadFloatsPerVertex * sizeof(float);
  // Eight floats a vertex make a stride of 32 bytes, with texture coordinates from float 2 and
  // colour from float 4. GL reads this memory during glDrawArrays, so it has to stay in place
  // until then. No array buffer may be bound, or GL would take the addresses as offsets.
  gl.glColorPointer(4, GL::kFloat, kStride, v + 4);
  if (textured) {
    // Unit 1 gets the same coordinates as unit 0. Unit 0 comes last and stays selected, as
    // applyClientStates leaves it too.
    gl.glClientActiveTexture(GL::kTexture0 + 1);
    gl.glTexCoordPointer(2, GL::kFloat, kStride, v + 2);
    gl.glClientActiveTexture(GL::kTexture0);
    gl.glTexCoordPointer(2, GL::kFloat, kStride, v + 2);
  }
  gl.glVertexPointer(2, GL::kFloat, kStride, v);
  gl.glDrawArrays(GL::kTriangles, 0, vertexCount);
}

}  // namespace

void OGLGraphic::drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft, float texTop,
                          float texRight, float texBottom, float) {
  // A fully transparent quad leaves before the requested block is touched, so nothing has to be
  // reset.
  if (m_state.alpha == 0.0f) return;
  RenderStateBlock& req = RenderState::requested();
  // The request is filled before the join test, which compares it with the applied block.
  req.textures[0] = texture;
  req.clientFlags = VD_POSITIONS | VD_COLORS | (texture ? uint64_t{VD_TEXCOORDS} : uint64_t{0});
  applyBlendMode();

  // A quad joins the gathered ones when nothing would be sent to GL for it; a
  // program takes its matrices and uniforms per draw, so its quads draw alone.
  if (req.program || !joinsGatheredQuads(&drawGatheredQuadsES1)) {
    // The order matters: the old quads are drawn under the old state, then the new state is
    // committed, and only then is the empty batch marked for the new quad.
    flushQuads();
    setProgramMatrices();
    commitState();
    beginGatheredQuads(&drawGatheredQuadsES1, texture);
  }
  gatherQuad(texture, x, y, w, h, texLeft, texTop, texRight, texBottom);
  if (req.program) flushQuads();
  // Needed for quads that are only gathered as well, since their later draw will point the arrays
  // elsewhere.
  forgetAppliedVertexBuffers();

  // Only the request is cleared. The applied block still describes the state committed for the
  // batch, so a following quad with the same settings matches it and joins.
  req.clientFlags = 0;
  req.textures[0] = nullptr;
  req.blend.enabled = 0;
}

void OGLGraphic::drawLines(const float* points, int count, int components, bool smooth, float width) {
  flushQuads();
  RenderStateBlock& req = RenderState::requested();
  req.clientFlags = VD_POSITIONS;
  req.blend.set(GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kOne, GL::kOneMinusSrcAlpha);
  const GL::Functions& gl = GL::gl();
  // Only positions come from an array, so the current colour holds for the whole line.
  gl.glColor4f(m_state.red, m_state.green, m_state.blue, m_state.alpha);
  gl.glLineWidth(width);
  setCap(GL::kLineSmooth, smooth);
  setProgramMatrices();
  currentOrDefault().commitState();
  // Set after the commit, in which a vertex buffer may set its own pointers. Stride 0 means
  // tightly packed: 10 points of 3 components read 30 floats and draw 9 segments.
  gl.glVertexPointer(components, GL::kFloat, 0, points);
  gl.glDrawArrays(GL::kLineStrip, 0, count);
  forgetAppliedVertexBuffers();
  req.clientFlags = 0;
  req.blend.enabled = 0;
}

void OGLGraphic::drawLineStrip(const float* points, int count, bool smooth, float width) {
  drawLines(points, count, 2, smooth, width);
}

void OGLGraphic::drawLineStrip3D(const float* points, int count, bool smooth, float width) {
  drawLines(points, count, 3, smooth, width);
}

void OGLGraphic::drawSkinnedMesh(Mesh* mesh, Material* material, int matrixCount, const Matrix4x4* matrices) {
  ShaderProgram* program = RenderState::requested().program;
  // Without a program that has a palette the matrices go unused here, and the mesh takes the
  // ordinary path of drawMesh.
  if (program && program->hasMatrixPalette()) program->setMatrixPalette(matrixCount, matrices);
  drawMesh(mesh, material);
}

void OGLGraphic::drawPrimitives(int primitiveType, int first, int count) {
  // The type indexes kPrimitiveModes below, so a bad one has to leave here even where the
  // assertion lets the program go on.
  if (primitiveType < 0 || primitiveType > 3) {
    VESK_ASSERT_TEXT(false, "false");
    return;
  }
  flushQuads();
  // The count is in primitives while GL wants vertices: 4 triangles take 12 as a list and 6 as a
  // strip.
  const int64_t vertices = primitiveElementCount(primitiveType, count);
  GL::gl().glColor4f(m_state.red, m_state.green, m_state.blue, m_state.alpha);
  setProgramMatrices();
  currentOrDefault().commitState();
  GL::gl().glDrawArrays(kPrimitiveModes[primitiveType], first, static_cast<GL::Sizei>(vertices));
}

void OGLGraphic::drawIndexedPrimitives(int count) {
  IndexBuffer* indexBuffer = RenderState::requested().indexBuffer;
  VESK_ASSERT_TEXT(indexBuffer, "indexBuffer");
  if (!indexBuffer) return;
  const int type = indexBuffer->getPrimitiveType();
  if (type < 0 || type > 3) {
    VESK_ASSERT_TEXT(false, "false");
    return;
  }
  flushQuads();
  const int64_t indices = primitiveElementCount(type, count);
  GL::gl().glColor4f(m_state.red, m_state.green, m_state.blue, m_state.alpha);
  setProgramMatrices();
  currentOrDefault().commitState();
  // With an index buffer bound by the commit, the null pointer means offset 0 into it. The type
  // matches the 16-bit indices of IndexBuffer.
  GL::gl().glDrawElements(kPrimitiveModes[type], static_cast<GL::Sizei>(indices), GL::kUnsignedShort,
                          nullptr);
}

void OGLGraphic::activateMaterial(Material* material) {
  flushQuads();
  const GL::Functions& gl = GL::gl();
  // The renderer's colour tints the diffuse colour. Alpha is a product of four factors: opacity
  // 0.5, state alpha 0.5, diffuse alpha 1 and colorW 1 give 0.25.
  const float color[4] = {material->diffuse.r * m_state.red, material->diffuse.g * m_state.green,
                          material->diffuse.b * m_state.blue,
                          material->opacity * m_state.alpha * material->diffuse.a * m_state.colorW};
  // Lighting, colours and alpha test go to GL at once, while texture and blending wait in the
  // requested block for the next commit.
  if (m_state.lighting == 0 || material->unlit) {
    gl.glDisable(GL::kLighting);
    gl.glColor4f(color[0], color[1], color[2], color[3]);
  } else {
    gl.glEnable(GL::kLighting);
    // GL reads four floats from this address, so r, g, b and a have to lie next to each other in
    // that order in ColorRGBA.
    gl.glMaterialfv(GL::kFrontAndBack, GL::kAmbient, &material->ambient.r);
    gl.glMaterialfv(GL::kFrontAndBack, GL::kEmission, &material->emission.r);
    gl.glMaterialfv(GL::kFrontAndBack, GL::kDiffuse, color);
    gl.glMaterialfv(GL::kFrontAndBack, GL::kSpecular, &material->specular.r);
    gl.glMaterialf(GL::kFrontAndBack, GL::kShininess, material->shininess);
  }
  RenderStateBlock& req = RenderState::requested();
  if (!material->textureSlot.textureName.empty()) req.textures[0] = material->textureSlot.texture;

  int mode = material->mode;
  // A fading renderer overrides the material: with state alpha 0.5 and blend mode kAlpha, a kNone
  // material is blended instead of covering what lies behind. At full alpha the material's own
  // mode stands.
  if (m_state.alpha < 1.0f && m_state.blendMode > BlendMode::kAlphaTest) mode = m_state.blendMode;
  switch (mode) {
    case BlendMode::kNone:
      req.blend.enabled = 0;
      gl.glDisable(GL::kAlphaTest);
      break;
    case BlendMode::kAlphaTest:
      req.blend.enabled = 0;
      gl.glEnable(GL::kAlphaTest);
      // Fragments pass only above the limit; an alpha of exactly 0.5 is dropped.
      gl.glAlphaFunc(GL::kGreater, 0.5f);
      break;
    case BlendMode::kAlpha:
      req.blend.set(GL::kSrcAlpha, GL::kOneMinusSrcAlpha, GL::kOne, GL::kOneMinusSrcAlpha);
      break;
    case BlendMode::kAdditive:
      req.blend.set(GL::kSrcAlpha, GL::kOne, GL::kSrcAlpha, GL::kOne);
      break;
    default:
      VESK_ASSERT_TEXT(false, "false");
      break;
  }
}

void OGLGraphic::deactivateMaterial(Material* material) {
  // Uses the same name test as activateMaterial, so a texture that other code requested is kept
  // when this material set none. Lighting, alpha test and blending stay as the material left them.
  if (!material->textureSlot.textureName.empty()) RenderState::requested().textures[0] = nullptr;
}

// ---- creation -----------------------------------------------------------------------------

IndexBuffer* OGLGraphic::createIndexBuffer(int primitiveType, uint32_t usage) {
  // The create methods keep no pointer to the new object, so the caller has to see to its release.
  return new OGLIndexBuffer(primitiveType, usage);
}

VertexBuffer* OGLGraphic::createVertexBuffer(uint32_t vertexDecl, uint32_t usage) {
  return new OGLVertexBuffer(vertexDecl, usage);
}

Texture* OGLGraphic::createTexture(int repositoryIndex) { return new IPOGLTexture(repositoryIndex); }

Texture* OGLGraphic::createAndLoadTexture(const void* imageData) {
  return new IPOGLTexture(IPOGLTexture::FromImageData{}, imageData);
}

Texture* OGLGraphic::createTexture(const std::string& name) { return new IPOGLTexture(name); }

Texture* OGLGraphic::createTexture(int width, int height, int pixelFormat) {
  return new IPOGLTexture(width, height, pixelFormat);
}

Texture* OGLGraphic::createTexture(int repositoryIndex, bool mipmaps) {
  return new IPOGLTexture(repositoryIndex, mipmaps);
}

Texture* OGLGraphic::createTexture(const std::string& name, bool mipmaps) {
  return new IPOGLTexture(name, mipmaps);
}

Texture* OGLGraphic::createTexture(int width, int height, int pixelFormat, bool mipmaps) {
  return new IPOGLTexture(width, height, pixelFormat, mipmaps);
}

void OGLGraphic::setBlendMode(int mode) {
  m_state.blendMode = mode;
  applyBlendMode();
}

// ---- render state ---------------------------------------------------------------------------

void OGLGraphic::commitState() {
  // the gathered quads are drawn under the state they were gathered with
  flushQuads();
  Graphic::commitState();
}

void OGLGraphic::forceCommitState() {
  // With the records dropped, the next matrix and texture stage setters send again. The flag does
  // the same for the apply methods and is cleared after the commit, or each later draw would
  // resend its state.
  forgetSentFixedState();
  m_forceApply = 1;
  commitState();
  m_forceApply = 0;
}

void OGLGraphic::applyTexture(int unit, Texture* texture, bool applyParameters) {
  flushQuads();
  // its upload binds it on unit 0 first, through this same call
  if (texture != nullptr) texture->makeReady();
  RenderStateBlock& applied = RenderState::applied();
  if (texture != applied.textures[unit] || m_forceApply) {
    const GL::Functions& gl = GL::gl();
    gl.glActiveTexture(GL::kTexture0 + unit);
    if (texture) {
      gl.glBindTexture(GL::kTexture2D, texture->getTextureId());
      // Texturing is switched on only when the unit was empty; going from one texture to another
      // leaves it on.
      if (!applied.textures[unit] || m_forceApply) gl.glEnable(GL::kTexture2D);
    } else {
      gl.glBindTexture(GL::kTexture2D, 0);
      gl.glDisable(GL::kTexture2D);
    }
    applied.textures[unit] = texture;
  }
  // Runs even when the binding is unchanged, because the parameters of the same texture may have
  // changed since the last commit.
  if (texture && applyParameters) applyTextureParameters(unit);
}

void OGLGraphic::setTextureCombine(int mode, const ColorRGBA& constant) {
  flushQuads();
  // The constant counts only in these two modes. In plain modulation a new constant alone causes
  // no GL call.
  const bool isConstantUsed =
      mode == TextureCombine::kConstantModulate || mode == TextureCombine::kConstantInterpolate;
  if (s_sent.isCombineKnown && s_sent.combineMode == mode &&
      (!isConstantUsed || sameColor(s_sent.combineConstant, constant))) {
    return;
  }
  s_sent.isCombineKnown = true;
  // Any other mode is recorded as kModulate, which is what GL receives for it below.
  s_sent.combineMode = isConstantUsed ? mode : TextureCombine::kModulate;
  s_sent.combineConstant = constant;
  const GL::Functions& gl = GL::gl();
  gl.glActiveTexture(GL::kTexture0);
  if (mode != TextureCombine::kConstantModulate && mode != TextureCombine::kConstantInterpolate) {
    gl.glTexEnvi(GL::kTextureEnv, GL::kTextureEnvMode, static_cast<GL::Int>(GL::kModulate));
    return;
  }
  // Argument 0 the constant, 1 the texel, 2 the constant's alpha (the interpolation weight).
  gl.glTexEnvi(GL::kTextureEnv, GL::kTextureEnvMode, static_cast<GL::Int>(GL::kCombine));
  // Interpolation gives constant * a + texel * (1 - a): a constant of 1.0 with alpha 0.25 over a
  // texel of 0.2 gives 0.25 + 0.15 = 0.4. Modulation multiplies arguments 0 and 1 and ignores
  // argument 2. The vertex colour takes no part in the RGB result.
  gl.glTexEnvi(
      GL::kTextureEnv, GL::kCombineRgb,
      static_cast<GL::Int>(mode == TextureCombine::kConstantInterpolate ? GL::kInterpolate : GL::kModulate));
  gl.glTexEnvi(GL::kTextureEnv, GL::kSrc0Rgb, static_cast<GL::Int>(GL::kConstant));
  gl.glTexEnvi(GL::kTextureEnv, GL::kSrc1Rgb, static_cast<GL::Int>(GL::kTexture));
  gl.glTexEnvi(GL::kTextureEnv, GL::kSrc2Rgb, static_cast<GL::Int>(GL::kConstant));
  gl.glTexEnvi(GL::kTextureEnv, GL::kOperand0Rgb, static_cast<GL::Int>(GL::kSrcColor));
  gl.glTexEnvi(GL::kTextureEnv, GL::kOperand1Rgb, static_cast<GL::Int>(GL::kSrcColor));
  gl.glTexEnvi(GL::kTextureEnv, GL::kOperand2Rgb, static_cast<GL::Int>(GL::kSrcAlpha));
  const float color[4] = {constant.r, constant.g, constant.b, constant.a};
  gl.glTexEnvfv(GL::kTextureEnv, GL::kTextureEnvColor, color);
}

void OGLGraphic::applyTextureParameters(int unit) {
  flushQuads();
  // Looks up the texture in the applied block, so applyTexture has to record it first. The cast
  // gives null for an empty unit or another texture type, and nothing is sent.
  if (auto* texture = dynamic_cast<OGLTexture*>(RenderState::applied().textures[unit])) {
    const TextureParameters& want = texture->getParameters();
    if (!s_mirroredRepeat && !s_loggedNoMirroredRepeat &&
        (want.wrapS == TextureParameters::kWrapMirroredRepeat ||
         want.wrapT == TextureParameters::kWrapMirroredRepeat)) {
      s_loggedNoMirroredRepeat = true;
      Platform::logLine("GRAPHIC", "no mirrored repeat: mirrored textures repeat instead");
    }
    GLStateSender::sendTextureParameters(GL::gl(), *texture, unit, s_mirroredRepeat);
  }
}

void OGLGraphic::applyDepthStencil(const DepthStencilState& s) {
  flushQuads();
  DepthStencilState& a = RenderState::applied().depthStencil;
  // The applied values are passed while they are still the old ones; recording s first would hide
  // every difference from the sender.
  GLStateSender::sendDepthStencil(GL::gl(), s, a, m_forceApply != 0);
  a = s;
}

void OGLGraphic::applyCull(const CullState& s) {
  flushQuads();
  CullState& a = RenderState::applied().cull;
  // Sent against the old values and recorded afterwards, as in applyDepthStencil.
  GLStateSender::sendCull(GL::gl(), s, a, m_forceApply != 0);
  a = s;
}

void OGLGraphic::applyBlend(const BlendState& s) {
  flushQuads();
  BlendState& a = RenderState::applied().blend;
  const GL::Functions& gl = GL::gl();
  if (s.enabled != a.enabled || m_forceApply) setCap(GL::kBlend, s.enabled != 0);
  // The factors are compared as a group; forcing does not resend them.
  if (s.src != a.src || s.dst != a.dst || s.srcAlpha != a.srcAlpha || s.dstAlpha != a.dstAlpha) {
    // Equal colour and alpha factors need just the core call. Different ones need the extension;
    // without it the colour factors serve for alpha too.
    if (s.src == s.srcAlpha && s.dst == s.dstAlpha) {
      gl.glBlendFunc(s.src, s.dst);
    } else if (gl.glBlendFuncSeparateOES) {
      gl.glBlendFuncSeparateOES(s.src, s.dst, s.srcAlpha, s.dstAlpha);
    } else {
      if (!s_loggedNoSeparateBlend) {
        s_loggedNoSeparateBlend = true;
        Platform::logLine("GRAPHIC", "no separate blend factors: alpha blends with the colour factors");
      }
      gl.glBlendFunc(s.src, s.dst);
    }
  }
  if (s.equation != a.equation || m_forceApply) {
    if (gl.glBlendEquationOES) {
      // The equation is resent when forced, unlike the factors above.
      gl.glBlendEquationOES(s.equation);
    } else if (s.equation != GL::kFuncAdd && !s_loggedNoBlendEquation) {
      s_loggedNoBlendEquation = true;
      Platform::logLine("GRAPHIC", "no blend equations: blending adds");
    }
  }
  // Recorded even where an extension is absent, so the same request is not tried again at each
  // commit.
  a = s;
}

void OGLGraphic::applyRenderTarget(TextureGraphic* target) {
  flushQuads();
  RenderStateBlock& applied = RenderState::applied();
  if (target == applied.renderTarget && !m_forceApply) return;
  const GL::Functions& gl = GL::gl();
  if (gl.glBindFramebufferOES) {
    // A null target stands for the screen, so s_defaultFramebuffer has to name the screen's
    // framebuffer.
    gl.glBindFramebufferOES(GL::kFramebuffer, target ? target->getFramebufferId() : s_defaultFramebuffer);
  } else if (target && !s_loggedNoFramebuffers) {
    s_loggedNoFramebuffers = true;
    Platform::logLine("GRAPHIC", "no framebuffer objects: render targets draw to the screen");
  }
  applied.renderTarget = target;
}

void OGLGraphic::applyClientStates(uint64_t flags) {
  flushQuads();
  RenderStateBlock& applied = RenderState::applied();
  const uint64_t was = applied.clientFlags;
  const bool force = m_forceApply != 0;
  const GL::Functions& gl = GL::gl();
  // Several declaration bits can share one GL array, so a group is wanted when at least one of its
  // bits is set. Going from VD_COLORS to VD_COLORS_4U8 sends nothing, as the colour array is on
  // both times.
  auto group = [&](uint64_t bits, auto&& send) {
    const bool want = (flags & bits) != 0;
    const bool had = (was & bits) != 0;
    if (want != had || force) send(want);
  };
  group(VD_POSITIONS, [&](bool on) { setClientState(GL::kVertexArray, on); });
  group(VD_TEXCOORDS, [&](bool on) {
    gl.glClientActiveTexture(GL::kTexture0);
    setClientState(GL::kTextureCoordArray, on);
  });
  group(VD_NORMALS, [&](bool on) { setClientState(GL::kNormalArray, on); });
  group(kColorBits, [&](bool on) { setClientState(GL::kColorArray, on); });
  // Bone data uses the texture coordinate arrays of units 2 and 3, so at least four units are
  // needed; with fewer, the bone bits switch nothing. Unit 0 is selected again at the end for
  // later texture pointers.
  if (RenderState::maxTextureUnits() > 3) {
    group(kBoneBits, [&](bool on) {
      gl.glClientActiveTexture(GL::kTexture0 + 2);
      setClientState(GL::kTextureCoordArray, on);
      gl.glClientActiveTexture(GL::kTexture0 + 3);
      setClientState(GL::kTextureCoordArray, on);
      gl.glClientActiveTexture(GL::kTexture0);
    });
  }
  applied.clientFlags = flags;
}

void OGLGraphic::applyVertexBuffer(int slot, VertexBuffer* buffer) {
  flushQuads();
  RenderStateBlock& applied = RenderState::applied();
  if (buffer != applied.vertexBuffers[slot] || m_forceApply) {
    // GL keeps its pointers until others replace them, so an unchanged buffer is not set again. A
    // null buffer is only recorded; switching arrays off is left to applyClientStates.
    if (buffer) buffer->setPointers();
    applied.vertexBuffers[slot] = buffer;
  }
}

void OGLGraphic::applyIndexBuffer(IndexBuffer* buffer) {
  flushQuads();
  // Unlike its neighbours this method neither compares nor records, but hands the buffer and the
  // force flag to the sender.
  GLStateSender::sendIndexBuffer(GL::gl(), buffer, m_forceApply != 0);
}

void OGLGraphic::applyProgram(ShaderProgram* program) {
  flushQuads();
  RenderStateBlock& applied = RenderState::applied();
  if (program != applied.program || m_forceApply) {
    // The old program is unbound before the new one is bound. A forced commit with the same
    // program unbinds it and binds it again.
    if (applied.program) applied.program->unbind();
    if (program) program->bind();
    applied.program = program;
  }
  // Runs at each call, whether or not the program changed.
  if (program) program->onDraw();
}

void OGLGraphic::setProgramMatrices() {
  flushQuads();
  ShaderProgram* program = RenderState::requested().program;
  if (!program) return;
  // Read back from GL, which alone has the result of the translate, rotate, push and pop calls.
  // The early return above spares these reads when no program is requested.
  const Matrix4x4 modelView = getModelViewMatrix();
  const Matrix4x4 projection = getProjectionMatrix();
  using Entry = ShaderProgram::MatrixEntry;
  if (program->hasMatrix(Entry::ModelView)) program->setMatrix(Entry::ModelView, modelView);
  if (program->hasMatrix(Entry::Projection)) program->setMatrix(Entry::Projection, projection);
  if (program->hasMatrix(Entry::ModelViewProjection)) {
    // Points are column vectors, so the model-view matrix on the right acts first.
    program->setMatrix(Entry::ModelViewProjection, projection * modelView);
  }
  if (program->hasMatrix(Entry::Normal)) {
    // Normals need the inverse transpose to stay perpendicular under uneven scale: a scale of (2,
    // 1, 1) becomes (0.5, 1, 1). The translation is zeroed first, because inverting and
    // transposing would carry it into the bottom row.
    Matrix4x4 rotation = modelView;
    setMatrixTranslation(rotation, 0.0f, 0.0f, 0.0f);
    program->setMatrix(Entry::Normal, transposeMatrix(invertMatrix(rotation)));
  }
  if (program->hasMatrix(Entry::ProjectionRows)) program->setMatrix(Entry::ProjectionRows, projection);
}

}  // namespace Vesk
