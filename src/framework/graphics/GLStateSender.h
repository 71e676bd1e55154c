#pragma once
// What the OpenGL ES 1.1 and 2.0 renderers send alike: both APIs have the same
// calls for capabilities, depth-stencil and cull states, texture parameters and
// the index buffer, reached through their own function tables
// (Platform::GL::Functions, Platform::GLES2::Functions), and the same tables from
// the renderer's enumerations to GL values. Each sender sends only what differs
// from the applied record (all of it when forced); the depth-stencil and cull
// callers then store the requested record as applied.

#include <cstdint>

#include "framework/graphics/IndexBuffer.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/RenderState.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk::GLStateSender {

// ---- enumeration tables ----------------------------------------------------------------

/// GL primitive modes by PrimitiveType.
inline constexpr uint32_t kPrimitiveModes[4] = {Platform::GL::kTriangles, Platform::GL::kTriangleStrip,
                                                Platform::GL::kLines, Platform::GL::kLineStrip};
/// GL wrap modes by TextureParameters wrap value.
inline constexpr uint32_t kWrapModes[3] = {Platform::GL::kRepeat, Platform::GL::kClampToEdge,
                                           Platform::GL::kMirroredRepeat};
/// GL filters by TextureParameters filter value, without and with mipmaps.
inline constexpr uint32_t kFilters[3] = {Platform::GL::kNearest, Platform::GL::kLinear,
                                         Platform::GL::kLinear};
inline constexpr uint32_t kMipmapFilters[3] = {Platform::GL::kNearestMipmapNearest,
                                               Platform::GL::kLinearMipmapNearest,
                                               Platform::GL::kLinearMipmapLinear};

/// table[index]; the last entry for an index past the end (the value may come from data).
inline uint32_t tableValue(const uint32_t* table, int size, uint8_t index) {
  return table[index < size ? index : size - 1];
}

// ---- senders ---------------------------------------------------------------------------

template <class Functions>
void setCap(const Functions& gl, uint32_t cap, bool on) {
  if (on) {
    gl.glEnable(cap);
  } else {
    gl.glDisable(cap);
  }
}

template <class Functions>
void sendDepthStencil(const Functions& gl, const DepthStencilState& s, const DepthStencilState& a,
                      bool force) {
  namespace GL = Platform::GL;
  if (s.depthTest != a.depthTest || force) setCap(gl, GL::kDepthTest, s.depthTest != 0);
  if (s.depthWrite != a.depthWrite || force) gl.glDepthMask(s.depthWrite ? 1 : 0);
  if (s.depthFunc != a.depthFunc || force) gl.glDepthFunc(s.depthFunc);
  if (s.stencilTest != a.stencilTest || force) setCap(gl, GL::kStencilTest, s.stencilTest != 0);
  if (s.stencilFunc != a.stencilFunc || s.stencilRef != a.stencilRef ||
      s.stencilReadMask != a.stencilReadMask || force) {
    gl.glStencilFunc(s.stencilFunc, static_cast<int32_t>(s.stencilRef),
                     static_cast<uint32_t>(s.stencilReadMask));
  }
  if (s.stencilWriteMask != a.stencilWriteMask || force)
    gl.glStencilMask(static_cast<uint32_t>(s.stencilWriteMask));
  if (s.stencilFail != a.stencilFail || s.depthFail != a.depthFail || s.depthPass != a.depthPass || force) {
    gl.glStencilOp(s.stencilFail, s.depthFail, s.depthPass);
  }
}

template <class Functions>
void sendCull(const Functions& gl, const CullState& s, const CullState& a, bool force) {
  namespace GL = Platform::GL;
  if (s.frontFace != a.frontFace || force) {
    if (s.frontFace == kCullOff) {
      gl.glDisable(GL::kCullFace);
    } else {
      if (a.frontFace == kCullOff || force) gl.glEnable(GL::kCullFace);
      gl.glFrontFace(static_cast<uint32_t>(s.frontFace));
    }
  }
  if (s.polygonOffsetFactor != a.polygonOffsetFactor || s.polygonOffsetUnits != a.polygonOffsetUnits ||
      force) {
    gl.glPolygonOffset(s.polygonOffsetFactor, s.polygonOffsetUnits);
  }
}

/// The GL wrap mode of a TextureParameters wrap value. Without mirroredRepeat (an
/// OpenGL ES 1.1 context lacking GL_OES_texture_mirrored_repeat) mirrored repeat
/// is sent as repeat: the context would refuse the value and keep the old mode.
inline uint32_t wrapModeOf(uint8_t wrap, bool mirroredRepeat) {
  if (wrap == TextureParameters::kWrapMirroredRepeat && !mirroredRepeat)
    wrap = TextureParameters::kWrapRepeat;
  return tableValue(kWrapModes, 3, wrap);
}

/// Sends the parameters of texture (bound on unit) that differ from those last
/// sent for it, and records them as sent.
template <class Functions>
void sendTextureParameters(const Functions& gl, OGLTexture& texture, int unit, bool mirroredRepeat = true) {
  namespace GL = Platform::GL;
  const TextureParameters& want = texture.getParameters();
  const TextureParameters& sent = texture.getSentParameters();
  if (want == sent) return;
  gl.glActiveTexture(GL::kTexture0 + static_cast<uint32_t>(unit));
  const auto param = [&gl](uint32_t name, uint32_t value) {
    gl.glTexParameteri(GL::kTexture2D, name, static_cast<int32_t>(value));
  };
  if (want.wrapS != sent.wrapS) param(GL::kTextureWrapS, wrapModeOf(want.wrapS, mirroredRepeat));
  if (want.wrapT != sent.wrapT) param(GL::kTextureWrapT, wrapModeOf(want.wrapT, mirroredRepeat));
  if (want.minFilter != sent.minFilter) {
    param(GL::kTextureMinFilter,
          tableValue(texture.hasMipmaps() ? kMipmapFilters : kFilters, 3, want.minFilter));
  }
  if (want.magFilter != sent.magFilter) param(GL::kTextureMagFilter, tableValue(kFilters, 3, want.magFilter));
  texture.setSentParameters(want);
}

/// Binds buffer (null: none) as the element array when it is not the applied one
/// (or when forced), and records it as applied.
template <class Functions>
void sendIndexBuffer(const Functions& gl, IndexBuffer* buffer, bool force) {
  RenderStateBlock& applied = RenderState::applied();
  if (buffer != applied.indexBuffer || force) {
    gl.glBindBuffer(Platform::GL::kElementArrayBuffer, buffer ? buffer->getBufferId() : 0);
    applied.indexBuffer = buffer;
  }
}

}  // namespace Vesk::GLStateSender
