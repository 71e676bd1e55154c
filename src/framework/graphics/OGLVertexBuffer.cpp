/*
 * Keeps vertex and index data in GL buffer objects and the shared render-state blocks in step with
 * them. A vertex buffer holds one name for its whole life, while an index buffer takes a new name
 * at each load and drops it at release. Loads, releases and destructors first flush gathered
 * quads, so that those are drawn before a buffer changes.
 */
#include "framework/graphics/OGLVertexBuffer.h"

#include "framework/Assert.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/RenderState.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

namespace GL = Platform::GL;

// OpenGL ES 1.1 has no stream usage: streamed buffers are dynamic ones.

// ---- OGLVertexBuffer ------------------------------------------------------------

OGLVertexBuffer::OGLVertexBuffer(uint32_t vertexDecl, uint32_t usage) : VertexBuffer(vertexDecl, usage) {
  GL::gl().glGenBuffers(1, &m_bufferId);
}

OGLVertexBuffer::~OGLVertexBuffer() {
  OGLGraphic::flushQuads();
  RenderStateBlock& applied = RenderState::applied();
  for (int slot = 0; slot < kVertexBufferSlots; ++slot) {
    if (applied.vertexBuffers[slot] == this) {
      // Only the first matching slot goes through the renderer; the loop below clears the
      // remaining ones in the blocks alone.
      OGLGraphic::currentOrDefault().applyVertexBuffer(slot, nullptr);
      break;
    }
  }
  // Whatever still names this buffer would be applied after it is gone.
  RenderStateBlock& req = RenderState::requested();
  for (int slot = 0; slot < kVertexBufferSlots; ++slot) {
    if (applied.vertexBuffers[slot] == this) applied.vertexBuffers[slot] = nullptr;
    if (req.vertexBuffers[slot] == this) {
      req.vertexBuffers[slot] = nullptr;
      // Widening before the complement keeps flags above bit 31, which a 32-bit complement would
      // clear. Flags 0b111 with a declaration of 0b101 leave 0b010.
      req.clientFlags &= ~uint64_t{m_vertexDecl};
    }
  }
  GL::gl().glDeleteBuffers(1, &m_bufferId);
}

uint32_t OGLVertexBuffer::glUsage() const {
  // Dynamic wins when both bits are set, and a usage with neither bit is dynamic too.
  if (m_usage & kUsageDynamic) return GL::kDynamicDraw;
  if (m_usage & kUsageStatic) return GL::kStaticDraw;
  return GL::kDynamicDraw;
}

void OGLVertexBuffer::load(uint64_t count, const void* data) {
  OGLGraphic::flushQuads();
  const GL::Functions& gl = GL::gl();
  const uint64_t bytes = count * m_vertexSize;
  m_vertexCount = count;
  gl.glBindBuffer(GL::kArrayBuffer, m_bufferId);
  // With 24-byte vertices, 100 of them allocate 2400 bytes; 50 later reuse that storage and leave
  // m_storageBytes at 2400, while 200 need 4800 and reallocate. An empty load takes the else
  // branch and leaves no storage.
  if (bytes > 0 && bytes <= m_storageBytes) {
    gl.glBufferSubData(GL::kArrayBuffer, 0, static_cast<GL::SizeiPtr>(bytes), data);
  } else {
    gl.glBufferData(GL::kArrayBuffer, static_cast<GL::SizeiPtr>(bytes), data, glUsage());
    m_storageBytes = bytes;
  }
  gl.glBindBuffer(GL::kArrayBuffer, 0);
  m_loaded = 1;
}

void OGLVertexBuffer::release() {
  OGLGraphic::flushQuads();
  if (!m_loaded) return;
  const GL::Functions& gl = GL::gl();
  m_vertexCount = 0;
  m_loaded = 0;
  // Zero here sends the next load to glBufferData, since glBufferSubData cannot write past the
  // emptied storage.
  m_storageBytes = 0;
  gl.glBindBuffer(GL::kArrayBuffer, m_bufferId);
  gl.glBufferData(GL::kArrayBuffer, 0, nullptr, glUsage());
  gl.glBindBuffer(GL::kArrayBuffer, 0);
}

void OGLVertexBuffer::setPointers() {
  OGLGraphic::flushQuads();
  VESK_ASSERT_TEXT(m_loaded, "loaded");
  const GL::Functions& gl = GL::gl();
  // While an array buffer is bound, GL reads the pointer argument as a byte offset into it.
  const auto offset = [](uint32_t bytes) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
  };
  const auto stride = static_cast<GL::Sizei>(m_vertexSize);
  gl.glBindBuffer(GL::kArrayBuffer, m_bufferId);
  if (isFlagSet(VD_POSITIONS)) gl.glVertexPointer(3, GL::kFloat, stride, offset(m_positionsOffset));
  if (isFlagSet(VD_TEXCOORDS)) {
    gl.glClientActiveTexture(GL::kTexture0);
    gl.glTexCoordPointer(2, GL::kFloat, stride, offset(m_texCoordsOffset));
  }
  if (isFlagSet(VD_NORMALS)) gl.glNormalPointer(GL::kFloat, stride, offset(m_normalsOffset));
  if (isFlagSet(VD_COLORS) || isFlagSet(VD_COLORS_4U8)) {
    const uint32_t type = isFlagSet(VD_COLORS) ? GL::kFloat : GL::kUnsignedByte;
    gl.glColorPointer(4, type, stride, offset(m_colorsOffset));
    gl.glEnable(GL::kColorMaterial);
  }
  const int bones = getBoneCount();
  // Bone data uses units 2 and 3, so at least four units are needed. Unit 3 stays selected
  // afterwards, which is why the texture-coordinate step selects unit 0 itself.
  if (bones > 0 && RenderState::maxTextureUnits() > 3) {
    gl.glClientActiveTexture(GL::kTexture0 + 2);
    gl.glTexCoordPointer(bones, GL::kFloat, stride, offset(m_boneValuesOffset));
    gl.glClientActiveTexture(GL::kTexture0 + 3);
    gl.glTexCoordPointer(bones, GL::kFloat, stride, offset(m_boneWeightsOffset));
  }
  // Each pointer call recorded the buffer bound at the time, so the arrays keep their source after
  // this unbind.
  gl.glBindBuffer(GL::kArrayBuffer, 0);
}

// ---- OGLIndexBuffer -----------------------------------------------------------------

OGLIndexBuffer::~OGLIndexBuffer() {
  OGLGraphic::flushQuads();
  if (m_loaded) release();
  RenderStateBlock& req = RenderState::requested();
  if (req.indexBuffer == this) req.indexBuffer = nullptr;
  if (RenderState::applied().indexBuffer == this) RenderState::applied().indexBuffer = nullptr;
}

void OGLIndexBuffer::load(uint64_t count, const uint16_t* data) {
  OGLGraphic::flushQuads();
  // glGenBuffers below overwrites m_bufferId, so the old name must be deleted first or it would
  // leak.
  if (m_loaded) release();
  const GL::Functions& gl = GL::gl();
  const uint32_t usage = (m_usage & kUsageStream)   ? GL::kDynamicDraw
                         : (m_usage & kUsageStatic) ? GL::kStaticDraw
                                                    : GL::kDynamicDraw;
  m_indexCount = count;
  gl.glGenBuffers(1, &m_bufferId);
  gl.glBindBuffer(GL::kElementArrayBuffer, m_bufferId);
  gl.glBufferData(GL::kElementArrayBuffer, static_cast<GL::SizeiPtr>(count * 2), data, usage);
  gl.glBindBuffer(GL::kElementArrayBuffer, 0);
  // GL now holds no element-array buffer: the applied block must say so, or the
  // next draw with the previously applied buffer would skip its binding.
  RenderState::applied().indexBuffer = nullptr;
  m_loaded = 1;
}

void OGLIndexBuffer::release() {
  OGLGraphic::flushQuads();
  if (!m_loaded) return;
  GL::gl().glDeleteBuffers(1, &m_bufferId);
  m_bufferId = 0;
  m_indexCount = 0;
  m_loaded = 0;
  // Deleting a bound buffer unbinds it; make the binding and the applied block agree.
  Graphic& graphic = OGLGraphic::currentOrDefault();
  // Naming this buffer as applied makes null count as a change, so the unbind is not skipped.
  RenderState::applied().indexBuffer = this;
  graphic.applyIndexBuffer(nullptr);
}

}  // namespace Vesk
