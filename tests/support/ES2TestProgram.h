#pragma once
// Small ES 2.0 pieces shared by the ES 2.0 renderer's tests and benchmark: a
// shader program of positions, colours, optional texture coordinates and one
// model-view-projection matrix, and an RGBA texture uploaded through the ES 2.0
// table. Both need a current ES 2.0 context.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/Matrix4x4.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/gles2/ES2ShaderProgram.h"

namespace TestSupport {

/// Colour per vertex (times the texel when textured); the matrix handed over by the
/// renderer is kept and uploaded on each draw (it comes before the program is bound).
class ES2TestProgram final : public Vesk::ES2ShaderProgram {
 public:
  explicit ES2TestProgram(bool textured);
  ~ES2TestProgram() override;
  ES2TestProgram(const ES2TestProgram&) = delete;
  ES2TestProgram& operator=(const ES2TestProgram&) = delete;

  /// True when both shaders compiled and the program linked.
  bool isLinked() const { return m_linked; }

  int getAttributeLocation(Attribute attribute) const override;
  void onDraw() override;
  void bind() override;
  void unbind() override;
  bool hasMatrix(MatrixEntry entry) const override { return entry == MatrixEntry::ModelViewProjection; }
  /// Handed over in GL's column order already.
  void setMatrix(MatrixEntry, const Vesk::Matrix4x4& m) override { m_matrix = m; }
  bool hasMatrixPalette() const override { return false; }
  void setMatrixPalette(int, const Vesk::Matrix4x4*) override {}

 private:
  uint32_t compile(uint32_t type, const std::string& source);

  uint32_t m_id = 0;
  int m_position = -1, m_color = -1, m_tex = -1, m_mvp = -1;
  bool m_compiled = true;
  bool m_linked = false;
  Vesk::Matrix4x4 m_matrix;
};

/// A size x size RGBA texture with nearest filtering; empty pixels leave it
/// undefined (a render target's texture).
class ES2TestTexture final : public Vesk::OGLTexture {
 public:
  ES2TestTexture(int size, const std::vector<uint8_t>& rgba);
  ~ES2TestTexture() override;

  void load() override;
  void loadFromPixels(const void* pixels, int pixelFormat) override;
  void release() override;

 private:
  std::vector<uint8_t> m_pixels;
};

}  // namespace TestSupport
