/*
 * Ties an image resource to its platform texture, which the graphics adapter creates and frees.
 * During loadData the adapter delivers pointer and size through setPlatformTexture, and the
 * manager is then told to mark the resource loaded. The atlas is looked up separately, on
 * registration, and belongs to the atlas manager.
 */
#include "engine/render/Texture.h"

#include "engine/render/GFXAdapter.h"
#include "engine/render/UVAtlasManager.h"
#include "engine/resources/ResourceManager.h"
#include "platform/Log.h"

namespace ORV {

Texture::~Texture() {
  // A platform texture still held is the adapter's to free.
  if (m_platformTexture != nullptr) {
    // releaseData nulls the pointer, so a texture released earlier is not handed to the adapter
    // again.
    if (GFXAdapter* adapter = GFXAdapter::instance()) adapter->releaseTexture(this);
  }
}

void Texture::onRegistered(NameId /*pathId*/) {
  if (UVAtlasManager* atlases = UVAtlasManager::instance())
    m_atlas = atlases->getAtlas(getPath().toWideString());
}

WideString Texture::getDebugText() const {
  char path[FilePath::kTextBufferSize];
  getPath().toCString(path);
  WideString text;
  text.format("%ux%u %s", m_width, m_height, path);
  return text;
}

void Texture::releaseData() {
  if (GFXAdapter* adapter = GFXAdapter::instance()) adapter->releaseTexture(this);
  m_platformTexture = nullptr;
}

bool Texture::loadData() {
  if (getLoadedWord() != 0) return true;
  char path[FilePath::kTextBufferSize];
  getPath().toCString(path);
  std::uint32_t result = 1;
  GFXAdapter* adapter = GFXAdapter::instance();
  if (adapter != nullptr) result = adapter->loadTexture(this, path, 0);
  // The size decides here, not result: on a first load without an adapter, result stays 1 while
  // the size is still 0. The platform pointer is left alone, so isDrawable stays false while it is
  // null.
  if (m_width == 0 || m_height == 0) {
    Platform::logLine("RENDER", "texture %s could not be loaded: a 1 x 1 placeholder stands in", path);
    m_width = 1;
    m_height = 1;
    m_aspectRatio = 1.0f;
  }
  if (ResourceManager* manager = ResourceManager::instance()) manager->markLoaded(this);
  return result != 0;
}

void Texture::setPlatformTexture(Vesk::Texture* texture, std::uint32_t width, std::uint32_t height) {
  m_platformTexture = texture;
  m_width = width;
  m_height = height;
  // 512 x 256 gives 2.0; a zero height keeps the previous ratio instead of dividing by zero.
  if (height != 0) m_aspectRatio = static_cast<float>(width) / static_cast<float>(height);
}

}  // namespace ORV
