#pragma once
// The texture of the tests without GL: never holds pixels, counts its loads and
// releases, and (when given a log) writes what is done to it there
// ("load title.png", "release #3", "delete #3").

#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/Texture.h"

namespace TestSupport {

class FakeTexture final : public Vesk::Texture {
 public:
  /// A texture of width x height pixels known by name (or, with an empty name,
  /// by its file repository index); log may be null.
  explicit FakeTexture(std::string name = {}, int fileIndex = -1, bool mipmaps = false,
                       std::vector<std::string>* log = nullptr, int width = 64, int height = 64);
  /// A nameless texture of a size (sprite batching looks only at the size).
  FakeTexture(int width, int height) : FakeTexture({}, -1, false, nullptr, width, height) {}
  ~FakeTexture() override;

  void load() override;
  void release() override;
  /// Like the real textures: its name, else the file repository's name of its file.
  std::string getResourceName() const override;
  /// Its name, or "#<file index>".
  std::string describe() const;
  int fileIndex() const { return m_fileIndex; }

  uint32_t getTextureId() const override { return 0; }
  const void* getData() const override { return nullptr; }
  void loadFromPixels(const void*, int) override {}
  uint16_t getWidth() const override { return m_width; }
  uint16_t getHeight() const override { return m_height; }
  void generateMipmaps() override {}
  bool hasMipmaps() const override { return m_mipmaps; }
  void setAutoGenerateMipmaps(bool) override {}
  bool getAutoGenerateMipmaps() const override { return false; }
  void setParameters(const Vesk::TextureParameters& p) override { m_parameters = p; }
  const Vesk::TextureParameters& getParameters() const override { return m_parameters; }
  void bindToUnit(int) override {}
  void unbindFromUnit(int) override {}
  bool hasPartialAlpha() const override { return false; }
  void unload() override {}

  int loads = 0;
  int releases = 0;

 private:
  void note(const char* what) const;

  std::string m_name;
  int m_fileIndex;
  bool m_mipmaps;
  std::vector<std::string>* m_log;
  uint16_t m_width;
  uint16_t m_height;
  Vesk::TextureParameters m_parameters;
};

}  // namespace TestSupport
