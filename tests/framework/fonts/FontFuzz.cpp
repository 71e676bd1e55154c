// libFuzzer targets over the bitmap-font readers. Any bytes reach both forms
// (the first three bytes choose); FONT_FUZZ_BINARY only chooses the seeds:
// binary files (1) or text files (0). Reading must end in a font or an error
// naming the file, never a crash, a read outside the data or an allocation the
// data cannot justify; the font is then measured as text is.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes
// valid files of its form there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/ABFGFontLoader.h"
#include "platform/DataError.h"
#include "support/FuzzTarget.h"
#include "support/RecordingGraphic.h"

#ifndef FONT_FUZZ_BINARY
#error "FONT_FUZZ_BINARY selects the seeds"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

void put(Bytes& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

[[maybe_unused]] void block(Bytes& out, int type, const Bytes& payload) {
  put(out, static_cast<std::uint32_t>(type), 1);
  put(out, static_cast<std::uint32_t>(payload.size()), 4);
  out.insert(out.end(), payload.begin(), payload.end());
}

std::vector<Bytes> seeds() {
#if FONT_FUZZ_BINARY
  Bytes file = {'B', 'M', 'F', 3};
  Bytes info(14, 0);
  info[13] = 1;  // outline
  block(file, 1, info);
  Bytes common;
  for (std::uint32_t v : {32u, 26u, 256u, 128u, 2u}) put(common, v, 2);
  put(common, 1, 1);  // packed
  block(file, 2, common);
  block(file, 3, fromText(std::string("a.png", 6) + std::string("b.png", 6)));
  Bytes chars;
  for (std::uint32_t id : {65u, 66u, 0xFFFFFFFFu}) {
    put(chars, id, 4);
    for (std::uint32_t v : {2u, 4u, 10u, 12u, 0xFFFFu, 3u, 9u}) put(chars, v, 2);
    put(chars, 1, 1);
    put(chars, 4, 1);
  }
  block(file, 4, chars);
  Bytes kerning;
  put(kerning, 65, 4);
  put(kerning, 66, 4);
  put(kerning, 0xFFFE, 2);
  block(file, 5, kerning);
  return {file, Bytes{'B', 'M', 'F', 3}};
#else
  return {fromText("info face=\"Menu\" size=32 outline=1\n"
                   "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=2 packed=1\n"
                   "page id=0 file=\"menu_0.png\"\npage id=1 file=\"menu_1.png\"\n"
                   "char id=65 x=2 y=4 width=10 height=12 xoffset=-1 yoffset=3 xadvance=9 page=0 chnl=15\n"
                   "char id=66 x=20 y=0 width=8 height=8 xoffset=1 yoffset=2 xadvance=10 page=1 chnl=4\n"
                   "char id=-1 xadvance=5\n"
                   "kerning first=65 second=66 amount=-2\n"),
          fromText("common lineHeight=0 pages=0\n")};
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return TestSupport::startFuzzTarget(seeds, FONT_FUZZ_BINARY ? ".fnt" : ".txt");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TestSupport::RecordingGraphic graphic;
  Vesk::Graphic::setCurrentGraphic(&graphic);
  {
    Vesk::ABFGFont font("fonts/fuzz.fnt", "", "");
    const Platform::DataError error = font.loadFromContent(data, size);
    if (error && (error.file != "fonts/fuzz.fnt" || Vesk::ABFGFontLoader::logText(error).empty()))
      std::abort();
    // a font read in part is still used as it is
    const char32_t text[] = {U'A', U'B', U'\n', U'z', 0x10FFFF, 0};
    font.setSize(12.0f);
    font.getTextWidth(text);
    font.getTextHeight(text);
    font.getKerning(U'A', U'B');
    font.release();
  }
  Vesk::Graphic::setCurrentGraphic(nullptr);
  return 0;
}
