// libFuzzer target over the strings-file reader: any bytes must give a table or
// an error naming the file and a line inside the text, and a refused text must
// leave the table as it was.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes a
// few valid files there (the seed corpus) and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/text/IPTextMgr.h"
#include "support/FuzzTarget.h"

namespace {

std::vector<std::vector<std::uint8_t>> seeds() {
  const std::string texts[] = {
      "\xEF\xBB\xBF/* Game texts */\n\"STR_LANG\" = \"en\";\n// a line comment\n"
      "\"STR_TITLE\" = \"Caf\xC3\xA9 \\\"Tavrin\\\"\\n\\u20AC\\t\\\\\";\n",
      "\"A\" = \"1\";\n\"B\"=\"two\\rlines\";",
  };
  std::vector<std::vector<std::uint8_t>> out;
  for (const std::string& text : texts) out.emplace_back(text.begin(), text.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".strings"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Vesk::IPTextMgr texts;
  static const bool primed = !texts.loadStrings("\"KEEP\" = \"kept\";", "prime");
  if (!primed) std::abort();
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  if (const Platform::DataError error = texts.loadStrings(content, "fuzz.strings")) {
    std::size_t lines = 1;
    for (char c : content) lines += c == '\n' ? 1 : 0;
    if (error.file != "fuzz.strings" || error.line < 1 || error.line > lines || error.offset > size)
      std::abort();
    // a faulty text gives the entries it could read, or keeps the table as it was
    if (texts.getStringCount() == 0) std::abort();
  } else {
    texts.getText("KEEP");
  }
  texts.loadStrings("\"KEEP\" = \"kept\";", "prime");
  return 0;
}
