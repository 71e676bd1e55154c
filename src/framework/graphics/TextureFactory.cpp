#include "framework/graphics/TextureFactory.h"

#include <memory>

#include "framework/Assert.h"
#include "framework/files/FileRepository.h"
#include "framework/graphics/SimpleTextureFactory.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/TextureRepository.h"
#include "framework/graphics/TextureSlots.h"
#include "framework/resources/Resource.h"
#include "platform/Log.h"

namespace Vesk {

namespace {
// the stand-alone factory, made on first need and kept for the whole run
std::unique_ptr<SimpleTextureFactory> s_simpleFactory;
}  // namespace

TextureFactory* getTextureFactory() {
  if (TextureSlots::s_factory == nullptr) {
    if (!s_simpleFactory) s_simpleFactory = std::make_unique<SimpleTextureFactory>();
    TextureSlots::s_factory = s_simpleFactory.get();
  }
  return TextureSlots::s_factory;
}

Texture* getTextureByPath(const std::string& path) {
  TextureRepository* textures = getTextureRepository();
  if (textures == nullptr) {
    Texture* texture = getTextureFactory()->useTexture(path);
    Resource::loadResource(texture);
    return texture;
  }
  // the path comes from data (fonts, materials): an unknown one is an error to
  // report, not a reason to stop the program
  FileRepository* files = getFileRepository();
  const int fileIndex = files ? files->findFileIndex(path) : -1;
  const int index = fileIndex >= 0 ? textures->findIndexByFileId(fileIndex) : -1;
  if (index < 0) {
    Platform::logLine("TEXTURE", "no texture entry for \"%s\"%s", path.c_str(),
                      fileIndex < 0 ? " (file not in the file table)" : "");
    return nullptr;
  }
  return textures->load(index);
}

Texture* getTextureByName(const std::string& name) { return getTextureFactory()->useTexture(name); }

Texture* useTexture(int index) {
  TextureRepository* textures = getTextureRepository();
  VESK_ASSERT_TEXT(textures != nullptr, "false");
  return textures->useTexture(index);
}

}  // namespace Vesk
