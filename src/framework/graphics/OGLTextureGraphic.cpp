/*
 * Draws into a framebuffer object in place of the screen. The framebuffer is made late, by create
 * or the first attachTexture, and applyRenderTarget then binds it. beginFrame saves the requested
 * target, the viewport and the projection in members and endFrame puts them back, so the two calls
 * must pair up and one object cannot be nested inside itself.
 */
#include "framework/graphics/OGLTextureGraphic.h"

#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/Texture.h"
#include "platform/Log.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

namespace GL = Platform::GL;

namespace {
// Its own inverse: -1 times -1 is 1, so one matrix serves both the setter and the getter.
const Matrix4x4 kFlipY = buildScaleMatrix(1.0f, -1.0f, 1.0f);
}  // namespace

OGLTextureGraphic::OGLTextureGraphic(int width, int height, int depthKind)
    : TextureGraphic(width, height), m_depthKind(depthKind) {}

OGLTextureGraphic::~OGLTextureGraphic() {
  flushQuads();
  if (m_created) destroy();
  RenderStateBlock& req = RenderState::requested();
  // A target destroyed while still requested hands the request back to the one before it, so the
  // block keeps no pointer to this object.
  if (req.renderTarget == this) req.renderTarget = m_previousTarget;
  if (RenderState::applied().renderTarget == this) RenderState::applied().renderTarget = nullptr;
}

void OGLTextureGraphic::create() {
  flushQuads();
  if (m_created) return;
  const GL::Functions& gl = GL::gl();
  // Without the extension m_created stays 0, which makes attachTexture stop before it attaches
  // anything.
  if (!gl.glGenFramebuffersOES) {
    Platform::logLine("GRAPHIC", "render target %dx%d not created: no framebuffer objects", m_width,
                      m_height);
    return;
  }
  m_created = 1;
  gl.glGenFramebuffersOES(1, &m_framebufferId);
  // Renderbuffers attach to whichever framebuffer is bound, so this one has to be bound first.
  applyRenderTarget(this);
  uint32_t format = 0, attachment = 0;
  if (m_depthKind == GraphicFactory::kDepthBuffer) {
    format = GL::kDepthComponent24;
    attachment = GL::kDepthAttachment;
  } else if (m_depthKind == GraphicFactory::kStencilBuffer) {
    format = GL::kStencilIndex8;
    attachment = GL::kStencilAttachment;
  }
  if (format != 0) {
    gl.glGenRenderbuffersOES(1, &m_renderbufferId);
    gl.glBindRenderbufferOES(GL::kRenderbuffer, m_renderbufferId);
    gl.glRenderbufferStorageOES(GL::kRenderbuffer, format, m_width, m_height);
    gl.glFramebufferRenderbufferOES(GL::kFramebuffer, attachment, GL::kRenderbuffer, m_renderbufferId);
    gl.glBindRenderbufferOES(GL::kRenderbuffer, 0);
  }
}

void OGLTextureGraphic::destroy() {
  flushQuads();
  if (!m_created) return;
  m_created = 0;
  // Leave the default framebuffer bound rather than a deleted one.
  if (RenderState::applied().renderTarget == this) applyRenderTarget(nullptr);
  const GL::Functions& gl = GL::gl();
  gl.glDeleteFramebuffersOES(1, &m_framebufferId);
  m_framebufferId = 0;
  // The id is still 0 when the depth kind asked for no renderbuffer.
  if (m_renderbufferId != 0) {
    gl.glDeleteRenderbuffersOES(1, &m_renderbufferId);
    m_renderbufferId = 0;
  }
}

void OGLTextureGraphic::attachTexture(int index, Texture* texture) {
  flushQuads();
  create();
  if (!m_created) return;
  // Id 0 detaches whatever the attachment point held.
  const uint32_t id = texture ? texture->getTextureId() : 0;
  OGLGraphic::currentOrDefault().applyRenderTarget(this);
  GL::gl().glFramebufferTexture2DOES(GL::kFramebuffer, GL::kColorAttachment0 + static_cast<uint32_t>(index),
                                     GL::kTexture2D, id, 0);
}

void OGLTextureGraphic::clearScreen(const ColorRGBA& color, bool clearColor, bool clearDepth,
                                    bool clearStencil) {
  // Quads gathered earlier must land before the clear, or they would be drawn over it.
  flushQuads();
  applyRenderTarget(this);
  const GL::Functions& gl = GL::gl();
  gl.glClearColor(color.r, color.g, color.b, color.a);
  GL::Bitfield mask = 0;
  if (clearColor) mask |= GL::kColorBufferBit;
  if (clearDepth) mask |= GL::kDepthBufferBit;
  if (clearStencil) mask |= GL::kStencilBufferBit;
  gl.glClear(mask);
}

void OGLTextureGraphic::beginFrame() {
  flushQuads();
  RenderStateBlock& req = RenderState::requested();
  m_previousTarget = req.renderTarget;
  req.renderTarget = this;

  GL::gl().glPushMatrix();
  loadMatrix(kIdentityMatrix);

  const float* viewport = OGLGraphic::getCurrentViewport();
  for (int k = 0; k < 4; ++k) m_savedViewport[k] = viewport[k];
  setViewport(0, 0, m_width, m_height);

  // The base-class calls skip this class's flip, so the projection is saved, set and restored in
  // unflipped form. A 256x128 target spans 0 to 256 in x and 0 to 128 in y.
  m_savedProjection = OGLGraphic::getProjectionMatrix();
  OGLGraphic::setProjectionMatrix(buildOrthoMatrix(0.0f, static_cast<float>(m_width), 0.0f,
                                                   static_cast<float>(m_height), -10000.0f, 10000.0f));
  if (m_clearOnBeginFrame) clearScreen(ColorRGBA{0.0f, 0.0f, 0.0f, 0.0f}, true, false, false);
}

void OGLTextureGraphic::endFrame() {
  flushQuads();
  OGLGraphic::setProjectionMatrix(m_savedProjection);
  GL::gl().glMatrixMode(GL::kModelview);
  GL::gl().glPopMatrix();
  // The pop changed GL's matrix without a loadMatrix call, so the record of the last one sent is
  // stale.
  forgetSentModelView();
  RenderState::requested().renderTarget = m_previousTarget;
  setViewport(static_cast<int>(m_savedViewport[0]), static_cast<int>(m_savedViewport[1]),
              static_cast<int>(m_savedViewport[2]), static_cast<int>(m_savedViewport[3]));
}

void OGLTextureGraphic::setProjectionMatrix(const Matrix4x4& m) {
  flushQuads();
  OGLGraphic::setProjectionMatrix(kFlipY * m);
}

Matrix4x4 OGLTextureGraphic::getProjectionMatrix() { return kFlipY * OGLGraphic::getProjectionMatrix(); }

}  // namespace Vesk
