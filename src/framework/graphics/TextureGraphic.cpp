/*
 * Keeps up to two counted textures for a render target and releases those that have a memory
 * manager when the target is destroyed.
 */
#include "framework/graphics/TextureGraphic.h"

#include "framework/graphics/Texture.h"

namespace Vesk {

TextureGraphic::~TextureGraphic() {
  for (Texture*& texture : m_textures) {
    if (texture && texture->getMemoryMgr()) Resource::releaseUnuse(texture);
    texture = nullptr;
  }
}

void TextureGraphic::holdTexture(int which, Texture* texture) {
  if (which < 0 || which > 1) return;
  m_textures[which] = texture;
}

}  // namespace Vesk
