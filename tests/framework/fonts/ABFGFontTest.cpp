// Measuring and drawing text with a bitmap font: metrics, alignment, kerning,
// line breaks and shadows against hand-computed values, a missing font file,
// and a line of text drawn on the offscreen GL context and read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/files/IPFileMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/graphics/sprites/VertexBufferSpritesGraphic.h"
#include "framework/resources/repositories/AbstractResourceRepository.h"
#include "platform/Log.h"
#include "platform/image/Png.h"
#include "support/DataErrorCheck.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/RecordingGraphic.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using namespace Vesk;
using TestSupport::QuadCall;

namespace {

// Line height 32; 'A' advance 9, 'B' advance 10, kerning A->B -2; glyph 256 with a
// kerning pair the font ignores (first character past 255).
const char* const kFontText =
    "common lineHeight=32 base=26 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "char id=65 x=2 y=4 width=10 height=12 xoffset=-1 yoffset=3 xadvance=9 page=0 chnl=15\n"
    "char id=66 x=20 y=0 width=8 height=8 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=256 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
    "kerning first=65 second=66 amount=-2\n"
    "kerning first=256 second=65 amount=7\n";

// The recording graphic is made current before the font is loaded, and it is cleared again in
// TearDown while both members still exist. Every test therefore starts with kFontText loaded and
// an empty list of quads.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Graphic::setCurrentGraphic(&graphic);
    load(font, kFontText);
  }
  void TearDown() override { Graphic::setCurrentGraphic(nullptr); }
  // The ASSERT here ends this helper and not the calling test, so after a failed read the test
  // runs on with whatever the font holds.
  static void load(ABFGFont& f, const std::string& text) {
    ASSERT_TRUE(
        TestSupport::wasRead(f.loadFromContent(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  }

  TestSupport::RecordingGraphic graphic;
  ABFGFont font{"fonts/test.fnt", "", ""};
};

}  // namespace

TEST_F(FontTest, measuresWidthWithKerningSpacingAndDefaultGlyph) {
  // 9 + 10 - 2 = 17. The reverse order gives 19 because kerning belongs to the ordered pair and
  // the data has no entry for B followed by A.
  EXPECT_EQ(font.getTextWidth(U"AB"), 17);
  EXPECT_EQ(font.getTextWidth(U"BA"), 19);
  EXPECT_EQ(font.getTextWidth(U"A\nB"), 19)
      << "the newline counts (zero advance) and breaks the kerning pair";
  EXPECT_EQ(font.getTextWidth(U"xyz"), 0) << "no glyphs and no default glyph: zero metrics";
  // The data gives this pair an amount of 7, so 0 shows that the entry was dropped and not stored
  // under some other character.
  EXPECT_EQ(font.getKerning(256, U'A'), 0.0f);
  font.setCharacterSpacing(1);
  // Spacing is added once per character, the last one included: 17 + 2 * 1 = 19.
  EXPECT_EQ(font.getTextWidth(U"AB"), 19);

  ABFGFont withDefault("d.fnt", "", "");
  // The entry with id -1 stands in for characters without a glyph: three of them at advance 7
  // measure 21. Drawing uses it too, with its own width of 3.
  load(withDefault, std::string(kFontText) + "char id=-1 xadvance=7 width=3 height=5 page=0\n");
  EXPECT_EQ(withDefault.getTextWidth(U"xyz"), 21);
  withDefault.drawRawText(&graphic, U"x", 0, 0, 0);
  ASSERT_EQ(graphic.quads.size(), 1u);
  EXPECT_EQ(graphic.quads[0].screenW, 3.0f);
}

TEST_F(FontTest, heightCountsNewlinesOnly) {
  // Height is the number of newlines plus one, times the line height, so an empty string still
  // measures one line. A bar adds nothing here although drawTextLines breaks at it.
  EXPECT_EQ(font.getTextHeight(U""), 32);
  EXPECT_EQ(font.getTextHeight(U"A\nB"), 64);
  EXPECT_EQ(font.getTextHeight(U"A|B"), 32);
  font.setLineSpacing(4);
  // Line spacing lies between lines and not below the last one: 3 * (32 + 4) - 4 = 104.
  EXPECT_EQ(font.getTextHeight(U"A\nB\nA"), 3 * 36 - 4);
}

TEST_F(FontTest, sizeScalesEveryMetricBeforeOrAfterLoading) {
  font.setSize(48);
  // The scale is the requested size over the line height in the data, 48 / 32.
  EXPECT_FLOAT_EQ(font.getScale(), 1.5f);
  EXPECT_EQ(font.getLineHeight(), 48);
  // The sum is 25.5, and the integer result drops the fraction.
  EXPECT_EQ(font.getTextWidth(U"AB"), 25);  // 13.5 + 15 - 3
  EXPECT_EQ(font.getTextHeight(U"A\nB"), 96);
  // Size 0 is a legal setting that brings the metrics down to zero.
  font.setSize(0);
  EXPECT_EQ(font.getTextHeight(U"A\nB"), 0);
  EXPECT_EQ(font.getTextWidth(U"AB"), 0);

  ABFGFont early("e.fnt", "", "");
  // A size set while no line height is known must be remembered and applied by the load: 16 / 32
  // gives a scale of 0.5, so the 10 wide 'A' is drawn 5 wide.
  early.setSize(16);
  load(early, kFontText);
  EXPECT_EQ(early.getLineHeight(), 16);
  early.drawRawText(&graphic, U"AB", 0, 0, 0);
  ASSERT_EQ(graphic.quads.size(), 2u);
  EXPECT_FLOAT_EQ(graphic.quads[0].screenW, 5.0f);
  EXPECT_FLOAT_EQ(graphic.quads[1].screenX, 4.5f - 1.0f + 0.5f);  // advance 4.5, kerning -1, x offset 0.5
}

TEST_F(FontTest, rawTextPlacesGlyphQuadsFromThePage) {
  font.drawRawText(&graphic, U"AB", 10, 20, 0);
  ASSERT_EQ(graphic.quads.size(), 2u);
  const QuadCall& a = graphic.quads[0];
  EXPECT_EQ(a.texture, font.getPage(0));
  // The glyph's own offsets shift the quad from the pen position: 10 - 1 = 9 across and 20 + 3 =
  // 23 down. The source rectangle stays in page pixels, with right and bottom as the far edges: 2
  // + 10 and 4 + 12.
  EXPECT_EQ(a.screenX, 9.0f);
  EXPECT_EQ(a.screenY, 23.0f);
  EXPECT_EQ(a.screenW, 10.0f);
  EXPECT_EQ(a.screenH, 12.0f);
  EXPECT_EQ(a.left, 2.0f);
  EXPECT_EQ(a.top, 4.0f);
  EXPECT_EQ(a.right, 12.0f);
  EXPECT_EQ(a.bottom, 16.0f);
  const QuadCall& b = graphic.quads[1];
  // Pen start 10, advance of 'A' 9, kerning -2, then the x offset 1 of 'B', which makes 18.
  EXPECT_EQ(b.screenX, 10 + 9 - 2 + 1.0f);
  EXPECT_EQ(b.screenY, 22.0f);
  // Drawing must pop as many states as it pushes, or its transform would leak into whatever is
  // drawn next.
  EXPECT_EQ(graphic.getStateDepth(), 0);
}

TEST_F(FontTest, drawTextAlignsByFlags) {
  // "AB" is 17 wide and 32 high; halves round toward 0.
  const struct {
    // Bit 1 moves the text left by its whole width, bit 4 by half, bit 2 up by its whole height
    // and bit 8 by half. Where both bits of one axis are set, centring wins: 5 gives the same -8
    // as 4, and 10 the same -16 as 8.
    int flags;
    float dx, dy;
  } cases[] = {{0, 0, 0},   {1, -17, 0},  {4, -8, 0},    {5, -8, 0},   {2, 0, -32},
               {8, 0, -16}, {10, 0, -16}, {3, -17, -32}, {12, -8, -16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    graphic.quads.clear();
    font.drawText(&graphic, U"AB", c.flags, 100, 50, 0, 1);
    ASSERT_EQ(graphic.quads.size(), 2u);
    // The -1 and +3 are the glyph offsets of 'A', so what remains is the aligned origin.
    EXPECT_FLOAT_EQ(graphic.quads[0].screenX, 100 + c.dx - 1);
    EXPECT_FLOAT_EQ(graphic.quads[0].screenY, 50 + c.dy + 3);
  }
  // Size scales the text around its aligned origin; the font's offsets move it.
  graphic.quads.clear();
  font.setXOffset(5);
  font.setYOffset(-5);
  font.drawText(&graphic, U"AB", TextAlign::kRight, 100, 50, 0, 2);
  ASSERT_EQ(graphic.quads.size(), 2u);
  // The width doubles to 34 and the glyph offset to -2, while the font's offset of 5 is added
  // unscaled. Down the screen it is likewise 50 - 5 + 2 * 3.
  EXPECT_FLOAT_EQ(graphic.quads[0].screenX, 100 - 34 + 5 - 2);
  EXPECT_FLOAT_EQ(graphic.quads[0].screenY, 50 - 5 + 6);
  EXPECT_FLOAT_EQ(graphic.quads[0].screenW, 20);
}

TEST_F(FontTest, linesBreakAtNewlineAndBarAndAlignAsABlock) {
  font.drawTextLines(&graphic, U"A\nB|A", 0, 10, 100, 0, 1);
  ASSERT_EQ(graphic.quads.size(), 3u);
  // Lines start 32 apart at 100, 132 and 164. The remaining 3 or 2 is the y offset of the glyph,
  // 'A' or 'B'.
  EXPECT_FLOAT_EQ(graphic.quads[0].screenY, 100 + 3);
  EXPECT_FLOAT_EQ(graphic.quads[1].screenY, 100 + 32 + 2);
  EXPECT_FLOAT_EQ(graphic.quads[2].screenY, 100 + 64 + 3);
  EXPECT_FLOAT_EQ(graphic.quads[1].screenX, 10 + 1) << "each line starts at x again";

  // Bottom alignment lifts the block by its measured height (two lines: '|' is not counted),
  // and the horizontal flags align each line on its own.
  graphic.quads.clear();
  font.setLineSpacing(2);
  font.drawTextLines(&graphic, U"AB\nA|B", TextAlign::kBottom | TextAlign::kRight, 10, 100, 0, 1);
  ASSERT_EQ(graphic.quads.size(), 4u);
  // The measured height is 2 * 34 - 2 = 66, so the block starts at 34. Three lines are drawn from
  // there, and the third begins at 102, below the anchor at 100.
  const float top = 100 - (2 * 34 - 2);
  EXPECT_FLOAT_EQ(graphic.quads[0].screenY, top + 3);
  EXPECT_FLOAT_EQ(graphic.quads[0].screenX, 10 - 17 - 1);
  EXPECT_FLOAT_EQ(graphic.quads[2].screenY, top + 34 + 3);
  // The second line holds just 'A', 9 wide, so it ends at x 10 by its own width and not by the 17
  // of the line above.
  EXPECT_FLOAT_EQ(graphic.quads[2].screenX, 10 - 9 - 1);
  EXPECT_FLOAT_EQ(graphic.quads[3].screenY, top + 68 + 2);
  EXPECT_EQ(graphic.getStateDepth(), 0);
}

TEST_F(FontTest, aLineLongerThanTheLineBufferIsCutNotOverrun) {
  // The run must stay longer than Font::kMaxLineLength, or nothing would be cut and the count
  // below would be wrong.
  std::u32string text(12000, U'B');
  text += U"\nA";
  font.drawTextLines(&graphic, text, 0, 0, 0, 0, 1);
  // The first kMaxLineLength glyphs of the long line are drawn and the rest are skipped, not
  // wrapped. The extra one is the 'A' after the newline, on the second line at y 32.
  ASSERT_EQ(graphic.quads.size(), static_cast<size_t>(Font::kMaxLineLength) + 1);
  EXPECT_FLOAT_EQ(graphic.quads.back().screenY, 32 + 3) << "the next line still follows";
}

TEST_F(FontTest, shadowIsDrawnFirstInItsColourWithoutTheFontOffsets) {
  font.setXOffset(3);
  graphic.setColor(1, 1, 1);
  font.drawTextWithShadow(&graphic, U"A", 0, 10, 20, 0, 1, 2, 2, 0, 0, 0, 0.5f);
  ASSERT_EQ(graphic.quads.size(), 2u);
  const QuadCall& shadow = graphic.quads[0];
  const QuadCall& text = graphic.quads[1];
  // The shadow lands at 14 and the text at 15. The shadow takes the font's x offset of 3 once,
  // inside drawText, while the text takes it twice.
  EXPECT_FLOAT_EQ(shadow.screenX, 10 + 2 + 3 - 1) << "drawText inside still adds the offsets once";
  EXPECT_FLOAT_EQ(shadow.screenY, 20 + 2 + 3);
  EXPECT_EQ(shadow.red, 0.0f);
  EXPECT_EQ(shadow.alpha, 0.5f);
  EXPECT_FLOAT_EQ(text.screenX, 10 + 3 + 3 - 1);
  EXPECT_FLOAT_EQ(text.screenY, 20 + 3);
  EXPECT_EQ(text.red, 1.0f);
  EXPECT_EQ(text.alpha, 1.0f);
  EXPECT_EQ(graphic.getRed(), 1.0f) << "the shadow colour ends with its popState";
}

TEST_F(FontTest, releaseDropsGlyphsAndPagesButKeepsThePageCount) {
  font.release();
  EXPECT_EQ(font.getGlyphCount(), 0u);
  // The count outlives the pages, so code that loops up to getPageCount() after a release must
  // expect null from getPage().
  EXPECT_EQ(font.getPageCount(), 1);
  EXPECT_EQ(font.getPage(0), nullptr);
  font.drawRawText(&graphic, U"AB", 0, 0, 0);
  EXPECT_TRUE(graphic.quads.empty());
}

namespace {

/// The game's kind of font repository: entry i is a font read from "font<i>.fnt".
class TwoFontRepository final : public AbstractResourceRepository {
 public:
  TwoFontRepository() : AbstractResourceRepository(2) { setFontRepository(this); }
  // This body runs before the base class destructor, so the global pointer is cleared before the
  // base part of the repository goes away.
  ~TwoFontRepository() override { setFontRepository(nullptr); }
  Resource* createResource(int index, const ResourceArgs&) override {
    return new ABFGFont("font" + std::to_string(index) + ".fnt", "", "");
  }
  std::string getResourceName(int index) override { return "font" + std::to_string(index) + ".fnt"; }
};

}  // namespace

// ---- files on disk and the GL context --------------------------------------------------------------

class FontFilesGLTest : public TestSupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    // A skip in the base SetUp returns from that function alone. Without this check the rest would
    // run in a test that has already been skipped.
    if (IsSkipped()) return;
    fileMgr = std::make_unique<IPFileMgr>();
  }
  void TearDown() override {
    // The file manager goes first, while the GL fixture and the temporary paths are still in
    // place.
    fileMgr.reset();
    GLFixture::TearDown();
  }

  TestSupport::TempDir data;
  // The paths are built from data, so data must be declared above them. Members are destroyed in
  // reverse order, which ends the paths before the directory.
  TestSupport::ScopedPaths paths{data.path(), data.path() / "user"};
  std::unique_ptr<IPFileMgr> fileMgr;
  TestSupport::LogCapture logLines;
};

TEST_F(FontFilesGLTest, aMissingFontFileWarnsAndGivesAnEmptyFont) {
  ABFGFont font("fonts/missing.fnt", "", "");
  font.load();
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines.back().find("fonts/missing.fnt"), std::string::npos);
  EXPECT_EQ(font.getGlyphCount(), 0u);
  EXPECT_EQ(font.getTextWidth(U"AB"), 0);
  // There is nothing to compare here: the check is that drawing with an empty font returns
  // normally.
  font.drawTextLines(&graphic, U"AB", 0, 0, 0, 0, 1);
}

TEST_F(FontFilesGLTest, aDamagedFontFileIsLoggedOnceByTheFont) {
  // The file starts with the letters of a binary font but has 2 as its fourth byte, and the reader
  // refuses it. The message quotes the name the font was asked for, folder included.
  data.write("bad.fnt", std::string("BMF\x02", 4));
  ABFGFont font("fonts/bad.fnt", "", "");
  // Earlier lines are dropped so that the count of one covers load() alone.
  logLines.clear();
  font.load();
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("Unrecognized format for 'fonts/bad.fnt'"), std::string::npos) << logLines[0];
  EXPECT_EQ(font.getGlyphCount(), 0u);
}

TEST_F(FontFilesGLTest, aLineOfTextShowsItsGlyphsOnScreen) {
  // Page 16 x 8: 'A' a solid 8 x 8 block at x 0, 'B' a solid 4 x 8 block at x 8; the rest transparent.
  std::vector<uint8_t> page(16 * 8 * 4, 0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Four bytes per pixel and 16 pixels per row. The block covers x 0 to 11, which is both
      // glyphs side by side.
      uint8_t* p = &page[(y * 16 + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  }
  std::string error;
  ASSERT_TRUE(Platform::encodePngFile(data.file("glyphs.png").string(), page.data(), 16, 8, error)) << error;
  data.write("shot.fnt",
             "info face=\"Shot\" size=8 outline=0\n"
             "common lineHeight=8 base=8 scaleW=16 scaleH=8 pages=1 packed=0\n"
             "page id=0 file=\"glyphs.png\"\n"
             "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
             "char id=66 x=8 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n"
             "kerning first=66 second=65 amount=2\n");
  ABFGFont font("fonts/shot.fnt", "", "");
  font.load();
  ASSERT_EQ(font.getGlyphCount(), 2u);
  ASSERT_NE(font.getPage(0), nullptr);

  // Line 1 straight on the renderer: A at x 4..12, B at 14..18, A at 22..30, y 4..12.
  graphic.setColor(1, 0, 0);
  // The second 'A' starts at 14 + 6 + 2 = 22, the 2 being the kerning of B followed by A.
  font.drawText(&graphic, U"ABA", 0, 4, 4, 0, 1);
  // Line 2 twice the size through the sprite batcher, centred on x 32: 56 wide -> A 4..20, B 24..32,
  // A 40..56, y 30..46.
  VertexBufferSpritesGraphic sprites(&graphic, 100);
  graphic.setColor(1, 1, 0);
  sprites.beginFrame();
  // The text is 10 + 6 + 2 + 10 = 28 wide, 56 at size 2, so centring on 32 starts it at 4.
  font.drawText(&sprites, U"ABA", TextAlign::kHCenter, 32, 30, 0, 2);
  sprites.endFrame();

  std::vector<uint8_t> shot(TestSupport::kSurfaceSize * TestSupport::kSurfaceSize * 4);
  graphic.commitState();
  Platform::GL::gl().glReadPixels(0, 0, TestSupport::kSurfaceSize, TestSupport::kSurfaceSize,
                                  Platform::GL::kRgba, Platform::GL::kUnsignedByte, shot.data());
  const auto at = [&](int x, int y) {
    // glReadPixels returns the bottom row first, so y is flipped to let the probes count from the
    // top like the drawing calls.
    const uint8_t* p = &shot[((TestSupport::kSurfaceSize - 1 - y) * TestSupport::kSurfaceSize + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const std::array<int, 3> red{255, 0, 0}, yellow{255, 255, 0}, blue{0, 0, 255};
  // Blue is expected wherever no glyph lies. The probe at 20, 8 also proves the kerning: without
  // it the second 'A' would start at 20 and the pixel would be red.
  const struct {
    int x, y;
    std::array<int, 3> color;
  } probes[] = {{8, 8, red},      {13, 8, blue},    {16, 8, red},   {20, 8, blue},    {26, 8, red},
                {8, 14, blue},    {14, 38, yellow}, {23, 38, blue}, {28, 38, yellow}, {34, 38, blue},
                {44, 38, yellow}, {58, 38, blue},   {14, 50, blue}};
  for (const auto& p : probes) {
    EXPECT_TRUE(TestSupport::colorNear(at(p.x, p.y), p.color)) << "at " << p.x << ", " << p.y;
  }
}

TEST_F(FontFilesGLTest, fontsComeFromThePublishedRepository) {
  data.write("font1.fnt", kFontText);
  // With no repository published, lookups give null and the release calls must return quietly,
  // even for a null font.
  EXPECT_EQ(ABFGFont::getFontByIndex(0), nullptr) << "no repository yet";
  EXPECT_EQ(ABFGFont::useFontByIndex(0), nullptr);
  ABFGFont::unuseAndReleaseFontByIndex(0);
  ABFGFont::unuseAndReleaseFont(nullptr);
  {
    // The inner scope ends the repository before the last check, which expects its destructor to
    // have withdrawn it.
    TwoFontRepository repository;
    EXPECT_EQ(ABFGFont::getFontByIndex(-1), nullptr);
    Font* used = ABFGFont::useFontByIndex(1);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->getResourceName(), "font1.fnt");
    // The line height comes from font1.fnt, so 32 shows that the file was read and not just that
    // an object was created.
    EXPECT_EQ(used->getLineHeight(), 32) << "used and loaded";
    EXPECT_EQ(ABFGFont::getFontByIndex(1), used) << "the same font, counted again";
    // Two uses are open, one from useFontByIndex and one from getFontByIndex, and the two calls
    // here give them back. A lookup by index therefore needs a matching release.
    ABFGFont::unuseAndReleaseFont(used);
    repository.unuseRes(1);
  }
  EXPECT_EQ(getFontRepository(), nullptr);
}
