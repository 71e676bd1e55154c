/*
 * Builds renderers and render targets for the API level in m_level: 2 gives the OpenGL ES 2.0
 * classes, 1 the OGLGraphic family, and other levels give null. The caller receives a new object
 * from each successful call.
 */
#include "framework/graphics/factory/IPGraphicFactory.h"

#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/OGLTextureGraphic.h"
#include "framework/graphics/gles2/OGLES2Graphic.h"
#include "framework/graphics/gles2/OGLES2TextureGraphic.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "platform/Log.h"

namespace Vesk {

namespace {

constexpr int kSpriteBatcherCapacity = 5000;

}  // namespace

Graphic* IPGraphicFactory::createGraphic(int kind) {
  // Kind and level are both checked before anything is allocated, so a refused request creates
  // nothing and the choice below can treat "not 2" as level 1.
  if (kind != kPlainGraphic && kind != kSpriteBatcher) return nullptr;
  if (m_level != 1 && m_level != 2) return nullptr;
  // The batcher does not own the renderer it wraps: that one lives for the rest of the run.
  Graphic* plain = m_level == 2 ? static_cast<Graphic*>(new OGLES2Graphic()) : new OGLGraphic();
  // The batcher wraps the plain renderer of the same level.
  if (kind == kSpriteBatcher) return new VertexBufferSpritesGraphic(plain, kSpriteBatcherCapacity);
  return plain;
}

TextureGraphic* IPGraphicFactory::createTextureGraphic(int width, int height, int depthKind) {
  if (m_level == 2) return new OGLES2TextureGraphic(width, height, depthKind);
  if (m_level != 1) return nullptr;
  return new OGLTextureGraphic(width, height, depthKind);
}

Graphic* IPGraphicFactory::createGraphicOfKind(int kind) {
  if (kind != kPlainGraphic && kind != kSpriteBatcher) return nullptr;
  return createGraphic(kind);
}

}  // namespace Vesk
