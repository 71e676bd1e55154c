#pragma once
// Material: colours, blend mode and texture of a mesh surface for the
// fixed-function lighting of the renderer.

#include <string>

#include "framework/graphics/Color.h"
#include "framework/graphics/TextureSlot.h"

namespace Vesk {

class Material {
 public:
  explicit Material(const std::string& name);
  /// Releases the slot's texture when it holds one.
  virtual ~Material();
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  /// Loads the slot's texture when it has a name.
  virtual void loadTexture();
  /// A new material with a copy of every field; the copy shares the texture and counts
  /// one more use of it, so each material releases its own reference.
  virtual Material* clone() const;

  std::string name;
  /// Blend mode: 0 none, 1 alpha test, 2 alpha blending, 3 additive.
  int mode = 0;
  ColorRGBA ambient{0, 0, 0, 1};
  ColorRGBA emission{0, 0, 0, 1};
  ColorRGBA diffuse{1, 1, 1, 1};
  ColorRGBA specular{0, 0, 0, 1};
  float shininess = 10.0f;
  uint8_t unlit = 0;
  float opacity = 1.0f;
  TextureSlot textureSlot;
};

}  // namespace Vesk
