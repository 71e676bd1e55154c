// The game's file and texture tables: texture index -> file index -> path.
#include <gtest/gtest.h>

#include <memory>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/GraphicFactory.h"
#include "framework/graphics/IPGraphicFactory.h"
#include "framework/graphics/Texture.h"
#include "frontend/GAMEDrawableRepository.h"
#include "frontend/GAMEFileRepository.h"
#include "frontend/GAMETextureRepository.h"

// These tests build the game's repositories directly and check what their lookups return.
// Constructing a repository also registers it as the global one, which the free functions then
// answer from. The file table is made before the texture table, whose paths are resolved through
// it. Creating a texture also needs a current graphic, so that test installs one and puts the
// previous one back.
TEST(GameRepositoriesTest, texturesNameTheirFilesThroughBothTables) {
  Vesk::GAMEFileRepository files;
  GAMETextureRepository textures;
  ASSERT_EQ(Vesk::getFileRepository(), &files);
  ASSERT_EQ(Vesk::getTextureRepository(), &textures);
  struct Case {
    int texture;
    int file;
    const char* path;
  };
  // The distance between texture and file index is not constant: 0 maps to 2, 29 to 38 and 30 to
  // 40, since file 39 has no name. An index therefore has to go through the table.
  const Case cases[] = {
      {0, 2, "gfx/fonts/ArialFont.png"},        {7, 16, "gfx/fonts/TQ1_eu_Yikes_0.png"},
      {8, 17, "gfx/Launch_iPad.png"},           {12, 21, "gfx/maps/Tiles_editor.png"},
      {29, 38, "gfx/menus/Result_screen.png"},  {30, 40, "gfx/menus/Test_part_title_level1.png"},
      {36, 46, "gfx/menus/Tuto4.png"},          {37, 48, "gfx/ThreeLogos.png"},
      {38, 49, "gfx/menus/Icone_World_6_7.png"}, {40, 51, "gfx/menus/GamePad.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    EXPECT_EQ(textures.getFileId(c.texture), c.file);
    EXPECT_EQ(textures.getFilePath(c.texture), c.path);
    EXPECT_EQ(textures.findIndexByFileId(c.file), c.texture);
  }
  // 40 is the last valid texture index, so 41 and -1 test both sides of the range.
  EXPECT_EQ(textures.getFileId(41), -1);
  EXPECT_EQ(textures.getFileId(-1), -1);
  // The entries nothing loads keep their places, without a name.
  for (int index : {0, 1, 39, 52, -1}) EXPECT_EQ(files.getFileName(index), nullptr) << index;
  // The folder is ignored in this search; the file name alone finds entry 50.
  EXPECT_EQ(files.findFileIndex("some/other/folder/Popup.png"), 50);
}

TEST(GameRepositoriesTest, texturesFilterLinearlyWithoutBlendingMipmapLevels) {
  Vesk::IPGraphicFactory factory;
  std::unique_ptr<Vesk::Graphic> graphic(factory.createGraphic(Vesk::GraphicFactory::kPlainGraphic));
  Vesk::Graphic* previous = Vesk::Graphic::getCurrentGraphic();
  Vesk::Graphic::setCurrentGraphic(graphic.get());
  {
    // The inner scope destroys the repositories, and the textures they hold, while the graphic is
    // still current.
    Vesk::GAMEFileRepository files;
    GAMETextureRepository textures;
    Vesk::Texture* texture = textures.useTexture(12);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getParameters().minFilter, Vesk::TextureParameters::kFilterLinear);
    EXPECT_EQ(texture->getParameters().magFilter, Vesk::TextureParameters::kFilterLinear);
    // Gives back the use taken by useTexture above.
    textures.unuseRes(12);
    EXPECT_EQ(textures.createResource(41, Vesk::ResourceArgs{}), nullptr);
  }
  Vesk::Graphic::setCurrentGraphic(previous);
}

TEST(GameRepositoriesTest, drawableIdsAnswerNoneUntilTheCatalogueExists) {
  GAMEDrawableRepository drawables;
  EXPECT_EQ(Vesk::getDrawableRepository(), &drawables);
  EXPECT_EQ(Vesk::getDrawableByIndex(0), nullptr);
  EXPECT_EQ(Vesk::useAndLoadDrawable(414), nullptr);
  EXPECT_EQ(Vesk::useAndLoadDrawable(415), nullptr);
}
