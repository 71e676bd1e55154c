/*
 * Fills a GL texture from a file, a pixel buffer or nothing, at once or later. load() picks the
 * source and ends in the placeholder when a file fails. In an open batch it may only record the
 * size and the path; the first use or the batch then completes the upload through makeReady. A
 * non-empty m_waitingPath is the one sign of that waiting state, so it must be cleared before the
 * upload starts. Uploads go through generateAndBind, which makes a new name and binds it on unit
 * 0, where the GL calls after it act.
 */
#include "framework/graphics/IPOGLTexture.h"

#include "framework/Assert.h"
#include "framework/device/DeviceMgr.h"
#include "framework/files/File.h"
#include "framework/files/FileMgr.h"
#include "framework/files/FileRepository.h"
#include "framework/graphics/CurrentGraphicState.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/OGLGraphic.h"
#include "framework/graphics/RenderState.h"
#include "framework/graphics/TextureLoadBatch.h"
#include "framework/graphics/textures/PVRLoader.h"
#include "framework/graphics/textures/TextureImage.h"
#include "platform/Log.h"
#include "platform/gl/GLFunctions.h"
#include "platform/image/Png.h"

namespace Vesk {

namespace GL = Platform::GL;

namespace {

/// OpenGL ES API level of the renderer (1: ES 1.1, 2: ES 2.0).
int apiLevel() {
  GraphicFactory* factory = GraphicFactory::getInstance();
  // Without a factory the level counts as 1, so mipmaps are requested through the texture
  // parameter and generateMipmaps does nothing.
  return factory ? factory->getLevel() : 1;
}

/// GL pixel format of a pixel-format index (0 luminance, 1 RGB, 2 RGBA).
uint32_t glFormatOf(int pixelFormat) {
  switch (pixelFormat) {
    case kPixelFormatLuminance:
      return GL::kLuminance;
    case kPixelFormatRgb:
      return GL::kRgb;
    default:
      return GL::kRgba;
  }
}

bool endsWith(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  // The length is compared first, since the subtraction would wrap round for a text shorter than
  // the suffix.
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

}  // namespace

IPOGLTexture::IPOGLTexture(FromImageData, const void*) { VESK_ASSERT_TEXT(false, "false"); }

// The batch was given a plain pointer to this texture, so it has to be taken out before the object
// goes.
IPOGLTexture::~IPOGLTexture() { stopWaiting(); }

void IPOGLTexture::release() {
  stopWaiting();
  OGLTexture::release();
}

void IPOGLTexture::stopWaiting() {
  if (!isWaitingForPixels()) return;
  // Leaves the batch first, so that the question below is about the other textures only.
  TextureLoadBatch::remove(this);
  // when nobody else waits for the picture, its decode is dropped
  if (!TextureLoadBatch::isWaitedFor(m_waitingPath)) dropPrefetchedTextureImage(m_waitingPath);
  m_waitingPath.clear();
  m_hasWaitingFacts = false;
  m_translucent = false;
  m_alphaRows = {};
}

void IPOGLTexture::makeReady() {
  // Under a hold the texture stays in its batch and goes on waiting; a later call tries again.
  if (!isWaitingForPixels() || TextureLoadBatch::isHeld()) return;
  TextureLoadBatch::remove(this);
  finishWaitingLoad();
}

void IPOGLTexture::learnWaitingFacts() {
  if (!isWaitingForPixels() || m_hasWaitingFacts) return;
  m_hasWaitingFacts = peekPrefetchedTextureFacts(m_waitingPath, m_translucent, m_alphaRows);
  // another texture of the same picture took its decode, or the decode failed: the upload tells
  if (!m_hasWaitingFacts) makeReady();
}

uint32_t IPOGLTexture::getTextureId() const {
  const_cast<IPOGLTexture*>(this)->makeReady();
  // Still waiting after makeReady means that a hold is on. Otherwise the path is cleared by now
  // and m_textureId names the uploaded picture, or the placeholder.
  return isWaitingForPixels() ? TextureLoadBatch::getStandInTextureId() : m_textureId;
}

bool IPOGLTexture::isTranslucent() const {
  const_cast<IPOGLTexture*>(this)->learnWaitingFacts();
  return m_translucent;
}

bool IPOGLTexture::hasPartialAlpha() const { return isTranslucent(); }

TextureAlphaRows IPOGLTexture::getAlphaRows() const {
  const_cast<IPOGLTexture*>(this)->learnWaitingFacts();
  return m_alphaRows;
}

bool IPOGLTexture::hasAlphaRowsAtHand() const {
  // Only asks: unlike getAlphaRows, it neither fetches the facts nor starts an upload.
  return !isWaitingForPixels() || m_hasWaitingFacts || isPrefetchedTextureImageDecoded(m_waitingPath);
}

// ---- load -------------------------------------------------------------------------

void IPOGLTexture::load() {
  OGLGraphic::flushQuads();
  // A waiting texture and one with the placeholder count as loaded too, so a failed file is not
  // tried again by calling load() once more.
  if (m_loaded) return;
  m_translucent = false;
  m_alphaRows = {};
  m_placeholder = false;
  const std::string path = sourcePath();
  m_loadedPath = path;

  if (path.empty()) {
    if (m_repositoryIndex >= 0) {
      // an entry whose file cannot be named: no image to read
      loadPlaceholder();
    } else {
      loadEmpty();
    }
    m_loaded = 1;
    return;
  }

  const std::string resolved = FileMgr::getOrCreateSingleton()->resolvePath(path.c_str());
  bool ok = false;
  if (resolved.empty()) {
    Platform::logLine("TEXTURE", "Loading image named \"%s\" failed: the name leaves the data folders",
                      path.c_str());
  } else {
    m_loadedPath = resolved;
    // The comparison heeds case: "a.pvr" goes to the PVR loader, "a.PVR" to the image decoder.
    if (endsWith(resolved, "pvr")) {
      ok = loadPvr(resolved);
    } else {
      // When the header cannot be read, startWaitingLoad has changed nothing, and the image is
      // loaded at once instead.
      ok = (TextureLoadBatch::isOpen() && startWaitingLoad(resolved)) || loadImage(resolved);
    }
  }
  if (!ok) loadPlaceholder();
  m_loaded = 1;
}

std::string IPOGLTexture::sourcePath() {
  if (m_repositoryIndex < 0) return m_name;
  FileRepository* files = getFileRepository();
  if (files == nullptr || static_cast<size_t>(m_repositoryIndex) >= files->getSize()) {
    Platform::logLine("TEXTURE", "texture of file entry %d: no such entry in the file repository",
                      static_cast<int>(m_repositoryIndex));
    // The empty path together with an index of 0 or more makes load() choose the placeholder, not
    // an empty texture.
    return std::string();
  }
  std::string path = files->get(m_repositoryIndex)->getName();
  if (path.size() >= 3) {
    // Swaps the last three characters: "a.png" gives "a.pvr", but "a.jpeg" gives "a.jpvr", so only
    // a three-letter ending finds its variant.
    const std::string alt = path.substr(0, path.size() - 3) + "pvr";
    if (DeviceMgr::getSingleton()->isPVRTCSupported() && FileMgr::getOrCreateSingleton()->exists(alt)) {
      path = alt;
    }
  }
  return path;
}

void IPOGLTexture::loadEmpty() {
  OGLGraphic::flushQuads();
  VESK_ASSERT_TEXT(m_width != 0 && m_height != 0, "width != 0 && height != 0");
  // Comes before the bind, because the bind sends the parameters.
  adaptParametersToSize();
  generateAndBind();
  // GL ES wants the internal format to match the pixel format
  const uint32_t format = glFormatOf(m_pixelFormat);
  GL::gl().glTexImage2D(GL::kTexture2D, 0, static_cast<GL::Int>(format), m_width, m_height, 0, format,
                        GL::kUnsignedByte, nullptr);
}

bool IPOGLTexture::loadPvr(const std::string& resolved) {
  OGLGraphic::flushQuads();
  // The texture must be bound before the file is read, as the loader uploads the levels itself. On
  // a failure below, the half-made name is left for loadPlaceholder to release.
  generateAndBind();
  Platform::DataError error;
  std::unique_ptr<PVRLoader> pvr = PVRLoader::pvrTextureWithContentsOfFile(resolved, error);
  if (!pvr) {
    Platform::logLine("TEXTURE", "Loading PVR texture failed: %s", error.message().c_str());
    return false;
  }
  if (pvr->width() == 0 || pvr->height() == 0 || pvr->width() > kMaxTextureSide ||
      pvr->height() > kMaxTextureSide) {
    Platform::logLine("TEXTURE", "\"%s\": PVR texture of %u x %u pixels is unusable", resolved.c_str(),
                      pvr->width(), pvr->height());
    return false;
  }
  if (pvr->uploadedLevelCount() == 0) {
    Platform::logLine("TEXTURE", "\"%s\": PVR file holds no image data", resolved.c_str());
    return false;
  }
  m_width = static_cast<uint16_t>(pvr->width());
  m_height = static_cast<uint16_t>(pvr->height());
  return true;
}

bool IPOGLTexture::loadImage(const std::string& resolved, bool isSizedAtLoad) {
  OGLGraphic::flushQuads();
  TextureImage image;
  if (Platform::DataError error = loadTextureImage(resolved, image)) {
    Platform::logLine("TEXTURE", "Loading image named \"%s\" failed: %s", resolved.c_str(),
                      error.message().c_str());
    return false;
  }
  uploadImage(image, isSizedAtLoad);
  return true;
}

bool IPOGLTexture::startWaitingLoad(const std::string& resolved) {
  uint32_t width = 0, height = 0;
  // A true result is an error here, so this leaves before anything is changed.
  if (Platform::readPngFileSize(resolved, width, height, kMaxTextureSide)) return false;
  // Four bytes per pixel: 256 x 128 gives 131072. The cast comes first so that the whole product
  // is computed as size_t.
  prefetchTextureImage(resolved, std::size_t(width) * height * 4);
  m_width = static_cast<uint16_t>(width);
  m_height = static_cast<uint16_t>(height);
  // the sampling and the mipmaps are settled now, as a load at once settles them: what the
  // texture's users set after the load stands when the pixels come
  adaptParametersToSize();
  m_hasMipmaps = m_autoGenerateMipmaps ? 1 : 0;
  m_waitingPath = resolved;
  m_hasWaitingFacts = false;
  TextureLoadBatch::add(this);
  return true;
}

void IPOGLTexture::finishWaitingLoad() {
  const std::string resolved = std::move(m_waitingPath);
  // A moved-from string may hold anything, so it is cleared explicitly. This has to precede
  // loadImage: a request for the id during the upload would otherwise see a waiting texture and
  // start over.
  m_waitingPath.clear();
  m_hasWaitingFacts = false;
  if (!loadImage(resolved, true)) loadPlaceholder();
}

void IPOGLTexture::uploadImage(const TextureImage& image, bool isSizedAtLoad) {
  m_width = static_cast<uint16_t>(image.width);
  m_height = static_cast<uint16_t>(image.height);
  m_translucent = image.translucent;
  m_alphaRows = image.alphaRows;
  if (!isSizedAtLoad) {
    adaptParametersToSize();
    m_hasMipmaps = m_autoGenerateMipmaps ? 1 : 0;
  }
  const bool isMipmapped = m_hasMipmaps != 0;
  generateAndBind();
  if (apiLevel() == 1) {
    // Must be set before the upload, since ES 1.1 builds the smaller levels when level 0 is
    // specified.
    GL::gl().glTexParameteri(GL::kTexture2D, GL::kGenerateMipmap, isMipmapped ? 1 : 0);
  }
  GL::gl().glTexImage2D(GL::kTexture2D, 0, static_cast<GL::Int>(GL::kRgba), m_width, m_height, 0, GL::kRgba,
                        GL::kUnsignedByte, image.pixels.data());
  if (isMipmapped) generateMipmaps();
}

void IPOGLTexture::loadPlaceholder() {
  OGLGraphic::flushQuads();
  if (m_textureId != 0) {
    // drop the half-made GL texture the usual way, so no unit keeps it applied
    m_loaded = 1;
    OGLTexture::release();
  }
  m_placeholder = true;
  m_translucent = false;
  m_alphaRows = {};
  m_width = 1;
  m_height = 1;
  m_hasMipmaps = 0;
  adaptParametersToSize();
  generateAndBind();
  GL::gl().glTexImage2D(GL::kTexture2D, 0, static_cast<GL::Int>(GL::kRgba), 1, 1, 0, GL::kRgba,
                        GL::kUnsignedByte, kPlaceholderPixel);
}

// The size is not passed: the buffer must hold m_width x m_height pixels of pixelFormat. GL ES
// takes the upload only when that format matches the texture's own m_pixelFormat.
void IPOGLTexture::loadFromPixels(const void* pixels, int pixelFormat) {
  OGLGraphic::flushQuads();
  if (m_loaded) release();
  m_alphaRows = {};
  generateAndBind();
  // GL by default expects rows padded to 4 bytes. An RGB row of 5 pixels has 15 bytes, and GL
  // would step 16 and skew the picture. The setting stays at 1, which suits RGBA as well, its rows
  // being multiples of 4.
  if (pixelFormat != kPixelFormatRgba) GL::gl().glPixelStorei(GL::kUnpackAlignment, 1);
  if (apiLevel() == 1) {
    GL::gl().glTexParameteri(GL::kTexture2D, GL::kGenerateMipmap, m_autoGenerateMipmaps ? 1 : 0);
  }
  GL::gl().glTexImage2D(GL::kTexture2D, 0, static_cast<GL::Int>(glFormatOf(m_pixelFormat)), m_width, m_height,
                        0, glFormatOf(pixelFormat), GL::kUnsignedByte, pixels);
  m_loaded = 1;
  m_loadedPath.clear();
  if (m_autoGenerateMipmaps) generateMipmaps();
}

void IPOGLTexture::generateMipmaps() {
  OGLGraphic::flushQuads();
  if (apiLevel() < 2) return;
  // GL builds the chain for the bound texture, so this one has to be bound first.
  bindOnUnit0();
  if (GL::gl().glGenerateMipmapOES) GL::gl().glGenerateMipmapOES(GL::kTexture2D);
  m_hasMipmaps = 1;
  // send the mipmap minification filter at the next binding
  m_sentParameters.minFilter = 0xFF;
  if (Graphic* graphic = Graphic::getCurrentGraphic()) {
    graphic->applyTextureParameters(0);
  } else {
    OGLGraphic::currentOrDefault().applyTextureParameters(0);
  }
}

// ---- helpers ------------------------------------------------------------------------

void IPOGLTexture::generateAndBind() {
  OGLGraphic::flushQuads();
  // Overwrites m_textureId without deleting the old name, so a previous texture must have been
  // released before.
  GL::gl().glGenTextures(1, &m_textureId);
  // a fresh name: whatever was sent or bound for the previous one no longer holds
  // (a texture drawn before its load is applied with no name at all)
  m_sentParameters = kNeverSent;
  RenderStateBlock& applied = RenderState::applied();
  // The loop variable is a reference to the pointer, so the null is written into the applied
  // record itself.
  for (Texture*& unit : applied.textures) {
    if (unit == this) unit = nullptr;
  }
  bindOnUnit0();
}

void IPOGLTexture::bindOnUnit0() {
  OGLGraphic::flushQuads();
  if (Graphic::getCurrentGraphic() != nullptr) {
    applyCurrentTexture(0, this, true);
  } else {
    // before the application has a renderer: bind through the default one, which
    // keeps the applied render state in step with GL
    OGLGraphic::currentOrDefault().applyTexture(0, this, true);
  }
}

void IPOGLTexture::adaptParametersToSize() {
  // One bad side is enough: 256 x 100 fails on 100, and both axes are clamped. ES 1.1 and 2.0 by
  // themselves do not sample such sizes with repeat or a mipmap filter. Nothing here restores the
  // earlier parameters if a later size is a power of two.
  if (isTextureSidePowerOfTwo(m_width) && isTextureSidePowerOfTwo(m_height)) return;
  m_parameters.wrapS = TextureParameters::kWrapClampToEdge;
  m_parameters.wrapT = TextureParameters::kWrapClampToEdge;
  m_parameters.minFilter = TextureParameters::kFilterLinear;
}

}  // namespace Vesk
