#pragma once
// OGLTextureGraphic: a render target made of a GL framebuffer object (with an
// optional depth or stencil renderbuffer) that textures are attached to. Between
// beginFrame and endFrame every draw and clear goes into it; inside it y grows
// upward. Frames nest: each endFrame restores the previous target, viewport and
// projection. Needs GL_OES_framebuffer_object.

#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/TextureGraphic.h"

namespace Vesk {

class OGLTextureGraphic final : public TextureGraphic, public OGLGraphic {
 public:
  /// depthKind: GraphicFactory::kDepthNone, kDepthBuffer or kStencilBuffer. Nothing is made in GL yet.
  OGLTextureGraphic(int width, int height, int depthKind);
  ~OGLTextureGraphic() override;

  void attachTexture(int index, Texture* texture) override;
  uint32_t getFramebufferId() const override { return m_framebufferId; }
  void clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth, bool clearStencil) override;
  /// Makes the framebuffer (and renderbuffer); later calls do nothing.
  void create();
  void destroy();
  void beginFrame() override;
  void endFrame() override;
  void setProjectionMatrix(const Matrix4x4& m) override;
  Matrix4x4 getProjectionMatrix() override;

  bool isCreated() const { return m_created != 0; }

 private:
  Matrix4x4 m_savedProjection;
  uint32_t m_framebufferId = 0;
  uint32_t m_renderbufferId = 0;
  int m_depthKind = 0;
  uint8_t m_created = 0;
  TextureGraphic* m_previousTarget = nullptr;
  float m_savedViewport[4] = {0, 0, 0, 0};
};

}  // namespace Vesk
