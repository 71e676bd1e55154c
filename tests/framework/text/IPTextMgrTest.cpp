#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/files/IPFileMgr.h"
#include "framework/text/IPTextMgr.h"
#include "support/AssertCatcher.h"
#include "support/DataErrorCheck.h"
#include "support/LogCapture.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

TEST(IPTextMgrTest, readsTheStringsTable) {
  Vesk::IPTextMgr texts;
  const char* table =
      "\xEF\xBB\xBF/* Game texts */\n"
      "\"STR_LANG\" = \"en\";\n"
      "// a line comment\n"
      "\"STR_TITLE\" = \"Caf\xC3\xA9 \\\"Tavrin\\\"\\n\\u20AC\";\n";
  ASSERT_TRUE(TestSupport::wasRead(texts.loadStrings(table, "Localizable.strings")));
  EXPECT_EQ(texts.getStringCount(), 2u);
  EXPECT_EQ(texts.getText("STR_LANG"), U"en");
  EXPECT_EQ(texts.getTextCopy("STR_TITLE"), U"Caf\u00E9 \"Tavrin\"\n\u20AC");
  // As the platform lookup: a missing key answers with itself, no key with " ".
  EXPECT_EQ(texts.getText("STR_MISSING"), U"STR_MISSING");
  EXPECT_EQ(texts.getText(nullptr), U" ");
  EXPECT_EQ(texts.getLanguage(), "en");
}

// A faulty entry is named by its line and skipped: the reader takes up again at the next line,
// so the entries around it stay. A text with nothing readable keeps the old table.
TEST(IPTextMgrTest, aFaultyEntryIsNamedAndSkippedAndTheOthersStay) {
  Vesk::IPTextMgr texts;
  struct Case {
    const char* name;
    const char* content;
    const char* message;
    uint64_t offset;
    std::vector<const char*> kept;
    int faults;
  };
  const Case cases[] = {
      {"missing semicolon",
       "\"B\" = \"2\"\n\"C\" = \"3\";",
       "bad.strings:2: expected ';', found '\"'",
       10,
       {"C"},
       1},
      {"unclosed value",
       "\"B\" = \"2;\n",
       "bad.strings:2: expected a closing '\"', found end of data",
       10,
       {},
       1},
      {"a value that runs into the next line",
       "\"B\" = \"2;\n\"C\" = \"3\";\n\"D\" = \"4\";",
       "bad.strings:2: expected ';', found 'C'",
       11,
       {"C", "D"},
       1},
      {"unclosed comment",
       "\"B\" = \"2\";\n/* nothing\nmore words \"C\" = \"3\";\n",
       "bad.strings:2: expected the end of the comment \"*/\", found end of data",
       44,
       {"B"},
       1},
      {"bare word",
       "B = \"2\";\n\"C\" = \"3\";",
       "bad.strings:1: expected a quoted text, found 'B'",
       0,
       {"C"},
       1},
      {"bad escape",
       "\"B\" = \"\\u12x4\";",
       "bad.strings:1: expected four hexadecimal digits after \\u, found 'x'",
       11,
       {},
       1},
      {"escape cut short",
       "\"B\" = \"\\u12",
       "bad.strings:1: expected four hexadecimal digits after \\u, found end of data",
       11,
       {},
       1},
      {"a byte that is no UTF-8 in a value",
       "\"B\" = \"caf\xe9\";\n\"C\" = \"3\";",
       "bad.strings:1: expected UTF-8, found byte 0xe9",
       10,
       {"B", "C"},
       1},
      {"a byte that is no UTF-8 in an entry skipped: told once, as skipped",
       "\"B\" = \"caf\xe9\"\n\"C\" = \"3\";",
       "bad.strings:2: expected ';', found '\"'",
       13,
       {"C"},
       1},
      {"control byte",
       "\"B\" =\x01\n\"C\" = \"3\";\nD\n\"E\" = \"5\";",
       "bad.strings:1: expected a quoted text, found byte 0x01",
       5,
       {"C", "E"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(TestSupport::wasRead(texts.loadStrings("\"A\" = \"1\";", "good")));
    int faults = 0;
    const Platform::DataError error = texts.loadStrings(c.content, "bad.strings", &faults);
    EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.offset, c.offset);
    EXPECT_EQ(faults, c.faults);
    if (c.kept.empty()) {
      EXPECT_EQ(texts.getText("A"), U"1") << "nothing readable: the old table stays";
    } else {
      EXPECT_EQ(texts.getStringCount(), c.kept.size());
      for (const char* key : c.kept) EXPECT_NE(texts.findString(key), nullptr) << key;
    }
  }
}

// Each byte of a key or value that is no UTF-8 reads as U+FFFD, whatever the fault of the
// sequence, and the entry stays; text that is UTF-8 is kept as it is.
TEST(IPTextMgrTest, bytesThatAreNoUtf8ReadAsReplacementCharacters) {
  const struct {
    const char* name;
    const char* value;
    const char32_t* text;
  } cases[] = {
      {"a Latin-1 letter", "caf\xe9!", U"caf\uFFFD!"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       U"a\uFFFDb"},
      {"an overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
      {"a surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"a sequence cut short", "\xe2\x82", U"\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"UTF-8 of every length", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"\u00e9\u20ac\U0001F600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::IPTextMgr texts;
    int faults = 0;
    const Platform::DataError error =
        texts.loadStrings(std::string("\"K\" = \"") + c.value + "\";", "bad.strings", &faults);
    EXPECT_EQ(faults, std::u32string(c.text).find(U'\uFFFD') == std::u32string::npos ? 0 : 1)
        << error.message();
    EXPECT_EQ(texts.getText("K"), c.text);
  }
}

// An escape of no character reads as U+FFFD and the entry stays, told on one line with the
// file and the line: a lone surrogate (either half, or a pair in the wrong order) would be
// stored as bytes that are no UTF-8, and \u0000 would cut the text short. A pair is the one
// character it stands for.
TEST(IPTextMgrTest, escapesOfNoCharacterReadAsReplacementCharacters) {
  const struct {
    const char* name;
    const char* value;
    const char32_t* text;
    const char* told;  // null: no fault
  } cases[] = {
      {"a lone high surrogate", "\\ud800", U"\uFFFD", "found \\ud800, a lone surrogate"},
      {"a lone low surrogate", "a\\uDFFFb", U"a\uFFFDb", "found \\uDFFF, a lone surrogate"},
      {"a high surrogate before another escape", "\\ud800\\u0041", U"\uFFFDA", "found \\ud800, a lone"},
      {"a pair in the wrong order", "\\ude00\\ud83d", U"\uFFFD\uFFFD", "found \\ude00, a lone surrogate"},
      {"U+0000 inside a text", "Lead\\u0000erboards", U"Lead\uFFFDerboards",
       "found \\u0000, which would end the text"},
      {"a surrogate pair", "\\ud83d\\ude00!", U"\U0001F600!", nullptr},
      {"the last pair", "\\uDBFF\\uDFFF", U"\U0010FFFF", nullptr},
      {"the escapes around the surrogates", "\\ud7ff\\ue000", U"\uD7FF\uE000", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::IPTextMgr texts;
    int faults = 0;
    std::vector<std::string> told;
    texts.loadStrings(std::string("\"A\" = \"1\";\n\"K\" = \"") + c.value + "\";", "bad.strings", &faults,
                      &told);
    EXPECT_EQ(texts.getText("K"), c.text);
    EXPECT_EQ(faults, c.told != nullptr ? 1 : 0);
    ASSERT_EQ(told.size(), c.told != nullptr ? 1u : 0u);
    if (c.told != nullptr) {
      EXPECT_EQ(told[0].rfind("bad.strings:2: expected a character after \\u, ", 0), 0u) << told[0];
      EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
      EXPECT_NE(told[0].find("; the escape reads as U+FFFD, the entry is kept"), std::string::npos)
          << told[0];
    }
    // what is stored is UTF-8 through and through: no 0 byte, no surrogate (0xED 0xA0 to 0xBF)
    const std::string* stored = texts.findString("K");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->find('\0'), std::string::npos);
    for (std::size_t i = 0; i + 1 < stored->size(); ++i) {
      EXPECT_FALSE(static_cast<unsigned char>((*stored)[i]) == 0xED &&
                   static_cast<unsigned char>((*stored)[i + 1]) >= 0xA0)
          << "a surrogate at byte " << i;
    }
  }
}

// What each fault costs and what the log says of it, line by line. A block comment whose later
// lines read as entries lost its "*/" (it would run on to the next comment's and swallow them):
// it ends before the first of them, told once with both lines. An escaped character past ASCII
// is itself, and an escaped line break is a line, so the faults after it are named right.
TEST(IPTextMgrTest, eachFaultIsToldOnceAndCostsOnlyWhatItMust) {
  const struct {
    const char* name;
    const char* content;
    std::map<std::string, std::string> entries;
    std::vector<std::string> told;
  } cases[] = {
      {"a stray /* runs to the next comment's */",
       "\"A\" = \"1\"; /* the first\n\"B\" = \"2\";\n\"C\" = \"3\";\n/* the next */\n\"D\" = \"4\";\n",
       {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}},
       {"bad.strings:2: expected the end of the comment from line 1 \"*/\", found an entry; the comment is "
        "taken to end before it, so the entries from line 2 on are read"}},
      {"a stray /* over a note of two lines, never closed",
       "\"A\" = \"1\";\n/* a note\n   of two lines\n\"B\" = \"2\";\n\"C\" = \"3\";",
       {{"A", "1"}, {"B", "2"}, {"C", "3"}},
       {"bad.strings:4: expected the end of the comment from line 2 \"*/\", found an entry; the comment is "
        "taken to end before it, so the entries from line 4 on are read"}},
      {"a comment holding entries up to its own */",
       "/* retired:\n  \"B\" = \"2\";\n  \"C\" = \"3\";\n*/\n\"D\" = \"4\";",
       {{"B", "2"}, {"C", "3"}, {"D", "4"}},
       {"bad.strings:2: expected the end of the comment from line 1 \"*/\", found an entry; the comment is "
        "taken to end before it, so the entries from line 2 on are read"}},
      {"comments that hold no entry of their own lines",
       "/* \"B\" = \"2\"; */\n/* a note\n   on \"C\" = \"3\";\n*/\n\"D\" = \"4\";",
       {{"D", "4"}},
       {}},
      {"an escaped character of every UTF-8 length",
       "\"K\" = \"Gal\\\xC3\xA9rie \\\xE2\x82\xAC \\\xF0\x9F\x98\x80\";",
       {{"K", "Gal\xC3\xA9rie \xE2\x82\xAC \xF0\x9F\x98\x80"}},
       {}},
      {"an escaped byte that is no UTF-8",
       "\"A\" = \"1\";\n\"K\" = \"caf\\\xE9!\";",
       {{"A", "1"}, {"K", "caf\xEF\xBF\xBD!"}},
       {"bad.strings:2: expected UTF-8, found byte 0xe9; each byte that is no UTF-8 reads as U+FFFD, the "
        "entry is kept"}},
      {"an escaped line break before a faulty entry",
       "\"A\" = \"one\\\ntwo\";\n\"B\" = \"2\"\n\"C\" = \"3\";",
       {{"A", "one\ntwo"}, {"C", "3"}},
       {"bad.strings:4: expected ';', found '\"'; the entry of line 3 is skipped, reading goes on at line "
        "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vesk::IPTextMgr texts;
    int faults = 0;
    std::vector<std::string> told;
    const Platform::DataError error = texts.loadStrings(c.content, "bad.strings", &faults, &told);
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(faults, static_cast<int>(c.told.size()));
    EXPECT_EQ(static_cast<bool>(error), !c.told.empty());
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : c.entries) {
      if (const std::string* stored = texts.findString(key)) entries[key] = *stored;
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(texts.getStringCount(), c.entries.size());
  }
}

// A key of the table's form that the table lacks shows as itself and is told once a run; a plain
// text passed through the lookup is no key and is never told. Before any table is read, init has
// said that every text falls back, so no key is told.
TEST(IPTextMgrTest, aKeyTheTableLacksIsToldTheFirstTimeItIsAskedFor) {
  Vesk::IPTextMgr texts;
  {
    TestSupport::LogCapture log;
    EXPECT_EQ(texts.getText("STR_WORLD_NOT_BUILT"), U"STR_WORLD_NOT_BUILT");
    EXPECT_TRUE(log.empty()) << log.all();
  }
  ASSERT_TRUE(TestSupport::wasRead(texts.loadStrings("\"STR_LANG\" = \"en\";", "Localizable.strings")));
  TestSupport::LogCapture log;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(texts.getText("STR_WORLD_NOT_BUILT"), U"STR_WORLD_NOT_BUILT");
    char32_t buffer[50];
    EXPECT_EQ(texts.getTextInto("STR_WORLD_NOT_BUILT", buffer, 50), 19);
    EXPECT_EQ(texts.getText("STR_LANG"), U"en");
    for (const char32_t* plain : {U"00:00:00", U"1,250", U"", U"STR_", U"STR_ 2", U"Tavrin"}) {
      const std::string narrow(plain, plain + std::char_traits<char32_t>::length(plain));
      EXPECT_EQ(texts.getText(narrow.c_str()), plain);
    }
  }
  EXPECT_EQ(log.all(),
            "TEXT: Localizable.strings has no entry \"STR_WORLD_NOT_BUILT\", so the key itself is shown\n");
}

TEST(IPTextMgrTest, getTextIntoClampsToTheCapacity) {
  Vesk::IPTextMgr texts;
  ASSERT_TRUE(TestSupport::wasRead(texts.loadStrings("\"K\" = \"abcdef\";", "t")));
  char32_t buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(texts.getTextInto("K", buffer, 4), 3);
  EXPECT_EQ(std::u32string(buffer), U"abc");
  char32_t wide[10];
  EXPECT_EQ(texts.getTextInto("K", wide, 10), 6);
  EXPECT_EQ(std::u32string(wide), U"abcdef");
  EXPECT_EQ(texts.getTextInto("K", wide, 0), 0);
}

TEST(IPTextMgrTest, isTheProcessWideTextManagerWhileItLives) {
  {
    Vesk::IPTextMgr texts;
    EXPECT_EQ(Vesk::TextMgr::getSingleton(), &texts);
  }
  EXPECT_EQ(Vesk::TextMgr::getInstance(), nullptr);
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(Vesk::TextMgr::getSingleton(), TestSupport::AssertionFired);
}

TEST(IPTextMgrTest, initReadsTheStringsFileOfTheDataFolder) {
  TestSupport::TempDir temp;
  TestSupport::ScopedPaths paths(temp.path() / "data", temp.path() / "user");
  std::filesystem::create_directories(temp.path() / "user");
  Vesk::IPFileMgr files;
  {
    Vesk::IPTextMgr texts;
    texts.init();
    EXPECT_EQ(texts.getStringCount(), 0u);
    EXPECT_EQ(texts.getText("STR_LANG"), U"STR_LANG");
  }
  temp.write("data/Localizable.strings", "\"STR_LANG\" = \"fr\";\n");
  {
    Vesk::IPTextMgr texts;
    texts.init();
    EXPECT_EQ(texts.getText("STR_LANG"), U"fr");
  }
  // one bad line costs its own entry: the log names the file and the line
  temp.write("data/Localizable.strings", "\"STR_LANG\" = \"fr\";\n\"STR_A\" = \"a\"\n\"STR_B\" = \"b\";\n");
  {
    TestSupport::LogCapture log;
    Vesk::IPTextMgr texts;
    texts.init();
    EXPECT_EQ(texts.getStringCount(), 2u);
    EXPECT_EQ(texts.getText("STR_LANG"), U"fr");
    EXPECT_EQ(texts.getText("STR_B"), U"b");
    EXPECT_TRUE(log.contains("Localizable.strings:3: expected ';'")) << log.all();
  }
  // each fault gets its own line, naming the file and the line and saying what became of it:
  // an unclosed comment is not an entry skipped but the rest of the file
  temp.write("data/Localizable.strings",
             "\"STR_A\" = \"a\"\n\"STR_B\" = \"two\nlines, caf\xe9\";\n/* no end \"STR_C\" = \"c\";\n");
  {
    TestSupport::LogCapture log;
    Vesk::IPTextMgr texts;
    texts.init();
    EXPECT_EQ(texts.getStringCount(), 1u);
    EXPECT_EQ(texts.getText("STR_B"), U"two\nlines, caf\uFFFD");
    EXPECT_EQ(texts.getText("STR_C"), U"STR_C");
    for (const char* line : {
             "Localizable.strings:2: expected ';', found '\"'; the entry of line 1 is skipped, reading goes "
             "on at "
             "line 2",
             "Localizable.strings:3: expected UTF-8, found byte 0xe9; each byte that is no UTF-8 reads as "
             "U+FFFD, "
             "the entry is kept",
             "Localizable.strings:4: expected the end of the comment \"*/\", found end of data; the comment "
             "from "
             "line 4 never ends, so the rest of the file is not read",
             "Localizable.strings: 1 entries are read",
         }) {
      EXPECT_TRUE(log.contains(line)) << line << "\n" << log.all();
    }
    EXPECT_FALSE(log.contains("skipped, 1 entries")) << log.all();
  }
}
