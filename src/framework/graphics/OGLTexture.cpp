/*
 * Keeps a texture's identity (a repository index, a name or a size) and ties its GL object's
 * lifetime to the shared render-state blocks. Binding only edits the requested block; GL sees the
 * change when that state is later committed. Release and destruction also clear the applied block,
 * so neither block outlives the texture with a pointer to it. Binding, release and destruction
 * first draw the gathered quads, which may still sample this texture.
 */
#include "framework/graphics/OGLTexture.h"

#include "framework/Assert.h"
#include "framework/files/FileRepository.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/RenderState.h"
#include "platform/gl/GLFunctions.h"

namespace Vesk {

// The index is stored in 16 signed bits, so it must not exceed 32767.
OGLTexture::OGLTexture(int repositoryIndex) : m_repositoryIndex(static_cast<int16_t>(repositoryIndex)) {}

OGLTexture::OGLTexture(const std::string& name) : m_name(name) {}

OGLTexture::OGLTexture(int width, int height, int pixelFormat)
    : m_width(static_cast<uint16_t>(width)),
      m_height(static_cast<uint16_t>(height)),
      m_pixelFormat(pixelFormat) {}

OGLTexture::OGLTexture(int repositoryIndex, bool mipmaps)
    : m_repositoryIndex(static_cast<int16_t>(repositoryIndex)), m_hasMipmaps(mipmaps ? 1 : 0) {}

OGLTexture::OGLTexture(const std::string& name, bool mipmaps) : m_name(name), m_hasMipmaps(mipmaps ? 1 : 0) {}

OGLTexture::OGLTexture(int width, int height, int pixelFormat, bool mipmaps)
    : m_width(static_cast<uint16_t>(width)),
      m_height(static_cast<uint16_t>(height)),
      m_hasMipmaps(mipmaps ? 1 : 0),
      m_pixelFormat(pixelFormat) {}

OGLTexture::~OGLTexture() {
  OGLGraphic::flushQuads();
  if (m_loaded) release();
  // A texture deleted while still requested must not be applied later.
  RenderStateBlock& req = RenderState::requested();
  RenderStateBlock& applied = RenderState::applied();
  // Covers every slot, whereas release visits only the units in use and leaves requests alone.
  for (int unit = 0; unit < kMaxTextureSlots; ++unit) {
    if (req.textures[unit] == this) req.textures[unit] = nullptr;
    if (applied.textures[unit] == this) applied.textures[unit] = nullptr;
  }
}

void OGLTexture::release() {
  OGLGraphic::flushQuads();
  if (!m_loaded) return;
  m_loaded = 0;
  Platform::GL::gl().glDeleteTextures(1, &m_textureId);
  m_textureId = 0;
  // Sampling parameters belong to the GL object, so a new one needs them sent again.
  m_sentParameters = kNeverSent;
  Graphic& graphic = OGLGraphic::currentOrDefault();
  for (int unit = 0; unit < RenderState::maxTextureUnits(); ++unit) {
    // Appliers skip unchanged state, so a stale entry could suppress a later bind.
    if (RenderState::applied().textures[unit] == this) graphic.applyTexture(unit, nullptr, false);
  }
}

std::string OGLTexture::getResourceName() const {
  if (!m_name.empty()) return m_name;
  // Index 0 is valid; only negative means none.
  if (m_repositoryIndex >= 0) {
    if (FileRepository* files = getFileRepository()) return files->getFileNameString(m_repositoryIndex);
  }
  VESK_ASSERT_TEXT(false, "false");
  return std::string();
}

void OGLTexture::loadFromPixels(const void*, int) { VESK_ASSERT_TEXT(false, "false"); }

void OGLTexture::generateMipmaps() { VESK_ASSERT_TEXT(false, "false"); }

void OGLTexture::setAutoGenerateMipmaps(bool) { VESK_ASSERT_TEXT(false, "false"); }

bool OGLTexture::getAutoGenerateMipmaps() const {
  VESK_ASSERT_TEXT(false, "false");
  return false;
}

void OGLTexture::bindToUnit(int unit) {
  OGLGraphic::flushQuads();
  // An out-of-range unit is ignored, though the quads are still drawn.
  if (unit >= 0 && unit < kMaxTextureSlots) RenderState::requested().textures[unit] = this;
}

void OGLTexture::unbindFromUnit(int unit) {
  OGLGraphic::flushQuads();
  // Empties the slot whichever texture holds it.
  if (unit >= 0 && unit < kMaxTextureSlots) RenderState::requested().textures[unit] = nullptr;
}

}  // namespace Vesk
