// Reading font description files: the text form line by line, and the binary
// form from files built here byte by byte in the format's published layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/ABFGFontLoader.h"
#include "framework/graphics/Texture.h"
#include "platform/Log.h"
#include "support/LogCapture.h"
#include "support/RecordingGraphic.h"

using namespace Vesk;

namespace {

/// Captures log lines for the test's lifetime; the current graphic makes named page textures.
class FontFileTest : public ::testing::Test {
 protected:
  // Page textures are made through the current graphic, so it has to be in place before a test
  // loads a font.
  void SetUp() override { Graphic::setCurrentGraphic(&maker); }
  // The graphic is a member of the fixture, so the global pointer is cleared before that member is
  // destroyed.
  void TearDown() override { Graphic::setCurrentGraphic(nullptr); }
  bool logged(const std::string& part) const {
    for (const auto& line : logLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // The size is passed along with the pointer because binary fonts contain zero bytes, which would
  // end a C string early.
  static Platform::DataError readError(ABFGFont& font, const std::string& bytes) {
    return font.loadFromContent(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  // An error converts to true when something went wrong, so success is its negation.
  static bool read(ABFGFont& font, const std::string& bytes) { return !readError(font, bytes); }
  // A page without a texture gives "(none)", so a wrong page fails the comparison instead of
  // dereferencing null.
  static std::string pageName(const ABFGFont& font, int page) {
    return font.getPage(page) ? font.getPage(page)->getResourceName() : "(none)";
  }

  TestSupport::RecordingGraphic maker;
  TestSupport::LogCapture logLines;
};

// ---- binary file builder ----------------------------------------------------------------------

struct BinaryFont {
  // Three letters and the version byte 3 open the file. Blocks are appended behind them, so the
  // first block starts at offset 4.
  std::string bytes{"BMF\x03", 4};

  void u8(uint32_t v, std::string& out) { out.push_back(static_cast<char>(v & 0xff)); }
  // Low byte first: 0x1234 becomes 34 12. u32 builds on this by writing its low half first.
  void u16(uint32_t v, std::string& out) {
    u8(v, out);
    u8(v >> 8, out);
  }
  void u32(uint32_t v, std::string& out) {
    u16(v, out);
    u16(v >> 16, out);
  }
  // A block is a type byte, a four-byte payload length and the payload. The length leaves out the
  // five header bytes. Returning the builder lets blocks be chained, and they land in the file in
  // call order.
  BinaryFont& block(int type, const std::string& payload) {
    u8(type, bytes);
    u32(static_cast<uint32_t>(payload.size()), bytes);
    bytes += payload;
    return *this;
  }
  /// Info block of the standard layout: size, flags, charset, stretch, aa, padding,
  /// spacing, outline (byte 13), then the face name.
  BinaryFont& info(int outline) {
    std::string p;
    u16(32, p);
    u8(0xC0, p);
    u8(0, p);
    u16(100, p);
    u8(1, p);
    for (int k = 0; k < 4; ++k) u8(0, p);
    u8(1, p);
    u8(1, p);
    // The fields before this one take 2+1+1+2+1+4+2 = 13 bytes, which puts the outline at byte 13.
    u8(outline, p);
    // The explicit length 5 keeps the zero byte that ends the face name.
    p += std::string("Face", 5);
    return block(1, p);
  }
  BinaryFont& common(int lineHeight, int base, int scaleW, int scaleH, int pages, int flags) {
    std::string p;
    u16(lineHeight, p);
    u16(base, p);
    u16(scaleW, p);
    u16(scaleH, p);
    u16(pages, p);
    u8(flags, p);
    for (int k = 0; k < 4; ++k) u8(0, p);  // channel contents
    return block(2, p);
  }
  BinaryFont& pages(const std::vector<std::string>& names) {
    std::string p;
    // Names are told apart only by the zero byte after each one.
    for (const auto& n : names) p += n + std::string(1, '\0');
    return block(3, p);
  }
  struct Char {
    uint32_t id;
    int x, y, w, h, xo, yo, xa, page, chnl;
  };
  // A record takes 4 + 7*2 + 2 = 20 bytes. The offsets expected in binaryFormFailures depend on
  // that size.
  BinaryFont& chars(const std::vector<Char>& list) {
    std::string p;
    for (const Char& c : list) {
      u32(c.id, p);
      u16(c.x, p);
      u16(c.y, p);
      u16(c.w, p);
      u16(c.h, p);
      // Offsets and advance may be negative: -1 is stored as FF FF, and the reader has to restore
      // the sign.
      u16(static_cast<uint16_t>(c.xo), p);
      u16(static_cast<uint16_t>(c.yo), p);
      u16(static_cast<uint16_t>(c.xa), p);
      u8(c.page, p);
      u8(c.chnl, p);
    }
    return block(4, p);
  }
  // Each call writes a block of its own with a single ten-byte pair, so two calls give the file
  // two kerning blocks.
  BinaryFont& kerning(uint32_t first, uint32_t second, int amount) {
    std::string p;
    u32(first, p);
    u32(second, p);
    u16(static_cast<uint16_t>(amount), p);
    return block(5, p);
  }
};

}  // namespace

// ---- text form -----------------------------------------------------------------------------------

TEST_F(FontFileTest, textFormReadsCommonCharsKerningAndPages) {
  ABFGFont font("fonts/menu.fnt", "", "");
  // The text mixes \r\n and \n endings, has an empty line and a run of spaces, and ends without a
  // newline, so the parser must cope with all of these in one load.
  const std::string file =
      "info face=\"Menu Face\" size=32 bold=0 outline=0\r\n"
      "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
      "page id=0 file=\"menu_0.png\"\n"
      "page id=1 file=\"menu 1.png\"\n"
      "chars count=2\n"
      "char id=65 x=2 y=4 width=10 height=12 xoffset=-1 yoffset=3 xadvance=9 page=0 chnl=15\n"
      "char id=66   x=20 y=0 width=8 height=8 xoffset=1 yoffset=2 xadvance=10 page=1 chnl=4 x=21\n"
      "char id=66 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=99 page=0 chnl=4\n"
      "\n"
      "Char id=67 xadvance=5\n"
      "kernings count=1\n"
      "kerning first=65 second=66 amount=-2\n"
      "kerning first=66 second=65 amount=\"3\"";
  // The announced count of 2 is met by ids 65 and 66 alone; the repeated 66 and the "Char" line
  // add nothing.
  EXPECT_TRUE(read(font, file));

  EXPECT_EQ(font.getLineHeight(), 32);
  EXPECT_EQ(font.getBase(), 26);
  EXPECT_EQ(font.getScaleWidth(), 256);
  EXPECT_EQ(font.getScaleHeight(), 128);
  EXPECT_EQ(font.getGlyphCount(), 2u) << "\"Char\" is not a tag; the second id 66 is ignored";
  const ABFGGlyph& a = font.getGlyph(U'A');
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.y, 4);
  EXPECT_EQ(a.width, 10);
  EXPECT_EQ(a.height, 12);
  EXPECT_EQ(a.xOffset, -1);
  EXPECT_EQ(a.yOffset, 3);
  EXPECT_EQ(a.xAdvance, 9);
  EXPECT_EQ(a.channelMask, 0) << "15 is not a single channel";
  const ABFGGlyph& b = font.getGlyph(U'B');
  EXPECT_EQ(b.x, 21) << "a repeated key overrides";
  EXPECT_EQ(b.xAdvance, 10);
  EXPECT_EQ(b.page, 1);
  EXPECT_EQ(b.channelMask, 1);
  // Kerning depends on the order of the pair: A then B is a different entry from B then A.
  EXPECT_EQ(font.getKerning(U'A', U'B'), -2.0f);
  EXPECT_EQ(font.getKerning(U'B', U'A'), 0.0f) << "a quoted value reads as 0";
  ASSERT_EQ(font.getPageCount(), 2);
  EXPECT_EQ(pageName(font, 0), "fonts/menu_0.png");
  EXPECT_EQ(pageName(font, 1), "fonts/menu 1.png");
}

TEST_F(FontFileTest, textFormChannelsAndPageFolders) {
  // Only a single channel bit gives a mask: 1, 2, 4 and 8 select one byte each, while 0 and the
  // combination 3 give 0.
  const struct {
    int channel;
    int32_t mask;
  } channels[] = {{1, 0x10000}, {2, 0x100}, {4, 1}, {8, 0x1000000}, {0, 0}, {3, 0}};
  ABFGFont font("menu.fnt", "textures/", ".pvr");
  // The page name has two dots, which shows that only the part after the last one is replaced. No
  // glyph count is announced here, so there is none to fall short of.
  std::string file = "common lineHeight=10 pages=1\npage id=0 file=\"menu.v2.png\"\n";
  for (const auto& c : channels)
    file += "char id=" + std::to_string(100 + c.channel) + " chnl=" + std::to_string(c.channel) + "\n";
  EXPECT_TRUE(read(font, file));
  for (const auto& c : channels) EXPECT_EQ(font.getGlyph(100 + c.channel).channelMask, c.mask) << c.channel;
  EXPECT_EQ(pageName(font, 0), "textures/menu.v2.pvr")
      << "the texture folder and extension replace the file's";
}

TEST_F(FontFileTest, packedNeedsAnOutlineReadBeforeTheCommonLine) {
  // Every case sets packed=1, so the outline alone decides. In the last one "face" has no '=', the
  // rest of its line is dropped, and outline=2 is never seen.
  const struct {
    const char* name;
    const char* info;
    bool packed;
  } cases[] = {
      {"outline given", "info outline=2\n", true},
      {"no outline", "info outline=0\n", false},
      {"key without '=' ends the line", "info face \"x\" outline=2\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ABFGFont font("f.fnt", "", "");
    EXPECT_TRUE(
        read(font, std::string(c.info) + "common lineHeight=8 pages=0 packed=1\nchar id=65 xadvance=5\n"));
    EXPECT_EQ(font.isPacked(), c.packed);
  }
}

TEST_F(FontFileTest, pagesOutsideThePageCountAreIgnored) {
  ABFGFont font("f.fnt", "", "");
  // Both page lines are read while the count is still 1, so ids 3 and -1 fall outside it. The
  // second common line then raises the count, and the closing glyph keeps the font from being
  // refused as empty.
  EXPECT_TRUE(read(font,
                   "common lineHeight=8 pages=1\npage id=3 file=\"x.png\"\npage id=-1 file=\"y.png\"\n"
                   "common lineHeight=8 pages=99999999\nchar id=65 xadvance=5\n"));
  EXPECT_TRUE(logged("page 3 outside"));
  EXPECT_EQ(font.getPageCount(), ABFGFont::kMaxPages) << "an absurd page count is bounded";
}

// A text font that would build no glyph, or fewer than it announces, is refused with an error
// naming the file: its texts would otherwise vanish without a word.
TEST_F(FontFileTest, anEmptyDamagedOrCutTextFontIsRefusedNamingTheFile) {
  const std::string whole =
      "info face=\"Hud\" outline=0\n"
      "common lineHeight=24 base=18 scaleW=64 scaleH=64 pages=1 packed=0\n"
      "page id=0 file=\"hud_0.png\"\n"
      "chars count=3\n"
      "char id=48 x=0 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
      "char id=49 x=8 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n"
      "char id=50 x=16 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\n";
  std::string flipped = whole;
  // The tag turns into "dhar", which is unknown, so two glyphs remain of the three announced.
  flipped[flipped.find("char id=49")] = 'd';  // one damaged byte drops a glyph's line
  std::string garbage(200, '\x7f');
  // Each case names the text its error must contain. Cutting at "chars" also removes the announced
  // count, leaving no glyphs at all; cutting at id 50 keeps the count of 3 with only two glyphs
  // behind it.
  const struct {
    const char* name;
    std::string bytes;
    const char* found;
  } cases[] = {
      {"an empty file", "", "an empty file"},
      {"bytes of nothing", garbage, "none in the file"},
      {"cut before its glyphs", whole.substr(0, whole.find("chars")), "none in the file"},
      {"cut inside its glyphs", whole.substr(0, whole.find("char id=50")), "2 before the end of the file"},
      {"a damaged glyph line", flipped, "2 before the end of the file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ABFGFont font("fonts/hud.fnt", "", "");
    const Platform::DataError error = readError(font, c.bytes);
    ASSERT_TRUE(error);
    EXPECT_NE(error.message().find("fonts/hud.fnt"), std::string::npos) << error.message();
    EXPECT_NE(error.message().find(c.found), std::string::npos) << error.message();
  }
  // The undamaged text loads, so the refusals above come from the damage and not from the sample.
  ABFGFont font("fonts/hud.fnt", "", "");
  EXPECT_TRUE(read(font, whole));
  EXPECT_EQ(font.getGlyphCount(), 3u);
}

// ---- binary form ----------------------------------------------------------------------------------

TEST_F(FontFileTest, binaryFormInTheToolsLayout) {
  BinaryFont f;
  f.info(1)
      .common(32, 26, 256, 128, 2, 0x01)
      .pages({"menu_0.png", "menu_1.png"})
      .chars({{65, 2, 4, 10, 12, -1, 3, 9, 0, 15},
              {66, 40000, 0, 8, 8, 1, -2, 10, 1, 2},
              {0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 7, 0, 15}})
      .kerning(65, 66, -2)
      .kerning(300, 65, 4);
  ABFGFont font("fonts/menu.fnt", "", "");
  EXPECT_TRUE(read(font, f.bytes));
  EXPECT_EQ(font.getLineHeight(), 32);
  EXPECT_EQ(font.getScaleWidth(), 256);
  EXPECT_TRUE(font.isPacked());
  ASSERT_EQ(font.getPageCount(), 2);
  EXPECT_EQ(pageName(font, 0), "fonts/menu_0.png");
  EXPECT_EQ(pageName(font, 1), "fonts/menu_1.png");
  // Three records were written, but the one with id 0xFFFFFFFF becomes the default glyph and is
  // not counted.
  EXPECT_EQ(font.getGlyphCount(), 2u);
  const ABFGGlyph& a = font.getGlyph(U'A');
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.height, 12);
  EXPECT_EQ(a.xOffset, -1);
  EXPECT_EQ(a.yOffset, 3);
  EXPECT_EQ(a.xAdvance, 9);
  EXPECT_EQ(font.getGlyph(U'B').yOffset, -2);
  EXPECT_EQ(font.getGlyph(U'B').page, 1);
  EXPECT_EQ(font.getGlyph(U'B').channelMask, 0x100);
  EXPECT_EQ(font.getDefaultGlyph().xAdvance, 7) << "id 0xFFFFFFFF is the default glyph";
  // 'z' is not in the file, so the lookup falls back to the default glyph and its advance of 7.
  EXPECT_EQ(font.getGlyph(U'z').xAdvance, 7);
  EXPECT_EQ(font.getKerning(U'A', U'B'), -2.0f);
}

TEST_F(FontFileTest, binaryFormFailures) {
  // Unlike the text form, a binary file with no blocks loads without error. In the partial record
  // case, 25 bytes hold one whole record of 20 and 5 left over; the whole one is kept and the rest
  // is skipped.
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
    // the line the font's loader logs, or the reader's own line for a skipped partial record
    const char* message;
    // Where the failing block starts, counted from the beginning of the file. After one glyph that
    // is 4 for the magic, 5 for the block header and 20 for the record: 29. It is compared only
    // when the load fails.
    uint64_t offset;
    size_t glyphs;
  } cases[] = {
      {"magic only", std::string("BMF\x03", 4), true, "", 0, 0},
      {"fifth byte 6", std::string("BMF\x03\x06", 5), false, "Unexpected block type (6)", 4, 0},
      {"wrong version", std::string("BMF\x02", 4), false, "Unrecognized format for 'f.fnt'", 0, 0},
      {"cut magic", std::string("BMF", 3), false, "Unrecognized format for 'f.fnt'", 0, 0},
      {"payload past the end",
       BinaryFont().chars({{65, 0, 0, 1, 1, 0, 0, 1, 0, 0}}).bytes + std::string("\x04\xff\xff\x00\x00", 5) +
           "ab",
       false, "the file holds 2 more", 29, 1},
      {"header cut short",
       BinaryFont().chars({{65, 0, 0, 1, 1, 0, 0, 1, 0, 0}}).bytes + std::string("\x04\x01", 2), false,
       "end of data after 2 bytes", 29, 1},
      {"block of type 7 after glyphs",
       BinaryFont().chars({{65, 0, 0, 1, 1, 0, 0, 1, 0, 0}}).block(7, "xx").bytes, false,
       "Unexpected block type (7)", 29, 1},
      {"partial record", BinaryFont().block(4, std::string(25, '\x01')).bytes, true, "partial record", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines from an earlier case could otherwise satisfy this one's search.
    logLines.clear();
    ABFGFont font("f.fnt", "", "");
    const Platform::DataError error = readError(font, c.bytes);
    EXPECT_EQ(!error, c.ok) << error.message();
    if (error) {
      EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
      EXPECT_EQ(error.file, "f.fnt");
      EXPECT_EQ(error.offset, c.offset);
      EXPECT_NE(ABFGFontLoader::logText(error).find(c.message), std::string::npos)
          << ABFGFontLoader::logText(error);
    } else if (*c.message) {
      // A skipped partial record does not fail the load, so the log is the only place it shows.
      EXPECT_TRUE(logged(c.message));
    }
    EXPECT_EQ(font.getGlyphCount(), c.glyphs) << "what was read before a failure stays";
  }
}
