#pragma once
// OGLES2TextureGraphic: the render target of the ES 2.0 renderer: a framebuffer
// object (with an optional depth or stencil renderbuffer) that textures are
// attached to, drawn with the CPU matrices of OGLES2Graphic. Inside it y grows
// upward: the stored projection is flipped on the way in and out.

#include "framework/graphics/TextureGraphic.h"
#include "framework/graphics/gles2/OGLES2Graphic.h"

namespace Vesk {

class OGLES2TextureGraphic final : public TextureGraphic, public OGLES2Graphic {
 public:
  /// depthKind: GraphicFactory::kDepthNone, kDepthBuffer or kStencilBuffer. Nothing is made in GL yet.
  OGLES2TextureGraphic(int width, int height, int depthKind);
  ~OGLES2TextureGraphic() override;

  /// Clamp-to-edge and linear minification are forced on the texture, then it is attached.
  void attachTexture(int index, Texture* texture) override;
  uint32_t getFramebufferId() const override { return m_framebufferId; }
  /// Makes the framebuffer (and renderbuffer); later calls do nothing.
  void create();
  void destroy();
  void beginFrame() override;
  void endFrame() override;
  /// Stores scale(1, -1, 1) x m.
  void setProjectionMatrix(const Matrix4x4& m) override;
  /// scale(1, -1, 1) x the stored projection.
  Matrix4x4 getProjectionMatrix() override;

 private:
  Matrix4x4 m_savedProjection;
  uint32_t m_framebufferId = 0;
  uint32_t m_renderbufferId = 0;
  int m_depthKind = 0;
  uint8_t m_created = 0;
  TextureGraphic* m_previousTarget = nullptr;
  int32_t m_savedViewport[4] = {0, 0, 0, 0};
};

}  // namespace Vesk
