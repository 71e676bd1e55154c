/*
 * Looks textures up by name through the base class and has the current renderer make new ones.
 */
#include "framework/graphics/SimpleTextureFactory.h"

#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"

namespace Vesk {

SimpleTextureFactory::~SimpleTextureFactory() { performDeferredUnuses(); }

Texture* SimpleTextureFactory::useTexture(const std::string& name) {
  // The cast holds because createResource yields only textures or null.
  return static_cast<Texture*>(AbstractResourceFactory::useRes(name));
}

Resource* SimpleTextureFactory::createResource(const std::string& name) {
  Graphic* graphic = Graphic::getCurrentGraphic();
  return graphic ? graphic->createTexture(name) : nullptr;
}

}  // namespace Vesk
