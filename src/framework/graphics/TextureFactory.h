#pragma once
// TextureFactory: hands out textures by name (counted, not loaded). The texture
// repository is one; without a repository, SimpleTextureFactory keys textures
// by name with no table.
//
// Also the free functions through which views, fonts and the renderer obtain
// textures, whichever of the two is in place.

#include <string>

#include "framework/resources/ResourceFactory.h"

namespace Vesk {

class Texture;
class TextureRepository;

class TextureFactory : public ResourceFactory {
 public:
  ~TextureFactory() override = default;

  /// The texture of a name with its allocation count + 1 (created at first use); not loaded.
  virtual Texture* useTexture(const std::string& name) = 0;
};

/// The process-wide texture factory: the texture repository when one exists,
/// else a SimpleTextureFactory created on first call.
TextureFactory* getTextureFactory();

/// A used and loaded texture for a file path. With a texture repository: the
/// entry whose file has the path's file name (null when the data set has none);
/// without: by name from the texture factory. Give it back with Resource::releaseUnuse.
Texture* getTextureByPath(const std::string& path);

/// The texture of a name from the texture factory; counted, not loaded.
Texture* getTextureByName(const std::string& name);

/// The texture repository's texture of an index; counted, not loaded. Stops with
/// the assertion "false" when there is no texture repository.
Texture* useTexture(int index);

}  // namespace Vesk
