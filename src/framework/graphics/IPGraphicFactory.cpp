/*
 * Makes renderers and render targets for API level 1 and answers null for other levels, so callers
 * must check the result. Both kinds of request share one flag, so the missing level 2 is logged
 * once per run, whichever asks first.
 */
#include "framework/graphics/IPGraphicFactory.h"

#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/OGLTextureGraphic.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

constexpr int kSpriteBatcherCapacity = 5000;

bool s_loggedNoEs2 = false;

void logOnce(bool& logged, const char* what) {
  if (logged) return;
  logged = true;
  Platform::logLine("GRAPHIC", "%s not available in this build", what);
}

}  // namespace

Graphic* IPGraphicFactory::createGraphic(int kind) {
  // Tested before the level, so an unknown kind gets null without using up the one log line.
  if (kind != kPlainGraphic && kind != kSpriteBatcher) return nullptr;
  if (m_level == 2) {
    logOnce(s_loggedNoEs2, "OpenGL ES 2.0 renderer");
    return nullptr;
  }
  if (m_level != 1) return nullptr;
  // The batcher does not own the renderer it wraps: that one lives for the rest of the run.
  if (kind == kSpriteBatcher) return new VertexBufferSpritesGraphic(new OGLGraphic(), kSpriteBatcherCapacity);
  return new OGLGraphic();
}

TextureGraphic* IPGraphicFactory::createTextureGraphic(int width, int height, int depthKind) {
  if (m_level == 2) logOnce(s_loggedNoEs2, "OpenGL ES 2.0 renderer");
  // Level 2 ends here too, after its log line.
  if (m_level != 1) return nullptr;
  return new OGLTextureGraphic(width, height, depthKind);
}

Graphic* IPGraphicFactory::createGraphicOfKind(int kind) {
  if (kind != kPlainGraphic && kind != kSpriteBatcher) return nullptr;
  return createGraphic(kind);
}

}  // namespace Vesk
