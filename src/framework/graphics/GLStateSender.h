#pragma once
// The depth-stencil and cull senders shared by the OpenGL ES 1.1 and 2.0
// renderers: both APIs have the same calls for these states, reached through
// their own function tables (Platform::GL::Functions, Platform::GLES2::Functions).
// Each sends only the fields that differ from the applied record (all of them
// when forced); the caller then stores the requested record as applied.

#include <cstdint>

#include "framework/graphics/RenderState.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk::GLStateSender {

template <class Functions>
void setCap(const Functions& gl, uint32_t cap, bool on) {
  if (on) {
    gl.glEnable(cap);
  } else {
    gl.glDisable(cap);
  }
}

template <class Functions>
void sendDepthStencil(const Functions& gl, const DepthStencilState& s, const DepthStencilState& a, bool force) {
  namespace GL = Platform::GL;
  if (s.depthTest != a.depthTest || force) setCap(gl, GL::kDepthTest, s.depthTest != 0);
  if (s.depthWrite != a.depthWrite || force) gl.glDepthMask(s.depthWrite ? 1 : 0);
  if (s.depthFunc != a.depthFunc || force) gl.glDepthFunc(s.depthFunc);
  if (s.stencilTest != a.stencilTest || force) setCap(gl, GL::kStencilTest, s.stencilTest != 0);
  if (s.stencilFunc != a.stencilFunc || s.stencilRef != a.stencilRef ||
      s.stencilReadMask != a.stencilReadMask || force) {
    gl.glStencilFunc(s.stencilFunc, static_cast<int32_t>(s.stencilRef), static_cast<uint32_t>(s.stencilReadMask));
  }
  if (s.stencilWriteMask != a.stencilWriteMask || force) gl.glStencilMask(static_cast<uint32_t>(s.stencilWriteMask));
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
  if (s.polygonOffsetFactor != a.polygonOffsetFactor || s.polygonOffsetUnits != a.polygonOffsetUnits || force) {
    gl.glPolygonOffset(s.polygonOffsetFactor, s.polygonOffsetUnits);
  }
}

}  // namespace Vesk::GLStateSender
