#pragma once
// ScissorClip: the GL scissor box behind a renderer's clip rectangle
// (Graphic::setClipRect). The rectangle is turned into the window pixels it covers
// under the current matrices and viewport; whatever scissor was set before the clip
// (the window's empty box for a frame it does not rasterise) is kept: the clip is
// cut to it, and clearing the clip puts it back as it was.
//
// One clip at a time: a clip set over another replaces it, still inside the box
// that was there before the first. The renderer draws what it has gathered before
// either call.
//
// Depends on: Matrix4x4; the GL constants of platform/gl. The calls go through the
// renderer's own function table (ES 1.1 or ES 2.0), whose entries are named alike.

#include <algorithm>
#include <array>
#include <cstdint>

#include "framework/graphics/Matrix4x4.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

class ScissorClip {
 public:
  /// Left, bottom, width, height in window pixels (GL's order, y upward).
  using Box = std::array<int32_t, 4>;

  /// The window pixels whose centres lie inside the rectangle (x, y, w, h) taken through
  /// projection * modelView into the viewport (left, bottom, width, height): the bounding
  /// box of its four corners, empty (zero width or height) for an empty rectangle.
  static Box windowBox(const Matrix4x4& projection, const Matrix4x4& modelView, const Box& viewport, float x,
                       float y, float w, float h);
  /// The part of a that lies in b (empty when they do not meet).
  static Box intersect(const Box& a, const Box& b);

  bool isActive() const { return m_active; }

  /// Scissors to box (within the scissor that was set before the first clip).
  template <class Functions>
  void set(const Functions& gl, const Box& box) {
    namespace GL = Platform::GL;
    if (!m_active) {
      m_outerOn = gl.glIsEnabled(GL::kScissorTest) != 0;
      if (m_outerOn) gl.glGetIntegerv(GL::kScissorBox, m_outer.data());
      m_active = true;
    }
    const Box cut = m_outerOn ? intersect(box, m_outer) : box;
    gl.glEnable(GL::kScissorTest);
    gl.glScissor(cut[0], cut[1], cut[2], cut[3]);
  }
  /// The scissor as it was before the first clip.
  template <class Functions>
  void clear(const Functions& gl) {
    namespace GL = Platform::GL;
    if (!m_active) return;
    m_active = false;
    if (m_outerOn) {
      gl.glScissor(m_outer[0], m_outer[1], m_outer[2], m_outer[3]);
    } else {
      gl.glDisable(GL::kScissorTest);
    }
  }
  /// Forgets a clip without touching GL (a new context holds no scissor of ours).
  void forget() { m_active = false; }

 private:
  bool m_active = false;
  bool m_outerOn = false;
  Box m_outer{};
};

}  // namespace Vesk
