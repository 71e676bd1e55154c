#pragma once
// UVAtlasManager: every atlas read so far, by the NameId of its image path,
// kept for the life of the engine. Textures hold plain pointers into it. For
// its lifetime it also installs the texture resource type (type 0), whose
// resources look their atlases up here.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/TemplateSingleton.h"
#include "engine/core/WideString.h"
#include "engine/render/UVAtlas.h"
#include "platform/DataError.h"

namespace ORV {

class UVAtlasManager final : public TemplateSingleton<UVAtlasManager> {
 public:
  UVAtlasManager();
  ~UVAtlasManager() override;

  /// The atlas of an image, read from its cooked atlas file on first use. Null when there is
  /// no such file, or it is empty or damaged (the damage is logged with the file's name); a
  /// miss is not remembered, so the next texture of that path asks again. A second read of
  /// a path already held keeps the first atlas.
  const UVAtlas* getAtlas(const WideString& imagePath);

  std::size_t getAtlasCount() const { return m_atlases.size(); }

  /// Reads the bytes of a cooked atlas file named name into out; the error (not
  /// logged) when they are not a whole atlas, out untouched then.
  static Platform::DataError readAtlas(const std::uint8_t* bytes, std::size_t size, const std::string& name,
                                       UVAtlas& out);

 private:
  std::map<std::uint32_t, UVAtlas> m_atlases;
};

}  // namespace ORV
