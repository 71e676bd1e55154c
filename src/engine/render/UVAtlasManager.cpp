/*
 * Finds the atlas beside an image, parses it and keeps it in a map whose entries are handed out as
 * plain pointers. getAtlas turns the image path into the cooked file name, loads the bytes and
 * passes them to readAtlas; only a clean parse reaches the map. The constructor and destructor
 * install and remove the texture creator, so the loader can make textures only while the manager
 * lives.
 */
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
  // The upper bound is the largest signed 32-bit value. The content goes back to the file manager
  // on this path as well as after parsing.
  if (content == nullptr || size == 0 || size > 0x7fffffffu) {
    files->freeData(content);
    return nullptr;
  }
  UVAtlas atlas;
  const Platform::DataError error = readAtlas(content, static_cast<std::size_t>(size), cooked, atlas);
  files->freeData(content);
  if (error) {
    Platform::logLine("RENDER", "damaged atlas %s", error.message().c_str());
    return nullptr;
  }
  // The base name is cut at the first dot, so rock_atl.atl.ckd is named rock_atl.
  atlas.setName(pathGetBaseName(WideString::fromCString(cooked.c_str())));
  // try_emplace leaves an existing entry untouched, and std::map nodes do not move on insertion,
  // so pointers textures already hold stay valid.
  const auto [it, inserted] = m_atlases.try_emplace(NameId::fromWideString(imagePath).value(), atlas);
  return &it->second;
}

Platform::DataError UVAtlasManager::readAtlas(const std::uint8_t* bytes, std::size_t size,
                                              const std::string& name, UVAtlas& out) {
  // The archive copies the bytes.
  CSerializerObjectBinary serializer(new MemoryArchive(bytes, size, name), true);
  // Parsing into a local atlas keeps out unchanged when the stream fails midway.
  UVAtlas atlas;
  atlas.serialize(serializer, 0);
  if (serializer.hasFailed()) return serializer.getDataError();
  out = atlas;
  return {};
}

}  // namespace ORV
