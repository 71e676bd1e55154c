#pragma once
// SimpleTextureFactory: textures by name without a table, made by the current
// Graphic's createTexture(name) and counted by the name-keyed factory base.

#include <string>

#include "framework/graphics/TextureFactory.h"
#include "framework/resources/AbstractResourceFactory.h"

namespace Vesk {

class SimpleTextureFactory final : public AbstractResourceFactory, public TextureFactory {
 public:
  SimpleTextureFactory() = default;
  /// Performs the queued deferred unuses.
  ~SimpleTextureFactory() override;

  using AbstractResourceFactory::loadRes;
  using AbstractResourceFactory::releaseRes;
  using AbstractResourceFactory::unuseRes;
  using AbstractResourceFactory::useRes;
  Resource* useRes(const std::string& name) override { return AbstractResourceFactory::useRes(name); }
  void unuseRes(const std::string& name) override { AbstractResourceFactory::unuseRes(name); }
  void loadRes(const std::string& name) override { AbstractResourceFactory::loadRes(name); }
  void releaseRes(const std::string& name) override { AbstractResourceFactory::releaseRes(name); }

  Texture* useTexture(const std::string& name) override;
  /// A new texture of that name from the current Graphic (null without one).
  Resource* createResource(const std::string& name) override;
};

}  // namespace Vesk
