#pragma once
// TextureRepository: the repository of the game's textures by index. An entry
// names a file of the file repository (getFileId); its texture is made by the
// current Graphic from that file index, or from a path when an entry has no file.
//
// Constructing one makes it the process-wide texture repository and texture
// factory (getTextureRepository, getTextureFactory).

#include <string>

#include "framework/graphics/TextureFactory.h"
#include "framework/resources/repositories/AbstractResourceRepository.h"

namespace Vesk {

class Texture;

class TextureRepository : public AbstractResourceRepository, public TextureFactory {
 public:
  /// A table of `size` entries; registers this repository in both global slots.
  explicit TextureRepository(size_t size);
  /// Clears the global slots that still name this repository.
  ~TextureRepository() override;

  // The name-keyed operations are the repository's own.
  using AbstractResourceRepository::loadRes;
  using AbstractResourceRepository::releaseRes;
  using AbstractResourceRepository::unuseRes;
  using AbstractResourceRepository::useRes;
  Resource* useRes(const std::string& name) override { return AbstractResourceRepository::useRes(name); }
  void unuseRes(const std::string& name) override { AbstractResourceRepository::unuseRes(name); }
  void loadRes(const std::string& name) override { AbstractResourceRepository::loadRes(name); }
  void releaseRes(const std::string& name) override { AbstractResourceRepository::releaseRes(name); }

  /// The file repository's name of the entry's file (asserts "fileId >= 0").
  virtual std::string getFilePath(int index);
  /// = useRes(index): counted, not loaded.
  virtual Texture* useTexture(int index);
  /// = useRes(name): counted, not loaded.
  Texture* useTexture(const std::string& name) override;
  /// Whether the entry's texture builds mipmaps (base: false).
  virtual bool getAutoMipmaps(int index);
  /// The file-repository index of the entry's image, or -1 (base: -1).
  virtual int getFileId(int index);

  /// Makes the entry's texture through the current Graphic (not loaded).
  Resource* createResource(int index, const ResourceArgs& args) override;
  /// = getFilePath.
  std::string getResourceName(int index) override { return getFilePath(index); }

  /// Used and loaded texture of an index (asserts the range); null when it cannot be made.
  Texture* load(int index);
  /// First index whose getFileId equals the file index, or -1.
  int findIndexByFileId(int fileIndex);
};

/// The process-wide texture repository, or null before one is constructed.
TextureRepository* getTextureRepository();

}  // namespace Vesk
