#pragma once
// The global slots of the texture repository and texture factory, shared by
// TextureRepository.cpp and TextureFactory.cpp only.

namespace Vesk {

class TextureRepository;
class TextureFactory;

struct TextureSlots {
  static inline TextureRepository* s_repository = nullptr;
  static inline TextureFactory* s_factory = nullptr;
};

}  // namespace Vesk
