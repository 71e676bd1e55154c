// The bitmap fonts made at build time: every description reads back, its glyphs
// lie on its page, the page has the size the description states, and glyphs are
// white with a dark outline.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/fonts/ABFGFont.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "platform/image/Png.h"
#include "support/DataErrorCheck.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(GeneratedFontsTest, everyFontReadsBackWithItsGlyphsOnItsPage) {
  // The font pages are found by name through the texture table; without a renderer
  // they stay unloaded, which is all this test needs.
  Vesk::GAMEFileRepository files;
  GAMETextureRepository textures;
  struct Case {
    const char* name;
    int pageWidth;
    int pageHeight;
    std::u32string mustHave;
  };
  const Case cases[] = {
      {"Tav_font1", 1024, 512, U"Aazé?!0"},
      {"TQ1_eu_arial", 512, 256, U"Az09"},
      {"TQ1_eu_Yikes", 512, 512, U"Azç"},
      {"DbgFont", 128, 128, U"Az09"},
      {"Tav_japanese", 1024, 1024, U"Aニューゲーム音楽"},
      {"TAV_zh_hans_sung_bold", 1024, 512, U"A新游戏暂停"},
      {"TAV_zh_hans_sung_bold_HD", 1024, 1024, U"A新游戏暂停"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = std::string(TAVRIN_CONTENT_DIR) + "/" + c.name;
    const std::vector<uint8_t> description = readFile(base + ".fnt");
    ASSERT_FALSE(description.empty());
    Vesk::ABFGFont font(std::string("gfx/fonts/") + c.name + ".fnt", "", "");
    ASSERT_FALSE(font.loadFromContent(description.data(), description.size()));
    EXPECT_EQ(font.getScaleWidth(), c.pageWidth);
    EXPECT_EQ(font.getScaleHeight(), c.pageHeight);
    EXPECT_EQ(font.getPageCount(), 1);
    EXPECT_GT(font.getLineHeight(), 0);

    Platform::RgbaImage page;
    ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(base + "_0.png", page)));
    EXPECT_EQ(page.width, static_cast<uint32_t>(c.pageWidth));
    EXPECT_EQ(page.height, static_cast<uint32_t>(c.pageHeight));

    for (char32_t ch : c.mustHave) {
      SCOPED_TRACE(static_cast<uint32_t>(ch));
      const Vesk::ABFGGlyph& g = font.getGlyph(ch);
      ASSERT_NE(&g, &font.getDefaultGlyph());
      ASSERT_GT(g.width, 0);
      EXPECT_GT(g.xAdvance, 0);
      ASSERT_LE(g.x + g.width, c.pageWidth);
      ASSERT_LE(g.y + g.height, c.pageHeight);
      int white = 0;
      int dark = 0;
      for (int y = g.y; y < g.y + g.height; ++y) {
        for (int x = g.x; x < g.x + g.width; ++x) {
          const uint8_t* p = &page.pixels[(static_cast<size_t>(y) * page.width + x) * 4];
          if (p[3] < 250) continue;
          if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
          if (p[0] < 80 && p[1] < 80 && p[2] < 80) ++dark;
        }
      }
      EXPECT_GT(white, 0);
      EXPECT_GT(dark, 0);
    }
  }
}
