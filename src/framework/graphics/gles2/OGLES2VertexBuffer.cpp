/*
 * Keeps vertex data in a GL buffer object and points a shader program's attributes at it. load()
 * replaces the contents and drops the buffer from the applied state, and setPointers() then
 * describes the layout to GL using the offsets of the vertex declaration. Attribute locations come
 * from the applied program, so that program must be in place before the pointers are set.
 */
#include "framework/graphics/gles2/OGLES2VertexBuffer.h"

#include "framework/graphics/RenderState.h"
#include "framework/graphics/gles2/ES2ShaderProgram.h"
#include "platform/gles2/GLES2Functions.h"

namespace Vesk {

namespace GL = Platform::GL;
namespace G2 = Platform::GLES2;
using Attribute = ES2ShaderProgram::Attribute;

OGLES2VertexBuffer::OGLES2VertexBuffer(uint32_t vertexDecl, uint32_t usage)
    : VertexBuffer(vertexDecl, usage) {
  G2::gl().glGenBuffers(1, &m_bufferId);
}

// Emptying the slots in both blocks keeps them from holding a dangling pointer, which could also
// match a later buffer allocated at the same address.
OGLES2VertexBuffer::~OGLES2VertexBuffer() {
  for (RenderStateBlock* block : {&RenderState::requested(), &RenderState::applied()}) {
    for (VertexBuffer*& slot : block->vertexBuffers) {
      if (slot == this) slot = nullptr;
    }
  }
  G2::gl().glDeleteBuffers(1, &m_bufferId);
}

void OGLES2VertexBuffer::load(uint64_t count, const void* data) {
  const G2::Functions& gl = G2::gl();
  gl.glBindBuffer(GL::kArrayBuffer, m_bufferId);
  // The size is in bytes: 4 vertices of 20 bytes reserve 80.
  gl.glBufferData(GL::kArrayBuffer, static_cast<G2::SizeiPtr>(count * getVertexSize()), data,
                  getUsage() == kUsageStatic ? GL::kStaticDraw : GL::kDynamicDraw);
  gl.glBindBuffer(GL::kArrayBuffer, 0);
  m_vertexCount = count;
  // The next apply must point the attributes at the new data.
  for (VertexBuffer*& slot : RenderState::applied().vertexBuffers) {
    if (slot == this) slot = nullptr;
  }
}

// Gives up the storage but keeps the buffer name, so load() can fill it again.
void OGLES2VertexBuffer::release() {
  const G2::Functions& gl = G2::gl();
  gl.glBindBuffer(GL::kArrayBuffer, m_bufferId);
  gl.glBufferData(GL::kArrayBuffer, 0, nullptr, GL::kDynamicDraw);
  gl.glBindBuffer(GL::kArrayBuffer, 0);
  m_vertexCount = 0;
}

void OGLES2VertexBuffer::setPointers() {
  const G2::Functions& gl = G2::gl();
  gl.glBindBuffer(GL::kArrayBuffer, m_bufferId);
  const ShaderProgram* program = RenderState::applied().program;
  if (!program) return;
  const auto stride = static_cast<G2::Sizei>(getVertexSize());
  const auto point = [&](Attribute attribute, int size, uint32_t type, bool normalised, uint32_t offset) {
    const int location = attributeLocationOf(program, attribute);
    // A negative location means the program has no such attribute, so it is skipped.
    if (location < 0) return;
    // With a buffer bound, GL reads the last argument as a byte offset into it, not as an address.
    gl.glVertexAttribPointer(static_cast<G2::Uint>(location), size, type, normalised ? 1 : 0, stride,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
  };
  if (isFlagSet(VD_POSITIONS)) point(Attribute::Position, 3, GL::kFloat, false, getPositionsOffset());
  if (isFlagSet(VD_TEXCOORDS)) point(Attribute::TexCoords, 2, GL::kFloat, false, getTexCoordsOffset());
  if (isFlagSet(VD_NORMALS)) point(Attribute::Normal, 3, GL::kFloat, false, getNormalsOffset());
  if (isFlagSet(VD_COLORS)) point(Attribute::Color, 4, GL::kFloat, false, getColorsOffset());
  // Normalising maps bytes 0 to 255 onto 0.0 to 1.0, so shaders see the same range as with float
  // colours.
  if (isFlagSet(VD_COLORS_4U8)) point(Attribute::Color, 4, GL::kUnsignedByte, true, getColorsOffset());
  if (const int bones = getBoneCount(); bones > 0) {
    // The bone count serves as the component count, which GL limits to 1 to 4.
    point(Attribute::BoneValues, bones, GL::kFloat, false, getBoneValuesOffset());
    point(Attribute::BoneWeights, bones, GL::kFloat, false, getBoneWeightsOffset());
  }
  // Each pointer call has already recorded the buffer, so unbinding does not disturb the
  // attributes.
  gl.glBindBuffer(GL::kArrayBuffer, 0);
}

}  // namespace Vesk
