#include <gtest/gtest.h>

#include <filesystem>

#include "framework/files/IPFileMgr.h"
#include "framework/text/IPTextMgr.h"
#include "support/AssertCatcher.h"
#include "support/DataErrorCheck.h"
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

TEST(IPTextMgrTest, badTablesFailWithFileAndLineAndKeepTheOldTable) {
  Vesk::IPTextMgr texts;
  ASSERT_TRUE(TestSupport::wasRead(texts.loadStrings("\"A\" = \"1\";", "good")));
  struct Case {
    const char* name;
    const char* content;
    const char* message;
    uint64_t offset;
  };
  const Case cases[] = {
      {"missing semicolon", "\"B\" = \"2\"\n\"C\" = \"3\";", "bad.strings:2: expected ';', found '\"'", 10},
      {"unclosed value", "\"B\" = \"2;\n", "bad.strings:2: expected a closing '\"', found end of data", 10},
      {"unclosed comment", "/* nothing\n\n",
       "bad.strings:1: expected the end of the comment \"*/\", found end of data", 12},
      {"bare word", "B = \"2\";", "bad.strings:1: expected a quoted text, found 'B'", 0},
      {"bad escape", "\"B\" = \"\\u12x4\";",
       "bad.strings:1: expected four hexadecimal digits after \\u, found 'x'", 11},
      {"escape cut short", "\"B\" = \"\\u12",
       "bad.strings:1: expected four hexadecimal digits after \\u, found end of data", 11},
      {"control byte", "\"B\" =\x01", "bad.strings:1: expected a quoted text, found byte 0x01", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Platform::DataError error = texts.loadStrings(c.content, "bad.strings");
    EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.offset, c.offset);
    EXPECT_EQ(texts.getText("A"), U"1");
  }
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
  temp.write("data/Localizable.strings", "\"STR_LANG\" = \"fr\"\n");
  {
    Vesk::IPTextMgr texts;
    texts.init();
    EXPECT_EQ(texts.getStringCount(), 0u);
  }
}
