/*
 * Hands out textures by table index or name on top of the base repository's use counts.
 * Constructing one fills both global slots, so getTextureFactory then answers with it instead of
 * making a stand-alone factory. A use leads to createResource, which asks the current Graphic for
 * the texture, so a Graphic must be current by then. Subclasses supply the table through
 * getFileId, getFilePath and getAutoMipmaps.
 */
#include "framework/graphics/TextureRepository.h"

#include "framework/Assert.h"
#include "framework/files/FileRepository.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/TextureSlots.h"
#include "platform/Log.h"

namespace Vesk {

TextureRepository* getTextureRepository() { return TextureSlots::s_repository; }

TextureRepository::TextureRepository(size_t size) : AbstractResourceRepository(size) {
  TextureSlots::s_repository = this;
  TextureSlots::s_factory = this;
}

TextureRepository::~TextureRepository() {
  // Each slot is cleared only if it still names this object, so destroying an older repository
  // leaves a newer one registered.
  if (TextureSlots::s_repository == this) TextureSlots::s_repository = nullptr;
  if (TextureSlots::s_factory == this) TextureSlots::s_factory = nullptr;
}

std::string TextureRepository::getFilePath(int index) {
  const int fileId = getFileId(index);
  VESK_ASSERT_TEXT(fileId >= 0, "fileId >= 0");
  FileRepository* files = getFileRepository();
  VESK_ASSERT_TEXT(files != nullptr, "getFileRepository() != NULL");
  return files->getFileNameString(fileId);
}

Texture* TextureRepository::useTexture(int index) { return static_cast<Texture*>(useRes(index)); }

Texture* TextureRepository::useTexture(const std::string& name) {
  // names come from data (font pages): one the table lacks is reported, not fatal
  if (getIndexByName(name) < 0) {
    Platform::logLine("TEXTURE", "no texture entry named \"%s\"", name.c_str());
    return nullptr;
  }
  return static_cast<Texture*>(useRes(name));
}

bool TextureRepository::getAutoMipmaps(int) { return false; }

int TextureRepository::getFileId(int) { return -1; }

Resource* TextureRepository::createResource(int num, const ResourceArgs&) {
  VESK_ASSERT_TEXT(static_cast<uint32_t>(num) < getSize() && num >= 0, "num < entries.size() && num >= 0");
  Graphic* graphic = Graphic::getCurrentGraphic();
  VESK_ASSERT_TEXT(graphic != nullptr, "Graphic::getCurrentGraphic() != NULL");
  const int fileId = getFileId(num);
  // An entry without a file goes by path and without mipmaps. The base getFilePath asserts a file
  // id, so a table with such entries has to override it.
  if (fileId >= 0) return graphic->createTexture(fileId, getAutoMipmaps(num));
  return graphic->createTexture(getFilePath(num), false);
}

Texture* TextureRepository::load(int num) {
  VESK_ASSERT_TEXT(static_cast<uint32_t>(num) < getSize() && num >= 0, "num < entries.size() && num >= 0");
  return static_cast<Texture*>(useAndLoad(num));
}

// A linear scan in which the first match wins. Asking for -1 would match the first entry that has
// no file, so getTextureByPath checks the file index before it calls.
int TextureRepository::findIndexByFileId(int fileIndex) {
  const int size = static_cast<int>(getSize());
  for (int i = 0; i < size; ++i) {
    if (getFileId(i) == fileIndex) return i;
  }
  return -1;
}

}  // namespace Vesk
