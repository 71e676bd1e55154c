// The texture repository and the texture lookups of views, fonts and materials:
// which creation form is used, how lookups by path go through the file table,
// and the stand-alone factory used when the game has no texture repository.

#include <gtest/gtest.h>

#include <vector>

#include "framework/files/FileRepository.h"
#include "framework/graphics/SimpleTextureFactory.h"
#include "framework/graphics/TextureRepository.h"
#include "framework/resources/Resource.h"
#include "support/AssertCatcher.h"
#include "support/FakeTexture.h"
#include "support/RecordingGraphic.h"

namespace {

using Log = std::vector<std::string>;

class GameFiles final : public Vesk::FileRepository {
 public:
  GameFiles() : FileRepository(4) {}
  const char* getFileName(int index) override {
    static const char* const kNames[] = {"sounds/jump.wav", "menu/title.png", "hud/icons.png", "font_0.png"};
    return kNames[index];
  }
};

/// Entry 0 -> file 1, entry 1 -> file 2 (mipmapped), entry 2 -> file 3.
class GameTextures final : public Vesk::TextureRepository {
 public:
  GameTextures() : TextureRepository(3) {}
  int getFileId(int index) override { return index + 1; }
  bool getAutoMipmaps(int index) override { return index == 1; }
};

TEST(TextureRepositoryTest, createsFromTheFileIndexAndNamesEntriesByPath) {
  TestSupport::RecordingGraphic graphic;
  TestSupport::ScopedCurrentGraphic current(graphic);
  GameFiles files;
  GameTextures textures;
  EXPECT_EQ(Vesk::getTextureRepository(), &textures);
  EXPECT_EQ(Vesk::getTextureFactory(), &textures);

  EXPECT_EQ(textures.getFilePath(0), "menu/title.png");
  EXPECT_EQ(textures.getResourceName(1), "hud/icons.png");
  EXPECT_EQ(textures.findIndexByFileId(3), 2);
  EXPECT_EQ(textures.findIndexByFileId(0), -1);

  Vesk::Texture* icons = textures.useTexture(1);
  EXPECT_EQ(graphic.textureLog, (Log{"create #2 mipmapped"}));
  EXPECT_EQ(textures.useTexture(std::string("hud/icons.png")), icons);
  {
    // font pages are named by their font file: a page the table lacks is reported, not fatal
    TestSupport::AssertCatcher catcher;
    EXPECT_EQ(Vesk::getTextureByName("hud/missing.png"), nullptr);
  }
  EXPECT_EQ(textures.getEntry(1).allocCmpt, 2);
  EXPECT_EQ(textures.getEntry(1).loadCmpt, 0);
  textures.unuseRes(1);
  textures.unuseRes(1);
  EXPECT_EQ(graphic.textureLog.back(), "delete #2");
}

TEST(TextureRepositoryTest, texturesByPathAreUsedAndLoadedThroughTheFileTable) {
  TestSupport::RecordingGraphic graphic;
  TestSupport::ScopedCurrentGraphic current(graphic);
  GameFiles files;
  GameTextures textures;

  Vesk::Texture* title = Vesk::getTextureByPath("some/where/title.png");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(static_cast<TestSupport::FakeTexture*>(title)->fileIndex(), 1);
  EXPECT_EQ(textures.getEntry(0).allocCmpt, 1);
  EXPECT_EQ(textures.getEntry(0).loadCmpt, 1);
  EXPECT_EQ(graphic.textureLog, (Log{"create #1", "load #1"}));

  // a name the data set does not have is reported, not fatal
  EXPECT_EQ(Vesk::getTextureByPath("missing.png"), nullptr);
  // a file with no texture entry either
  EXPECT_EQ(Vesk::getTextureByPath("jump.wav"), nullptr);

  Vesk::Resource::releaseUnuse(title);
  EXPECT_EQ(graphic.textureLog, (Log{"create #1", "load #1", "release #1", "delete #1"}));
}

TEST(TextureRepositoryTest, useByIndexNeedsARepository) {
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(Vesk::useTexture(0), TestSupport::AssertionFired);
}

TEST(TextureFactoryTest, withoutARepositoryTexturesAreKeyedByName) {
  TestSupport::RecordingGraphic graphic;
  TestSupport::ScopedCurrentGraphic current(graphic);
  Vesk::TextureFactory* factory = Vesk::getTextureFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(Vesk::getTextureFactory(), factory);
  auto* simple = dynamic_cast<Vesk::SimpleTextureFactory*>(factory);
  ASSERT_NE(simple, nullptr);

  Vesk::Texture* a = Vesk::getTextureByName("a.png");
  EXPECT_EQ(Vesk::getTextureByName("a.png"), a);
  EXPECT_EQ(simple->getAllocation("a.png").nbAlloc, 2);
  EXPECT_EQ(simple->getAllocation("a.png").nbLoad, 0);

  Vesk::Texture* loaded = Vesk::getTextureByPath("a.png");
  EXPECT_EQ(loaded, a);
  EXPECT_EQ(simple->getAllocation("a.png").nbAlloc, 3);
  EXPECT_EQ(simple->getAllocation("a.png").nbLoad, 1);
  EXPECT_EQ(graphic.textureLog, (Log{"create a.png", "load a.png"}));

  // the whole-context walk touches only loaded textures
  Vesk::getTextureByName("b.png");
  simple->releaseAll();
  simple->reloadAll();
  EXPECT_EQ(graphic.textureLog,
            (Log{"create a.png", "load a.png", "create b.png", "release a.png", "load a.png"}));

  Vesk::Resource::releaseUnuse(loaded);
  simple->unuseRes(std::string("a.png"));
  simple->unuseRes(std::string("a.png"));
  simple->unuseRes(std::string("b.png"));
  EXPECT_EQ(simple->getAllocation("a.png").nbAlloc, 0);
  EXPECT_EQ(graphic.textureLog.back(), "delete b.png");
}

}  // namespace
