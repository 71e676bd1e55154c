#pragma once
// TextureGraphic: a render target, a Graphic whose drawing goes into textures
// attached to it instead of the screen.

#include <cstdint>

#include "framework/graphics/Graphic.h"

namespace Vesk {

class Texture;

class TextureGraphic : public virtual Graphic {
 public:
  TextureGraphic(int width, int height) : m_width(width), m_height(height) {}
  /// Releases and gives up the two held textures through their memory managers.
  ~TextureGraphic() override;

  /// Attaches texture (or null) at the colour attachment index.
  virtual void attachTexture(int index, Texture* texture) = 0;
  virtual uint32_t getFramebufferId() const = 0;

  int getWidth() const { return m_width; }
  int getHeight() const { return m_height; }
  /// Keeps a counted texture (0 or 1) that the target releases when it goes away.
  void holdTexture(int which, Texture* texture);

 protected:
  int m_width = 0;
  int m_height = 0;
  Texture* m_textures[2] = {nullptr, nullptr};
};

}  // namespace Vesk
