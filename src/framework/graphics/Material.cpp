/*
 * Keeps the texture's use count balanced over a material's life: clone adds a use for the copy,
 * and the destructor gives one back.
 */
#include "framework/graphics/Material.h"

namespace Vesk {

Material::Material(const std::string& name) : name(name) {}

Material::~Material() {
  if (textureSlot.texture) Resource::releaseUnuse(textureSlot.texture);
}

void Material::loadTexture() {
  if (!textureSlot.textureName.empty()) textureSlot.load();
}

Material* Material::clone() const {
  // The caller owns the copy. Fields are copied one by one, so a new field of Material needs its
  // own line here.
  auto* copy = new Material(name);
  copy->mode = mode;
  copy->ambient = ambient;
  copy->emission = emission;
  copy->diffuse = diffuse;
  copy->specular = specular;
  copy->shininess = shininess;
  copy->unlit = unlit;
  copy->opacity = opacity;
  copy->textureSlot = textureSlot;
  // Both materials release the texture when they go: count the copy's reference.
  if (copy->textureSlot.texture) {
    Resource::useIfManaged(copy->textureSlot.texture);
    Resource::loadIfManaged(copy->textureSlot.texture);
  }
  return copy;
}

}  // namespace Vesk
