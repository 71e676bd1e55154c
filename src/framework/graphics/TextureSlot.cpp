/*
 * Copies a material's texture reference and loads it by path. The texture pointer is copied as it
 * stands, with no use added, while parameterFields is aimed at the new slot's own parameters:
 * copied pointers would write into the source slot.
 */
#include "framework/graphics/TextureSlot.h"

#include "framework/Assert.h"
#include "framework/graphics/TextureFactory.h"

namespace Vesk {

TextureSlot::TextureSlot() { pointFieldsAtParameters(); }

TextureSlot::TextureSlot(const TextureSlot& other)
    : textureName(other.textureName), texture(other.texture), parameters(other.parameters) {
  pointFieldsAtParameters();
}

TextureSlot& TextureSlot::operator=(const TextureSlot& other) {
  textureName = other.textureName;
  texture = other.texture;
  parameters = other.parameters;
  pointFieldsAtParameters();
  return *this;
}

void TextureSlot::pointFieldsAtParameters() {
  parameterFields[0] = &parameters.wrapS;
  parameterFields[1] = &parameters.wrapT;
  parameterFields[2] = &parameters.minFilter;
  parameterFields[3] = &parameters.magFilter;
}

Texture* TextureSlot::load() {
  VESK_ASSERT_TEXT(textureName != "", "textureName != \"\"");
  // Null when a texture repository is in place and has no entry for the path.
  texture = getTextureByPath(textureName);
  return texture;
}

}  // namespace Vesk
