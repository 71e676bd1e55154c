#pragma once
// TextureSlot: the texture reference of a material, by name, with the sampling
// parameters the material wants.

#include <string>

#include "framework/graphics/Texture.h"

namespace Vesk {

class TextureSlot {
 public:
  TextureSlot();
  TextureSlot(const TextureSlot& other);
  TextureSlot& operator=(const TextureSlot& other);

  /// Obtains the texture named textureName (texture repository, else texture factory),
  /// loads it and keeps it. An empty name stops the program.
  Texture* load();

  std::string textureName;
  /// Counted and loaded by load(); released by the owning material.
  Texture* texture = nullptr;
  TextureParameters parameters;
  /// Pointers to the four fields of `parameters` (wrapS, wrapT, minFilter, magFilter).
  uint8_t* parameterFields[4];

 private:
  void pointFieldsAtParameters();
};

}  // namespace Vesk
