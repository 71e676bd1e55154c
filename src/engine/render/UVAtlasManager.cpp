#include "engine/render/UVAtlasManager.h"

#include <memory>
#include <string>

#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/NameId.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceLoader.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"

namespace ORV {

namespace {

std::string narrow(const WideString& text) {
  const std::unique_ptr<char[]> bytes = text.toNewCString();
  return bytes != nullptr ? std::string(bytes.get()) : std::string();
}

}  // namespace

UVAtlasManager::UVAtlasManager() { ResourceLoader::setCreator(ResourceType::kTexture, &Texture::create); }

UVAtlasManager::~UVAtlasManager() { ResourceLoader::setCreator(ResourceType::kTexture, nullptr); }

const UVAtlas* UVAtlasManager::getAtlas(const WideString& imagePath) {
  const WideString atlasPath = atlasPathOf(imagePath);
  const std::string cooked = narrow(cookedFileName(atlasPath));
  Vesk::FileMgr* files = Vesk::FileMgr::getOrCreateSingleton();
  if (files == nullptr || !files->exists(cooked)) return nullptr;

  std::uint64_t size = 0;
  std::uint8_t* content = files->load(cooked, &size);
  if (content == nullptr || size == 0 || size > 0x7fffffffu) {
    files->freeData(content);
    return nullptr;
  }
  // The archive copies the bytes; the file's buffer goes back at once.
  auto* archive = new MemoryArchive(content, static_cast<std::size_t>(size), cooked);
  files->freeData(content);
  CSerializerObjectBinary serializer(archive, true);
  UVAtlas atlas;
  atlas.serialize(serializer, 0);
  if (serializer.hasFailed()) {
    Platform::logLine("RENDER", "damaged atlas %s", serializer.getError().c_str());
    return nullptr;
  }
  atlas.setName(pathGetBaseName(WideString::fromCString(cooked.c_str())));
  const auto [it, inserted] = m_atlases.try_emplace(NameId::fromWideString(imagePath).value(), atlas);
  return &it->second;
}

}  // namespace ORV
