#include "framework/graphics/IPGraphicFactory.h"

#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/OGLTextureGraphic.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

bool s_loggedNoEs2 = false;
bool s_loggedNoBatcher = false;

void logOnce(bool& logged, const char* what) {
  if (logged) return;
  logged = true;
  Platform::logLine("GRAPHIC", "%s not available in this build", what);
}

}  // namespace

Graphic* IPGraphicFactory::createGraphic(int kind) {
  if (kind != kPlainGraphic && kind != kSpriteBatcher) return nullptr;
  if (m_level == 2) {
    logOnce(s_loggedNoEs2, "OpenGL ES 2.0 renderer");
    return nullptr;
  }
  if (m_level != 1) return nullptr;
  if (kind == kSpriteBatcher) {
    logOnce(s_loggedNoBatcher, "sprite batcher");
    return nullptr;
  }
  return new OGLGraphic();
}

TextureGraphic* IPGraphicFactory::createTextureGraphic(int width, int height, int depthKind) {
  if (m_level == 2) logOnce(s_loggedNoEs2, "OpenGL ES 2.0 renderer");
  if (m_level != 1) return nullptr;
  return new OGLTextureGraphic(width, height, depthKind);
}

Graphic* IPGraphicFactory::createGraphicOfKind(int kind) {
  if (kind != kPlainGraphic && kind != kSpriteBatcher) return nullptr;
  return createGraphic(kind);
}

}  // namespace Vesk
