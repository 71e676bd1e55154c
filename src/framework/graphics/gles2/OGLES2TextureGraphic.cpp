/*
 * Manages an off-screen framebuffer and the state swapped around drawing into it. Attaching a
 * texture creates the GL objects on first use; beginFrame() does not, so an attachment has to come
 * first. beginFrame() saves the requested target, viewport and projection in members and
 * endFrame() puts them back, so the two must be paired and a target cannot be nested inside
 * itself. Gathered quads are flushed before each of these changes, because they belong to the
 * state they were gathered under.
 */
#include "framework/graphics/gles2/OGLES2TextureGraphic.h"

#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/OGLTexture.h"
#include "framework/graphics/Texture.h"
#include "platform/gles2/GLES2Functions.h"

namespace Vesk {

namespace GL = Platform::GL;
namespace G2 = Platform::GLES2;

namespace {

const Matrix4x4 kFlipY = buildScaleMatrix(1.0f, -1.0f, 1.0f);

}  // namespace

OGLES2TextureGraphic::OGLES2TextureGraphic(int width, int height, int depthKind)
    : TextureGraphic(width, height), m_depthKind(depthKind) {}

// Both state blocks hold plain pointers to targets, so this one is taken out of them; the request
// falls back to the target noted by beginFrame(), or null if it never ran.
OGLES2TextureGraphic::~OGLES2TextureGraphic() {
  if (m_created) destroy();
  RenderStateBlock& req = RenderState::requested();
  if (req.renderTarget == this) req.renderTarget = m_previousTarget;
  if (RenderState::applied().renderTarget == this) RenderState::applied().renderTarget = nullptr;
}

void OGLES2TextureGraphic::create() {
  flushQuads();
  if (m_created) return;
  m_created = 1;
  const G2::Functions& gl = G2::gl();
  // The name must exist before the target is applied, and the framebuffer must be bound before a
  // renderbuffer can be attached to it.
  gl.glGenFramebuffers(1, &m_framebufferId);
  applyRenderTarget(this);
  uint32_t format = 0, attachment = 0;
  if (m_depthKind == GraphicFactory::kDepthBuffer) {
    format = G2::kDepthComponent16;
    attachment = G2::kDepthAttachment;
  } else if (m_depthKind == GraphicFactory::kStencilBuffer) {
    format = G2::kStencilIndex8;
    attachment = G2::kStencilAttachment;
  }
  if (format != 0) {
    gl.glGenRenderbuffers(1, &m_renderbufferId);
    gl.glBindRenderbuffer(G2::kRenderbuffer, m_renderbufferId);
    gl.glRenderbufferStorage(G2::kRenderbuffer, format, m_width, m_height);
    gl.glFramebufferRenderbuffer(G2::kFramebuffer, attachment, G2::kRenderbuffer, m_renderbufferId);
    gl.glBindRenderbuffer(G2::kRenderbuffer, 0);
  }
}

// Clearing m_created lets create() run again, but the new framebuffer starts without textures, so
// they must be attached anew.
void OGLES2TextureGraphic::destroy() {
  flushQuads();
  if (!m_created) return;
  m_created = 0;
  // Leave the default framebuffer bound rather than a deleted one.
  if (RenderState::applied().renderTarget == this) applyRenderTarget(nullptr);
  const G2::Functions& gl = G2::gl();
  gl.glDeleteFramebuffers(1, &m_framebufferId);
  m_framebufferId = 0;
  if (m_renderbufferId != 0) {
    gl.glDeleteRenderbuffers(1, &m_renderbufferId);
    m_renderbufferId = 0;
  }
}

void OGLES2TextureGraphic::attachTexture(int index, Texture* texture) {
  flushQuads();
  create();
  if (texture) {
    TextureParameters wanted = texture->getParameters();
    // Linear minification reads no mipmaps, so a texture with only level 0 is complete; ES 2.0
    // also demands both settings for sizes that are not powers of two.
    wanted.wrapS = wanted.wrapT = TextureParameters::kWrapClampToEdge;
    wanted.minFilter = TextureParameters::kFilterLinear;
    if (!(wanted == texture->getParameters())) {
      texture->setParameters(wanted);
      applyTexture(0, texture, false);
      applyTextureParameters(0);
    }
  }
  applyRenderTarget(this);
  // A null texture passes id 0, which detaches whatever was at that index.
  G2::gl().glFramebufferTexture2D(G2::kFramebuffer, G2::kColorAttachment0 + static_cast<uint32_t>(index),
                                  GL::kTexture2D, texture ? texture->getTextureId() : 0, 0);
}

void OGLES2TextureGraphic::beginFrame() {
  flushQuads();
  RenderStateBlock& req = RenderState::requested();
  m_previousTarget = req.renderTarget;
  req.renderTarget = this;
  pushTopCopy();
  loadMatrix(kIdentityMatrix);
  G2::gl().glGetIntegerv(GL::kViewport, m_savedViewport);
  setViewport(0, 0, m_width, m_height);
  // The qualified calls bypass the flip, so the saved matrix returns exactly as stored and the new
  // one maps y = 0 to the bottom edge and y = m_height to the top.
  m_savedProjection = OGLES2Graphic::getProjectionMatrix();
  OGLES2Graphic::setProjectionMatrix(buildOrthoMatrix(0.0f, static_cast<float>(m_width), 0.0f,
                                                      static_cast<float>(m_height), -10000.0f, 10000.0f));
  applyRenderTarget(this);
  if (m_clearOnBeginFrame) clearScreen(ColorRGBA{0.0f, 0.0f, 0.0f, 0.0f}, true, false, false);
}

void OGLES2TextureGraphic::endFrame() {
  flushQuads();
  OGLES2Graphic::setProjectionMatrix(m_savedProjection);
  popTopKeepingLast();
  // The earlier target is only requested here; this function does not bind it.
  RenderState::requested().renderTarget = m_previousTarget;
  setViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
}

void OGLES2TextureGraphic::setProjectionMatrix(const Matrix4x4& m) {
  OGLES2Graphic::setProjectionMatrix(kFlipY * m);
}

// Flipping twice cancels out, so callers read back what they set: a y scale of 0.5 is stored as
// -0.5 and returned as 0.5.
Matrix4x4 OGLES2TextureGraphic::getProjectionMatrix() {
  return kFlipY * OGLES2Graphic::getProjectionMatrix();
}

}  // namespace Vesk
