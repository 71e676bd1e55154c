#pragma once
// Texture: the engine resource (type 0) for one image file. Loading asks the
// graphics adapter to create the platform texture, which also gives the size;
// registering looks for the image's UV atlas.
//
// A file that cannot be used still ends loaded (its users go on), but never with
// a 0 size: it is reported once with its name and stands as a 1 x 1 placeholder.

#include <cstdint>

#include "engine/resources/Resource.h"

namespace Vesk {
class Texture;
}

namespace ORV {

class UVAtlas;

class Texture final : public Resource {
  ORV_DECLARE_CLASS_WITH_ID(Texture, 0xe54bf2cbu, Resource)
  ORV_DECLARE_CREATABLE(Texture)

 public:
  Texture() = default;
  explicit Texture(const FilePath& path) : Resource(path) {}
  ~Texture() override;

  /// The creator the resource loader calls for type 0.
  static Resource* create(const FilePath& path) { return new Texture(path); }

  std::uint32_t getType() const override { return 0; }
  /// Stores the atlas of the image, when it has one.
  void onRegistered(NameId pathId) override;
  /// "<width>x<height> <path>".
  WideString getDebugText() const override;
  void releaseData() override;
  bool loadData() override;

  /// Loaded, with a platform texture of a non-zero size: safe to bind and to divide by.
  bool isDrawable() const {
    return getLoadedWord() != 0 && m_platformTexture != nullptr && m_width != 0 && m_height != 0;
  }

  Vesk::Texture* getPlatformTexture() const { return m_platformTexture; }
  float getAspectRatio() const { return m_aspectRatio; }
  const UVAtlas* getAtlas() const { return m_atlas; }
  std::uint32_t getWidth() const { return m_width; }
  std::uint32_t getHeight() const { return m_height; }

  /// Set by the adapter's loadTexture: the platform texture and its size (aspect = w / h).
  void setPlatformTexture(Vesk::Texture* texture, std::uint32_t width, std::uint32_t height);
  /// The adapter's load-option bytes.
  std::uint8_t loadOptions[2] = {0, 0};

 private:
  Vesk::Texture* m_platformTexture = nullptr;
  float m_aspectRatio = 1.0f;
  const UVAtlas* m_atlas = nullptr;
  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
};

}  // namespace ORV
