// The game's file and texture tables: texture index -> file index -> path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/device/IPDeviceMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/factory/IPGraphicFactory.h"
#include "framework/text/TextMgr.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMEFontRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"

// Checks the tables alone: no graphic is made current, since looking up indexes and paths builds
// no texture.
TEST(GameRepositoriesTest, texturesNameTheirFilesThroughBothTables) {
  Vesk::GAMEFileRepository files;
  GAMETextureRepository textures;
  // Constructing a repository is enough to register it as the current one, and the texture table
  // finds its file table that way.
  ASSERT_EQ(Vesk::getFileRepository(), &files);
  ASSERT_EQ(Vesk::getTextureRepository(), &textures);
  struct Case {
    int texture;
    int file;
    const char* path;
  };
  // The distance between the two indexes is not constant, so the samples stand on both sides of
  // its jumps: 29 to 38 is 9, 30 to 40 is 10, 36 to 46 is 10 and 37 to 48 is 11. A fixed offset
  // would fail.
  const Case cases[] = {
      {0, 2, "gfx/fonts/ArialFont.png"},
      {7, 16, "gfx/fonts/TQ1_eu_Yikes_0.png"},
      {8, 17, "gfx/Launch_iPad.png"},
      {12, 21, "gfx/maps/Tiles_editor.png"},
      {29, 38, "gfx/menus/Result_screen.png"},
      {30, 40, "gfx/menus/Test_part_title_level1.png"},
      {36, 46, "gfx/menus/Tuto4.png"},
      {37, 48, "gfx/ThreeLogos.png"},
      {38, 49, "gfx/menus/Icone_World_6_7.png"},
      {40, 51, "gfx/menus/GamePad.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    EXPECT_EQ(textures.getFileId(c.texture), c.file);
    EXPECT_EQ(textures.getFilePath(c.texture), c.path);
    // The way back, from file index to texture index, must agree with the way forward.
    EXPECT_EQ(textures.findIndexByFileId(c.file), c.texture);
  }
  // Texture 40 is the last, so 41 is the first index past the end; it answers -1 just as a
  // negative index does.
  EXPECT_EQ(textures.getFileId(41), -1);
  EXPECT_EQ(textures.getFileId(-1), -1);
  // The entries nothing loads keep their places, without a name.
  for (int index : {0, 1, 39, 52, -1}) EXPECT_EQ(files.getFileName(index), nullptr) << index;
  // The folder is ignored in this search: the bare file name is enough to find entry 50.
  EXPECT_EQ(files.findFileIndex("some/other/folder/Popup.png"), 50);
}

TEST(GameRepositoriesTest, texturesFilterLinearlyWithoutBlendingMipmapLevels) {
  Vesk::IPGraphicFactory factory;
  std::unique_ptr<Vesk::Graphic> graphic(factory.createGraphic(Vesk::GraphicFactory::kPlainGraphic));
  Vesk::Graphic* previous = Vesk::Graphic::getCurrentGraphic();
  Vesk::Graphic::setCurrentGraphic(graphic.get());
  {
    // The inner scope ends the repositories before the previous graphic is restored and before the
    // test's own graphic is destroyed.
    Vesk::GAMEFileRepository files;
    GAMETextureRepository textures;
    Vesk::Texture* texture = textures.useTexture(12);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getParameters().minFilter, Vesk::TextureParameters::kFilterLinear);
    EXPECT_EQ(texture->getParameters().magFilter, Vesk::TextureParameters::kFilterLinear);
    textures.unuseRes(12);
    EXPECT_EQ(textures.createResource(41, Vesk::ResourceArgs{}), nullptr);
  }
  Vesk::Graphic::setCurrentGraphic(previous);
}

// chooseFont takes the language and tier as arguments, so these cases need no text manager, device
// or repository.
TEST(GameRepositoriesTest, fontsFollowTheLanguageAndTheDeviceTier) {
  struct Case {
    int index;
    const char* hdFile;
    const char* language;
    int tier;
    const char* file;
    float size;
  };
  // The tier decides the file: 2 takes the HD name, 1 and -1 the plain one, and an untranslated HD
  // name falls back to the plain one even at tier 3. Index and language decide the size: index 3
  // gives 30 for "ja" but 35 for "j", which is too short to name Japanese.
  const Case cases[] = {
      {0, "font_HD.fnt", "en", 2, "font_HD.fnt", 48},
      {0, "font_HD.fnt", "en", 1, "font.fnt", 48},
      {0, "font_HD.fnt", "en", -1, "font.fnt", 48},
      {0, "STR_HD_FONT_FILENAME", "en", 3, "font.fnt", 48},  // no translation: the key came back
      {0, " ", "en", 3, "font.fnt", 48},                     // no translation: blank
      {2, "font_HD.fnt", "zh-Hant", 2, "font_HD.fnt", 40},
      {1, "font_HD.fnt", "zh", 1, "font.fnt", 53},
      {3, "font_HD.fnt", "ja", 1, "font.fnt", 30},
      {4, "font_HD.fnt", "ja_JP", 1, "font.fnt", 50},
      {4, "font_HD.fnt", "", 1, "font.fnt", 55},
      {3, "font_HD.fnt", "j", 1, "font.fnt", 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + c.hdFile + " " + c.language + " " + std::to_string(c.tier));
    // Declared inside the loop so that a case cannot pass on the result of the one before.
    std::string file;
    float size = 0;
    ASSERT_TRUE(
        GAMEFontRepository::chooseFont(c.index, "font.fnt", c.hdFile, c.language, c.tier, file, size));
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(size, c.size);
  }
  std::string file;
  float size = 0;
  // The font indexes end at 4, so 5 and -1 are refused through the return value.
  EXPECT_FALSE(GAMEFontRepository::chooseFont(5, "font.fnt", "", "en", 2, file, size));
  EXPECT_FALSE(GAMEFontRepository::chooseFont(-1, "font.fnt", "", "en", 2, file, size));
}

namespace {

// Stands in for the game's texts. Nothing hands it to the font repository; constructing it first
// is enough for its names to be used.
class FontTexts final : public Vesk::TextMgr {
 public:
  std::u32string getText(const char* key) override {
    const std::string k = key;
    if (k == "STR_FONT_FILENAME") return U"TQ1_eu_arial.fnt";
    if (k == "STR_HD_FONT_FILENAME") return U"TQ1_eu_arial_HD.fnt";
    if (k == "STR_LANG") return U"ja";
    // Other keys come back unchanged, widened letter by letter, which is correct for plain ASCII
    // keys.
    return std::u32string(k.begin(), k.end());
  }
};

}  // namespace

TEST(GameRepositoriesTest, fontRepositoryMakesFontsFromTheTexts) {
  FontTexts texts;
  Platform::DeviceInfo info;
  // Fixes the tier at 2, so the HD file name is expected whatever machine runs the test.
  info.tierOverride = 2;
  Vesk::IPDeviceMgr device(info);
  {
    GAMEFontRepository fonts;
    EXPECT_EQ(Vesk::getFontRepository(), &fonts);
    Vesk::Font* font = fonts.useFontByIndex(0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getResourceName(), "TQ1_eu_arial_HD.fnt");
    // The static lookup by index must find the very object the repository made.
    EXPECT_EQ(Vesk::ABFGFont::getFontByIndex(0), font);
    fonts.unuseRes(0);
    fonts.unuseRes(0);
    EXPECT_EQ(fonts.createResource(5, Vesk::ResourceArgs{}), nullptr);
  }
  // The repository ended with the scope above and must have withdrawn its registration, leaving no
  // dangling pointer.
  EXPECT_EQ(Vesk::getFontRepository(), nullptr);
}
