/*
 * Stands in for the renderer so that texture owners can be tested through a list of strings.
 * Constructing the graphic makes it the current one; the textures it creates write their load,
 * release and delete into the same log as its own create entries. That log belongs to the graphic,
 * so it must outlive its textures.
 */
#pragma once
// A renderer that makes counted fake textures and records how it was asked,
// for the texture repository and factory tests (no GL involved).

#include <string>
#include <vector>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"
#include "framework/resources/repositories/FileRepository.h"

class FakeTexture final : public Vesk::Texture {
 public:
  FakeTexture(std::string name, int fileIndex, bool mipmaps, std::vector<std::string>& log)
      : m_name(std::move(name)), m_fileIndex(fileIndex), m_mipmaps(mipmaps), m_log(log) {}
  // Logs through describe(), which needs no file repository, so a texture can be deleted after the
  // repository is gone.
  ~FakeTexture() override { m_log.push_back("delete " + describe()); }

  void load() override { m_log.push_back("load " + describe()); }
  void release() override { m_log.push_back("release " + describe()); }
  /// Like the real textures: its name, else the file repository's name of its file.
  std::string getResourceName() const override {
    // The file repository must exist when an unnamed texture is asked for its name; named textures
    // do not need it.
    if (m_name.empty() && m_fileIndex >= 0) return Vesk::getFileRepository()->getFileNameString(m_fileIndex);
    return m_name;
  }
  // A texture made from file 12 is logged as "#12", one made by name as that name.
  std::string describe() const { return m_name.empty() ? "#" + std::to_string(m_fileIndex) : m_name; }
  int fileIndex() const { return m_fileIndex; }

  uint32_t getTextureId() const override { return 0; }
  const void* getData() const override { return nullptr; }
  void loadFromPixels(const void*, int) override {}
  uint16_t getWidth() const override { return 0; }
  uint16_t getHeight() const override { return 0; }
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

 private:
  std::string m_name;
  int m_fileIndex;
  bool m_mipmaps;
  std::vector<std::string>& m_log;
  Vesk::TextureParameters m_parameters;
};

class FakeTextureGraphic final : public Vesk::Graphic {
 public:
  FakeTextureGraphic() { setCurrentGraphic(this); }
  // Leaves no current graphic behind, so a later test cannot reach a destroyed one.
  ~FakeTextureGraphic() override { setCurrentGraphic(nullptr); }

  Vesk::Texture* createTexture(int fileIndex, bool mipmaps) override {
    log.push_back("create #" + std::to_string(fileIndex) + (mipmaps ? " mipmapped" : ""));
    // The name is left empty, which makes the texture identify itself by its file index.
    return new FakeTexture({}, fileIndex, mipmaps, log);
  }
  Vesk::Texture* createTexture(const std::string& name) override {
    log.push_back("create " + name);
    // The index -1 means no file. This overload logs the same text as the one below with mipmaps
    // false, so the log does not tell the two apart.
    return new FakeTexture(name, -1, false, log);
  }
  Vesk::Texture* createTexture(const std::string& name, bool mipmaps) override {
    // The mipmap suffix appears in create entries but not in load, release or delete entries.
    log.push_back("create " + name + (mipmaps ? " mipmapped" : ""));
    return new FakeTexture(name, -1, mipmaps, log);
  }

  void translate(float, float, float) override {}
  void scale(float, float, float) override {}
  void rotateX(float) override {}
  void rotateY(float) override {}
  void rotateZ(float) override {}
  void multMatrix(const Vesk::Matrix4x4&) override {}
  void loadMatrix(const Vesk::Matrix4x4&) override {}
  // Transforms are ignored, so the identity is returned whatever was set before.
  Vesk::Matrix4x4 getModelViewMatrix() override { return Vesk::kIdentityMatrix; }
  void drawQuad(Vesk::Texture*, float, float, float, float, float, float, float, float, float) override {}
  void activateMaterial(Vesk::Material*) override {}
  void deactivateMaterial(Vesk::Material*) override {}

  std::vector<std::string> log;
};
