/*
 * Turns a texture index into a file index through one fixed table and makes textures of the
 * current renderer from it. Both functions test the index against kTextureCount before they read
 * the table.
 */
#include "frontend/catalogue/GAMETextureRepository.h"

#include <cstdint>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"

namespace {

// Texture index -> file index of the file repository.
constexpr int16_t kFileIds[GAMETextureRepository::kTextureCount] = {
    2,  4,  6,  8,  10, 12, 14, 16,                                                  // fonts: 2 * t + 2
    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,  // t + 9
    37, 38,                                                                          //
    40, 41, 42, 43, 44, 45, 46,                                                      // t + 10
    48, 49, 50, 51,                                                                  // t + 11
};

}  // namespace

int GAMETextureRepository::fileIdOf(int index) {
  // Index 29 gives file 38 and index 30 gives file 40: the table skips some files, so no single
  // formula replaces it.
  if (index < 0 || index >= kTextureCount) return -1;
  return kFileIds[index];
}

Vesk::Resource* GAMETextureRepository::createResource(int index, const Vesk::ResourceArgs& args) {
  if (index < 0 || index >= kTextureCount) return nullptr;
  Vesk::Graphic* graphic = Vesk::Graphic::getCurrentGraphic();
  if (!graphic) return nullptr;
  Vesk::Texture* texture = graphic->createTexture(kFileIds[index]);
  if (!texture) return nullptr;
  // The parameters are read, changed and written back whole, so that fields other than the two
  // filters keep the values createTexture gave them.
  Vesk::TextureParameters parameters = texture->getParameters();
  parameters.minFilter = Vesk::TextureParameters::kFilterLinear;
  parameters.magFilter = Vesk::TextureParameters::kFilterLinear;
  texture->setParameters(parameters);
  return texture;
}
