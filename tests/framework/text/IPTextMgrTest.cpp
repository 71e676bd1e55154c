#include "framework/text/IPTextMgr.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/files/IPFileMgr.h"
#include "platform/system/Paths.h"
#include "support/AssertCatcher.h"
#include "support/TempDir.h"

TEST(IPTextMgrTest, readsTheStringsTable) {
  Vesk::IPTextMgr texts;
  const char* table =
      "\xEF\xBB\xBF/* Game texts */\n"
      "\"STR_LANG\" = \"en\";\n"
      "// a line comment\n"
      "\"STR_TITLE\" = \"Caf\xC3\xA9 \\\"Tavrin\\\"\\n\\u20AC\";\n";
  std::string error;
  ASSERT_TRUE(texts.loadStrings(table, "Localizable.strings", &error)) << error;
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
  ASSERT_TRUE(texts.loadStrings("\"A\" = \"1\";", "good"));
  struct Case {
    const char* name;
    const char* content;
    const char* message;
  };
  const Case cases[] = {
      {"missing semicolon", "\"B\" = \"2\"\n\"C\" = \"3\";", "bad.strings:2: expected ';'"},
      {"unclosed value", "\"B\" = \"2;\n", "bad.strings:2: quoted text not closed"},
      {"unclosed comment", "/* nothing\n\n", "bad.strings:1: comment not closed"},
      {"bare word", "B = \"2\";", "bad.strings:1: expected a quoted text"},
      {"bad escape", "\"B\" = \"\\u12x4\";", "bad.strings:1: escape \\u needs four hexadecimal digits"},
      {"escape cut short", "\"B\" = \"\\u12", "bad.strings:1: escape \\u needs four hexadecimal digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(texts.loadStrings(c.content, "bad.strings", &error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(texts.getText("A"), U"1");
  }
}

TEST(IPTextMgrTest, getTextIntoClampsToTheCapacity) {
  Vesk::IPTextMgr texts;
  ASSERT_TRUE(texts.loadStrings("\"K\" = \"abcdef\";", "t"));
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
  Platform::Paths::setDataRoot((temp.path() / "data").string());
  Platform::Paths::setUserDir((temp.path() / "user").string());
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
  Platform::Paths::reset();
}
