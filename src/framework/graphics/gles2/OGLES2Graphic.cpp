/*
 * Draws through OpenGL ES 2.0, keeping the model-view stack, projection and texture matrix on the
 * CPU. A draw picks a program, sends it the matrices as uniforms, commits the requested
 * render-state block and then calls GL; the apply methods compare with the applied block to skip
 * what GL already has. Quads are gathered while program and state stay the same, and methods that
 * change matrices or GL state flush them first. Matrices, default programs, clip and attribute
 * tables are shared by the instances, and initRenderStateES2 sets them up for a fresh context
 * before drawing starts.
 */
#include "framework/graphics/gles2/OGLES2Graphic.h"

#include <algorithm>
#include <vector>

#include "framework/Assert.h"
#include "framework/graphics/GLStateSender.h"
#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/OGLVertexBuffer.h"
#include "framework/graphics/ScissorClip.h"
#include "framework/graphics/TextureGraphic.h"
#include "framework/graphics/gles2/ES2ShaderProgram.h"
#include "framework/graphics/gles2/OGLES2VertexBuffer.h"
#include "platform/gles2/GLES2Functions.h"

namespace Vesk {

namespace GL = Platform::GL;
namespace G2 = Platform::GLES2;
using Attribute = ES2ShaderProgram::Attribute;

namespace {

using GLStateSender::kFilters;
using GLStateSender::kMipmapFilters;
using GLStateSender::kPrimitiveModes;
using GLStateSender::kWrapModes;
using GLStateSender::tableValue;
// Both colour kinds feed the one Color attribute of a program, so the code below tests them
// together.
constexpr uint64_t kColorBits = VD_COLORS | VD_COLORS_4U8;
constexpr uint64_t kBoneBits = VD_BONEWEIGHTS_1 | VD_BONEWEIGHTS_2 | VD_BONEWEIGHTS_3;

// The matrices of this renderer, shared by every instance like GL's own stacks.
std::vector<Matrix4x4> s_modelView{Matrix4x4{}};
Matrix4x4 s_projection;
Matrix4x4 s_textureMatrix;
// Fallback programs per draw kind, used when none is requested. The pointers are stored as given
// and not deleted here, so a program must outlive its entry or be replaced first.
ShaderProgram* s_defaultPrograms[static_cast<int>(OGLES2Graphic::DrawKind::Count)] = {};
// The clip of every instance, like GL's own scissor.
ScissorClip s_clip;
// Generic attribute arrays wanted by the last commit and enabled in GL.
std::vector<uint8_t> s_wantedAttribs;
// Mirrors, per attribute location, what GL has enabled. It must change together with the GL calls,
// or applyClientStates would skip an enable or disable that is needed.
std::vector<uint8_t> s_enabledAttribs;

void setCap(uint32_t cap, bool on) { GLStateSender::setCap(G2::gl(), cap, on); }

// Sizes both tables from GL's attribute limit, once per context. The lower clamp of 1 keeps the
// tables from being empty even if the query leaves count at 0, so the early return works from then
// on.
void ensureAttribTables() {
  if (!s_enabledAttribs.empty()) return;
  G2::Int count = 0;
  G2::gl().glGetIntegerv(G2::kMaxVertexAttribs, &count);
  count = std::clamp<G2::Int>(count, 1, 64);
  s_wantedAttribs.assign(static_cast<size_t>(count), 0);
  s_enabledAttribs.assign(static_cast<size_t>(count), 0);
}

// Sets the value GL uses for the colour attribute while its array is disabled. Geometry without
// vertex colours so takes the state's colour; with an enabled colour array, the array wins.
void setConstantColor(ShaderProgram* program, const GraphicState& state) {
  const int location = attributeLocationOf(program, Attribute::Color);
  if (location >= 0) {
    G2::gl().glVertexAttrib4f(static_cast<G2::Uint>(location), state.red, state.green, state.blue,
                              state.alpha);
  }
}

// Points the program's attributes at the gathered vertices (x, y, u, v, r, g, b, a)
// and draws them: the program applied when the gathering began is still applied.
void drawGatheredQuadsES2(const float* v, int vertexCount, bool textured) {
  const ShaderProgram* program = RenderState::applied().program;
  const G2::Functions& gl = G2::gl();
  // The arrays live in client memory: no buffer object may stay bound.
  gl.glBindBuffer(GL::kArrayBuffer, 0);
  // One vertex is 8 floats, 32 bytes: position at byte 0, texture coordinates at 8, colour at 16.
  constexpr G2::Sizei kStride = 8 * sizeof(float);
  // With no buffer bound, GL takes the last argument as a client address, so the vertices must
  // stay in place until glDrawArrays returns. Attributes the program lacks are skipped.
  const auto point = [&](Attribute attribute, int size, const float* first) {
    const int location = attributeLocationOf(program, attribute);
    if (location >= 0)
      gl.glVertexAttribPointer(static_cast<G2::Uint>(location), size, GL::kFloat, 0, kStride, first);
  };
  point(Attribute::Position, 2, v);
  if (textured) point(Attribute::TexCoords, 2, v + 2);
  point(Attribute::Color, 4, v + 4);
  gl.glDrawArrays(GL::kTriangles, 0, vertexCount);
}

}  // namespace

int attributeLocationOf(const ShaderProgram* program, ES2ShaderProgram::Attribute attribute) {
  // dynamic_cast turns a null pointer into null, so the one test below covers both a missing
  // program and one of another type.
  const auto* es2 = dynamic_cast<const ES2ShaderProgram*>(program);
  return es2 ? es2->getAttributeLocation(attribute) : -1;
}

// ---- process-wide set-up ------------------------------------------------------------------

void OGLES2Graphic::initRenderStateES2(float logicalWidth, float logicalHeight) {
  // Quads gathered before belong to a context that is gone or being reset, and so does a clip.
  discardQuads();
  s_clip.forget();
  G2::Int units = 0;
  G2::gl().glGetIntegerv(G2::kMaxCombinedTextureImageUnits, &units);
  // Takes the lower of what GL offers and the number of slots the renderer handles.
  RenderState::setMaxTextureUnits(std::min<G2::Int>(units, kMaxTextureSlots));
  RenderState::resetBlocks();
  s_projection = buildOrthoMatrix(0.0f, logicalWidth, logicalHeight, 0.0f, -1000.0f, 1000.0f);
  s_textureMatrix = kIdentityMatrix;
  s_modelView.clear();
  // Room for 20 matrices up front, so ordinary nesting does not reallocate; deeper pushes still
  // work.
  s_modelView.reserve(20);
  s_modelView.push_back(kIdentityMatrix);
  // A fresh context: no attribute array enabled; make GL agree with the fresh blocks.
  s_enabledAttribs.clear();
  // The table was just emptied, which makes this query the limit again and refill both tables with
  // zeros. Entries left from a former context would make applyClientStates believe arrays are
  // enabled that are not.
  ensureAttribTables();
  for (size_t k = 0; k < s_enabledAttribs.size(); ++k)
    G2::gl().glDisableVertexAttribArray(static_cast<G2::Uint>(k));
  // A temporary instance is enough to bring GL in line, because the matrices and the render-state
  // blocks do not belong to an instance.
  OGLES2Graphic sync;
  sync.forceCommitState();
  // applyBlend sends the factors only when they differ from the applied ones, even in a forced
  // commit, so GL's factors are set directly here.
  G2::gl().glBlendFunc(GL::kOne, GL::kZero);
}

void OGLES2Graphic::setDefaultProgram(DrawKind kind, ShaderProgram* program) {
  // Gathered quads may belong to the program being replaced (and perhaps destroyed).
  flushQuads();
  s_defaultPrograms[static_cast<int>(kind)] = program;
}

ShaderProgram* OGLES2Graphic::getDefaultProgram(DrawKind kind) {
  return s_defaultPrograms[static_cast<int>(kind)];
}

size_t OGLES2Graphic::getModelViewDepth() { return s_modelView.size(); }

// A requested program wins over the default of the kind. The result is null when neither is set,
// and the draw methods then return without drawing.
ShaderProgram* OGLES2Graphic::programFor(DrawKind kind) {
  ShaderProgram* requested = RenderState::requested().program;
  return requested ? requested : getDefaultProgram(kind);
}

// Chooses by texture coordinates first, then colours: flags 0x03 give Textured, 0x13
// TexturedColored and 0x01 Colored. Plain positions count as Colored because setConstantColor
// supplies their colour.
OGLES2Graphic::DrawKind OGLES2Graphic::kindOf(uint64_t clientFlags) {
  const bool textured = (clientFlags & VD_TEXCOORDS) != 0;
  const bool colored = (clientFlags & kColorBits) != 0;
  if (textured && !colored) return DrawKind::Textured;
  return textured ? DrawKind::TexturedColored : DrawKind::Colored;
}

// The reference points into the vector, so do not keep it across a push, which may move the
// matrices.
Matrix4x4& OGLES2Graphic::top() { return s_modelView.back(); }

void OGLES2Graphic::pushTopCopy() { s_modelView.push_back(s_modelView.back()); }

// The flush comes first because gathered quads rely on the uniforms set when their gathering
// began; the next quad then starts anew with the restored matrix. The last matrix stays, so top()
// has something to return even after an unmatched pop.
void OGLES2Graphic::popTopKeepingLast() {
  flushQuads();
  if (s_modelView.size() > 1) s_modelView.pop_back();
}

Matrix4x4& OGLES2Graphic::projection() { return s_projection; }

// ---- frame and view -------------------------------------------------------------------------

void OGLES2Graphic::beginFrame() {
  flushQuads();
  // Saves the matrix for the frame; endFrame pops it, so transforms made during a frame do not
  // leak into the next as long as the two are paired.
  pushTopCopy();
  if (m_clearOnBeginFrame) clearScreen(ColorRGBA{0.0f, 0.0f, 0.0f, 1.0f}, true, true, false);
}

void OGLES2Graphic::endFrame() {
  flushQuads();
  popTopKeepingLast();
  if (m_flushOnEndFrame) G2::gl().glFlush();
}

void OGLES2Graphic::setViewport(int x, int y, int width, int height) {
  flushQuads();
  G2::gl().glViewport(x, y, width, height);
}

void OGLES2Graphic::clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth, bool clearStencil) {
  flushQuads();
  // glClear acts on the bound framebuffer, so a target that is requested but not yet applied is
  // bound first; otherwise the clear would hit the previous one. The rest of the state is not
  // committed, and GL limits the clear to the scissor box and write masks in force.
  applyRenderTarget(RenderState::requested().renderTarget);
  const G2::Functions& gl = G2::gl();
  gl.glClearColor(color.r, color.g, color.b, color.a);
  G2::Bitfield mask = 0;
  if (clearColor) mask |= GL::kColorBufferBit;
  if (clearDepth) mask |= GL::kDepthBufferBit;
  if (clearStencil) mask |= GL::kStencilBufferBit;
  gl.glClear(mask);
}

// ---- matrices ---------------------------------------------------------------------------------

void OGLES2Graphic::translate(float x, float y, float z) {
  flushQuads();
  translateMatrixLocal(top(), x, y, z);
}

void OGLES2Graphic::scale(float x, float y, float z) {
  flushQuads();
  scaleMatrixColumns(top(), x, y, z);
}

void OGLES2Graphic::rotateX(float degrees) {
  flushQuads();
  // Multiplying on the right makes the new rotation act on vertices before the transforms already
  // in the matrix, that is, in local space. rotateY, rotateZ and multMatrix work the same way.
  top() = top() * buildRotationXMatrix(degrees);
}

void OGLES2Graphic::rotateY(float degrees) {
  flushQuads();
  top() = top() * buildRotationYMatrix(degrees);
}

void OGLES2Graphic::rotateZ(float degrees) {
  flushQuads();
  top() = top() * buildRotationZMatrix(degrees);
}

void OGLES2Graphic::multMatrix(const Matrix4x4& m) {
  flushQuads();
  top() = top() * m;
}

void OGLES2Graphic::loadMatrix(const Matrix4x4& m) {
  flushQuads();
  // Replaces the top matrix alone; the saved ones below it come back with popState.
  top() = m;
}

void OGLES2Graphic::setProjectionMatrix(const Matrix4x4& m) {
  flushQuads();
  s_projection = m;
}

void OGLES2Graphic::setTextureMatrix(const Matrix4x4& m) {
  flushQuads();
  s_textureMatrix = m;
}

Matrix4x4 OGLES2Graphic::getModelViewMatrix() { return top(); }

Matrix4x4 OGLES2Graphic::getProjectionMatrix() { return s_projection; }

Matrix4x4 OGLES2Graphic::getTextureMatrix() { return s_textureMatrix; }

void OGLES2Graphic::pushState() {
  flushQuads();
  // A refused push (full record stack) leaves the matrices alone too, so pairs stay balanced.
  if (pushStateRecord()) pushTopCopy();
}

void OGLES2Graphic::popState() {
  flushQuads();
  // The matrix is popped only when a state record was, which mirrors pushState and keeps both
  // stacks in step.
  if (popStateRecord()) popTopKeepingLast();
}

// ---- drawing ------------------------------------------------------------------------------------

void OGLES2Graphic::setClipRect(float x, float y, float w, float h) {
  flushQuads();
  const G2::Functions& gl = G2::gl();
  ScissorClip::Box viewport{};
  // The viewport is read back from GL, since this class keeps no copy of it.
  gl.glGetIntegerv(GL::kViewport, viewport.data());
  // The box is worked out now, from the current matrices and viewport; later transforms do not
  // move the clip.
  s_clip.set(gl, ScissorClip::windowBox(s_projection, top(), viewport, x, y, w, h));
}

void OGLES2Graphic::clearClipRect() {
  flushQuads();
  s_clip.clear(G2::gl());
}

void OGLES2Graphic::drawQuad(Texture* texture, float x, float y, float w, float h, float texLeft,
                             float texTop, float texRight, float texBottom, float) {
  // A fully transparent quad leaves before any request is touched, so there is nothing to restore.
  if (m_state.alpha == 0.0f) return;
  ShaderProgram* program = programFor(texture ? DrawKind::TexturedColored : DrawKind::Colored);
  if (!program) return;
  RenderStateBlock& req = RenderState::requested();
  // Remembered and put back at the end, so that a default program chosen for this quad does not
  // count as the caller's request in the next draw.
  ShaderProgram* const requestedBefore = req.program;
  req.program = program;
  req.textures[0] = texture;
  // The colour goes per vertex, so quads of different colours still join.
  req.clientFlags = VD_POSITIONS | VD_COLORS | (texture ? uint64_t{VD_TEXCOORDS} : uint64_t{0});
  applyBlendMode();

  // The program's uniforms (its matrices) are set per draw: a quad joins the
  // gathered ones only under the same program and state, and every entry point
  // that changes a matrix or a uniform draws the gathered quads first.
  if (!joinsGatheredQuads(&drawGatheredQuadsES2)) {
    // The order matters: the old quads go out under their own uniforms, then the new matrices and
    // state are sent, and only then does gathering begin. setProgramMatrices and commitState both
    // flush, so they have to come before beginGatheredQuads.
    flushQuads();
    setProgramMatrices();
    commitState();
    beginGatheredQuads(&drawGatheredQuadsES2, texture);
  }
  gatherQuad(texture, x, y, w, h, texLeft, texTop, texRight, texBottom);
  // Drawing the gathered quads unbinds the array buffer and points the attributes at client
  // memory, so a vertex buffer recorded as applied can no longer be trusted to be set.
  forgetAppliedVertexBuffers();

  // Clears what this quad asked for, so that a following mesh draw does not inherit its
  // attributes, texture or blending.
  req.clientFlags = 0;
  req.textures[0] = nullptr;
  req.blend.enabled = 0;
  req.program = requestedBefore;
}

void OGLES2Graphic::drawPrimitives(int primitiveType, int first, int count) {
  flushQuads();
  if (primitiveType < 0 || primitiveType > 3) {
    VESK_ASSERT_TEXT(false, "false");
    return;
  }
  RenderStateBlock& req = RenderState::requested();
  // The kind follows from the attributes the caller has requested, so clientFlags must be set
  // before this call.
  ShaderProgram* program = programFor(kindOf(req.clientFlags));
  if (!program) return;
  ShaderProgram* const requestedBefore = req.program;
  req.program = program;
  // The matrices go to the requested program, so req.program has to hold the chosen one by now.
  setProgramMatrices();
  commitState();
  setConstantColor(program, m_state);
  G2::gl().glDrawArrays(kPrimitiveModes[primitiveType], first,
                        static_cast<G2::Sizei>(primitiveElementCount(primitiveType, count)));
  // Only the program request is undone; the other requests stay for the caller's next draw.
  req.program = requestedBefore;
}

void OGLES2Graphic::drawIndexedPrimitives(int count) {
  flushQuads();
  RenderStateBlock& req = RenderState::requested();
  IndexBuffer* indexBuffer = req.indexBuffer;
  // Without a requested index buffer there is neither a primitive type nor indices, so nothing is
  // drawn.
  if (!indexBuffer) return;
  const int type = indexBuffer->getPrimitiveType();
  if (type < 0 || type > 3) {
    VESK_ASSERT_TEXT(false, "false");
    return;
  }
  ShaderProgram* program = programFor(kindOf(req.clientFlags));
  if (!program) return;
  ShaderProgram* const requestedBefore = req.program;
  req.program = program;
  setProgramMatrices();
  commitState();
  setConstantColor(program, m_state);
  // With an index buffer bound, the null pointer means byte offset 0 in it. Indices are 16-bit, so
  // one draw can reach vertices 0 to 65535.
  G2::gl().glDrawElements(kPrimitiveModes[type], static_cast<G2::Sizei>(primitiveElementCount(type, count)),
                          GL::kUnsignedShort, nullptr);
  req.program = requestedBefore;
}

void OGLES2Graphic::drawSkinnedMesh(Mesh* mesh, Material* material, int matrixCount,
                                    const Matrix4x4* matrices) {
  flushQuads();
  ShaderProgram* program = RenderState::requested().program;
  // The palette is sent only to a requested program that has one; default programs are not
  // considered. In the other cases the mesh is still drawn, without new bone matrices.
  if (program && program->hasMatrixPalette() && matrixCount > 0 && matrices) {
    std::vector<Matrix4x4> palette(static_cast<size_t>(matrixCount));
    // Transposed into a copy, as the caller's matrices are const and setProgramMatrices sends its
    // model-view and projection matrices transposed too.
    for (int k = 0; k < matrixCount; ++k) palette[k] = transposeMatrix(matrices[k]);
    program->setMatrixPalette(matrixCount, palette.data());
  }
  drawMesh(mesh, material);
}

// ---- creation ------------------------------------------------------------------------------------

IndexBuffer* OGLES2Graphic::createIndexBuffer(int primitiveType, uint32_t usage) {
  return new OGLIndexBuffer(primitiveType, usage);
}

VertexBuffer* OGLES2Graphic::createVertexBuffer(uint32_t vertexDecl, uint32_t usage) {
  return new OGLES2VertexBuffer(vertexDecl, usage);
}

// ---- render state ----------------------------------------------------------------------------------

void OGLES2Graphic::commitState() {
  // the gathered quads are drawn under the state they were gathered with
  flushQuads();
  Graphic::commitState();
}

void OGLES2Graphic::applyTexture(int unit, Texture* texture, bool applyParameters) {
  flushQuads();
  // its upload binds it on unit 0 first, through this same call
  if (texture != nullptr) texture->makeReady();
  RenderStateBlock& applied = RenderState::applied();
  // Binding is skipped when the unit already holds this texture, unless a forced apply distrusts
  // the record. The unit must be made active first, since glBindTexture works on the active one.
  if (texture != applied.textures[unit] || m_forceApply) {
    const G2::Functions& gl = G2::gl();
    gl.glActiveTexture(GL::kTexture0 + static_cast<uint32_t>(unit));
    gl.glBindTexture(GL::kTexture2D, texture ? texture->getTextureId() : 0);
    applied.textures[unit] = texture;
  }
  // Parameters changed while the texture stays bound still reach GL (only the changed ones are sent).
  if (texture && applyParameters) applyTextureParameters(unit);
}

void OGLES2Graphic::applyTextureParameters(int unit) {
  flushQuads();
  // Works on the texture applied to the unit, so it has to follow the bind. An empty unit or a
  // texture that is not an OGLTexture is passed over.
  if (auto* texture = dynamic_cast<OGLTexture*>(RenderState::applied().textures[unit])) {
    GLStateSender::sendTextureParameters(G2::gl(), *texture, unit);
  }
}

void OGLES2Graphic::applyDepthStencil(const DepthStencilState& s) {
  flushQuads();
  // The applied block stands for what GL has. The sender needs its old values to find the
  // differences, so the new state is copied in afterwards; applyCull and applyBlend follow the
  // same order.
  DepthStencilState& a = RenderState::applied().depthStencil;
  GLStateSender::sendDepthStencil(G2::gl(), s, a, m_forceApply != 0);
  a = s;
}

void OGLES2Graphic::applyCull(const CullState& s) {
  flushQuads();
  CullState& a = RenderState::applied().cull;
  GLStateSender::sendCull(G2::gl(), s, a, m_forceApply != 0);
  a = s;
}

void OGLES2Graphic::applyBlend(const BlendState& s) {
  flushQuads();
  BlendState& a = RenderState::applied().blend;
  const G2::Functions& gl = G2::gl();
  if (s.enabled != a.enabled || m_forceApply) setCap(GL::kBlend, s.enabled != 0);
  // GL takes the four factors in one call, so a change in one of them sends them all.
  if (s.src != a.src || s.dst != a.dst || s.srcAlpha != a.srcAlpha || s.dstAlpha != a.dstAlpha) {
    gl.glBlendFuncSeparate(s.src, s.dst, s.srcAlpha, s.dstAlpha);
  }
  if (s.equation != a.equation || m_forceApply) gl.glBlendEquation(s.equation);
  a = s;
}

void OGLES2Graphic::applyRenderTarget(TextureGraphic* target) {
  flushQuads();
  RenderStateBlock& applied = RenderState::applied();
  if (target == applied.renderTarget && !m_forceApply) return;
  // A null target means the default framebuffer, whose id is asked for rather than taken to be 0.
  G2::gl().glBindFramebuffer(G2::kFramebuffer, target ? target->getFramebufferId() : getDefaultFramebuffer());
  applied.renderTarget = target;
}

void OGLES2Graphic::applyClientStates(uint64_t flags) {
  flushQuads();
  // Attribute locations belong to the applied program, so a commit must apply the program before
  // the client states. Without one, the arrays stay as they are.
  ShaderProgram* program = RenderState::applied().program;
  if (!program) return;
  ensureAttribTables();
  // The wanted set is rebuilt from nothing on each call, because another program may use other
  // locations for the same flags.
  std::fill(s_wantedAttribs.begin(), s_wantedAttribs.end(), 0);
  const auto want = [program](Attribute attribute) {
    const int location = attributeLocationOf(program, attribute);
    if (location >= 0 && static_cast<size_t>(location) < s_wantedAttribs.size())
      s_wantedAttribs[location] = 1;
  };
  if (flags & VD_POSITIONS) want(Attribute::Position);
  if (flags & VD_TEXCOORDS) want(Attribute::TexCoords);
  if (flags & VD_NORMALS) want(Attribute::Normal);
  if (flags & kColorBits) want(Attribute::Color);
  // A bone bit of any size asks for both bone attributes, since each vertex holds weights as well
  // as bone values.
  if (flags & kBoneBits) {
    want(Attribute::BoneValues);
    want(Attribute::BoneWeights);
  }
  const G2::Functions& gl = G2::gl();
  // Sends only the differences: with locations 0 and 1 enabled and 0 and 2 wanted, 1 is disabled,
  // 2 is enabled and 0 is left alone.
  for (size_t k = 0; k < s_wantedAttribs.size(); ++k) {
    if (s_wantedAttribs[k] == s_enabledAttribs[k]) continue;
    if (s_wantedAttribs[k]) {
      gl.glEnableVertexAttribArray(static_cast<G2::Uint>(k));
    } else {
      gl.glDisableVertexAttribArray(static_cast<G2::Uint>(k));
    }
    s_enabledAttribs[k] = s_wantedAttribs[k];
  }
  // Kept for the gathered quads' test that nothing needs sending; the arrays
  // themselves follow the program's locations, compared above on every commit.
  RenderState::applied().clientFlags = flags;
}

void OGLES2Graphic::applyIndexBuffer(IndexBuffer* buffer) {
  flushQuads();
  GLStateSender::sendIndexBuffer(G2::gl(), buffer, m_forceApply != 0);
}

// Sends the requested program those matrices it declares. It flushes first, because new uniform
// values would also move quads already gathered under the same program.
void OGLES2Graphic::setProgramMatrices() {
  flushQuads();
  ShaderProgram* program = RenderState::requested().program;
  if (!program) return;
  const Matrix4x4 modelView = getModelViewMatrix();
  const Matrix4x4 projectionMatrix = getProjectionMatrix();
  using Entry = ShaderProgram::MatrixEntry;
  if (program->hasMatrix(Entry::ModelViewProjection)) {
    program->setMatrix(Entry::ModelViewProjection, transposeMatrix(projectionMatrix * modelView));
  }
  if (program->hasMatrix(Entry::Projection))
    program->setMatrix(Entry::Projection, transposeMatrix(projectionMatrix));
  if (program->hasMatrix(Entry::ModelView)) program->setMatrix(Entry::ModelView, transposeMatrix(modelView));
  if (program->hasMatrix(Entry::Normal)) {
    // Normals need the inverse transpose of the model-view matrix. The other matrices are
    // transposed on their way out, and transposing the inverse transpose gives the plain inverse,
    // so it is sent as it is. Under a scale of 2 in x, the x of a normal is thus scaled by 0.5.
    Matrix4x4 normal = invertMatrix(modelView);
    normal(3, 0) = normal(3, 1) = normal(3, 2) = 0.0f;
    normal(3, 3) = 1.0f;
    program->setMatrix(Entry::Normal, normal);
  }
}

}  // namespace Vesk
