#pragma once
// The raw baseline of the GL benchmarks: every vertex drawn by one glDrawArrays
// from a GL buffer object, with the OpenGL ES 1.1 state set by hand (alpha
// blending, one texture, vertex, colour and texture-coordinate arrays): the
// fastest way GL offers to draw what a renderer is measured drawing.
//
// The buffer is unbound again before the draw (the arrays keep pointing into
// it), so that a renderer drawing from client memory next finds no buffer bound.
// After drawing, the caller makes GL agree with its renderer's applied state
// again (forceCommitState), timed or not as the benchmark decides.

#include <cstddef>
#include <cstdint>

#include "platform/gl/GLFunctions.h"

namespace BenchSupport {

/// Where the parts of one vertex lie in the vertices, in bytes: three float
/// coordinates, two float texture coordinates, four colour components of colorType
/// (Platform::GL::kFloat or kUnsignedByte).
struct RawVertexLayout {
  int stride = 0;
  std::size_t positionOffset = 0;
  std::size_t texCoordOffset = 0;
  std::size_t colorOffset = 0;
  std::uint32_t colorType = Platform::GL::kFloat;
};

class RawGLDraw final {
 public:
  /// Keeps vertices (vertexCount vertices of layout, not owned); uploadEachDraw
  /// sends them again at every draw (as a batcher must), else once, here.
  RawGLDraw(const void* vertices, int vertexCount, const RawVertexLayout& layout, bool uploadEachDraw)
      : m_vertices(vertices), m_vertexCount(vertexCount), m_layout(layout), m_uploadEachDraw(uploadEachDraw) {
    const Platform::GL::Functions& gl = Platform::GL::gl();
    gl.glGenBuffers(1, &m_name);
    if (m_uploadEachDraw) return;
    gl.glBindBuffer(Platform::GL::kArrayBuffer, m_name);
    gl.glBufferData(Platform::GL::kArrayBuffer, bytes(), m_vertices, Platform::GL::kStaticDraw);
    gl.glBindBuffer(Platform::GL::kArrayBuffer, 0);
  }
  ~RawGLDraw() { Platform::GL::gl().glDeleteBuffers(1, &m_name); }
  RawGLDraw(const RawGLDraw&) = delete;
  RawGLDraw& operator=(const RawGLDraw&) = delete;

  /// Draws every vertex with texture (a GL texture name) and waits for GL to finish.
  void draw(Platform::GL::Uint texture) const {
    namespace GL = Platform::GL;
    const GL::Functions& gl = GL::gl();
    const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl.glEnable(GL::kBlend);
    gl.glBlendFunc(GL::kSrcAlpha, GL::kOneMinusSrcAlpha);
    gl.glActiveTexture(GL::kTexture0);
    gl.glEnable(GL::kTexture2D);
    gl.glBindTexture(GL::kTexture2D, texture);
    gl.glEnableClientState(GL::kVertexArray);
    gl.glEnableClientState(GL::kColorArray);
    gl.glClientActiveTexture(GL::kTexture0);
    gl.glEnableClientState(GL::kTextureCoordArray);
    gl.glBindBuffer(GL::kArrayBuffer, m_name);
    if (m_uploadEachDraw) gl.glBufferData(GL::kArrayBuffer, bytes(), m_vertices, GL::kDynamicDraw);
    gl.glVertexPointer(3, GL::kFloat, m_layout.stride, at(m_layout.positionOffset));
    gl.glTexCoordPointer(2, GL::kFloat, m_layout.stride, at(m_layout.texCoordOffset));
    gl.glColorPointer(4, m_layout.colorType, m_layout.stride, at(m_layout.colorOffset));
    gl.glBindBuffer(GL::kArrayBuffer, 0);
    gl.glDrawArrays(GL::kTriangles, 0, m_vertexCount);
    gl.glFinish();
  }

 private:
  Platform::GL::SizeiPtr bytes() const {
    return static_cast<Platform::GL::SizeiPtr>(std::size_t(m_vertexCount) * std::size_t(m_layout.stride));
  }

  const void* m_vertices;
  int m_vertexCount;
  RawVertexLayout m_layout;
  bool m_uploadEachDraw;
  Platform::GL::Uint m_name = 0;
};

}  // namespace BenchSupport
