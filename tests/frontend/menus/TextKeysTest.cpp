// Every text key the game can ask for has a text in every strings table it ships. The keys are
// read from the sources as they stand: each C++ string literal of src/ that is a key ("STR_"
// and letters, digits or underscores), each "STR_..." string of the data folder's sources (the
// texts excepted), and, for a key made at run time from a literal prefix (a "STR_..." literal
// joined to something with +, or a format), every key that prefix can make, listed below from
// the tables and ranges the code builds them from; a prefix found in the sources that is not
// listed fails the test, and so does a listed one the sources no longer have.
//
// The tables are the .strings files the build installs in the game's data folder. The game
// reads one of them whatever the language, Localizable.strings (its STR_LANG names the
// language; the Japanese and Chinese sources only choose their fonts' characters and are not
// installed), so that is the one every key must be in; another table installed there later is
// held to the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/text/IPTextMgr.h"
#include "frontend/menus/GalleryMenu.h"
#include "services/Achievement.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/LevelInfo.h"
#include "services/PlayerData.h"

namespace {

namespace fs = std::filesystem;

/// A string literal of a C++ source: its text as written (escapes kept), its line, and whether
/// a + follows it (after the closing parenthesis of a conversion), joining it to more.
struct Literal {
  std::string text;
  int line;
  bool joined;
};

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// The string literals of a C++ source, comments and character literals skipped; numbers keep
/// their digit separators, and raw strings are read to their own closing delimiter.
std::vector<Literal> stringLiterals(const std::string& source) {
  std::vector<Literal> literals;
  int line = 1;
  const size_t n = source.size();
  size_t i = 0;
  const auto advanceTo = [&](size_t end) {
    for (; i < end && i < n; ++i) {
      if (source[i] == '\n') ++line;
    }
  };
  const auto pushLiteral = [&](std::string text, int start) {
    size_t k = i;
    while (k < n && (std::isspace(static_cast<unsigned char>(source[k])) || source[k] == ')')) ++k;
    literals.push_back({std::move(text), start, k < n && source[k] == '+'});
  };
  while (i < n) {
    const char c = source[i];
    if (c == '/' && i + 1 < n && source[i + 1] == '/') {
      advanceTo(source.find('\n', i));
    } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
      const size_t end = source.find("*/", i + 2);
      advanceTo(end == std::string::npos ? n : end + 2);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < n && (isIdentifierChar(source[i]) || source[i] == '.' || source[i] == '\'')) ++i;
    } else if (isIdentifierChar(c)) {
      size_t end = i;
      while (end < n && isIdentifierChar(source[end])) ++end;
      const bool raw = end < n && source[end] == '"' && source[end - 1] == 'R';
      i = end;
      if (raw) {
        const size_t open = source.find('(', i);
        const std::string close = ")" + source.substr(i + 1, open - i - 1) + "\"";
        const size_t stop = source.find(close, open);
        const int start = line;
        const std::string text = source.substr(open + 1, stop - open - 1);
        advanceTo(stop + close.size());
        pushLiteral(text, start);
      }
    } else if (c == '\'' || c == '"') {
      const int start = line;
      std::string text;
      for (++i; i < n && source[i] != c; ++i) {
        if (source[i] == '\\' && i + 1 < n) text += source[i++];
        if (source[i] == '\n') ++line;
        text += source[i];
      }
      ++i;
      if (c == '"') pushLiteral(text, start);
    } else {
      advanceTo(i + 1);
    }
  }
  return literals;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

/// Where a key is asked for: "src/frontend/menus/X.cpp:12".
using Places = std::map<std::string, std::string>;

struct AskedKeys {
  Places keys;
  /// Prefixes of keys made at run time, and where each is.
  Places prefixes;
};

bool isKeyText(const std::string& text) {
  return text.rfind("STR_", 0) == 0 && std::all_of(text.begin(), text.end(), isIdentifierChar);
}

/// The keys and the run-time prefixes of one C++ source.
void collectFromSource(const std::string& source, const std::string& place, AskedKeys& asked) {
  for (const Literal& literal : stringLiterals(source)) {
    if (literal.text.rfind("STR_", 0) != 0) continue;
    const std::string where = place + ":" + std::to_string(literal.line);
    if (isKeyText(literal.text) && !literal.joined) {
      asked.keys.emplace(literal.text, where);
      continue;
    }
    // joined to more, or formatted: the key's fixed start
    const auto end = std::find_if_not(literal.text.begin(), literal.text.end(), isIdentifierChar);
    asked.prefixes.emplace(std::string(literal.text.begin(), end), where);
  }
}

/// Every key the sources of src/ and data/ ask for.
AskedKeys askedKeys() {
  AskedKeys asked;
  const fs::path root = TAVRIN_SOURCE_DIR;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    collectFromSource(readFile(entry.path()), fs::relative(entry.path(), root).string(), asked);
  }
  const std::regex key("\"(STR_[A-Za-z0-9_]+)\"");
  for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
    if (!entry.is_regular_file() || entry.path().parent_path() == root / "data" / "text") continue;
    std::istringstream lines(readFile(entry.path()));
    std::string text;
    for (int line = 1; std::getline(lines, text); ++line) {
      for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
        asked.keys.emplace((*it)[1].str(),
                           fs::relative(entry.path(), root).string() + ":" + std::to_string(line));
      }
    }
  }
  return asked;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

/// Each prefix the code makes keys from, with every key it can make.
const std::map<std::string, std::function<std::vector<std::string>()>>& builtAtRunTime() {
  static const std::map<std::string, std::function<std::vector<std::string>()>> families = {
      // the built-in level table's titles
      {"STR_LEVEL_",
       [] {
         std::vector<std::string> keys;
         for (const LevelInfo& level : builtInLevelInfos()) {
           if (level.m_sTitleKey.rfind("STR_LEVEL_", 0) == 0) keys.push_back(level.m_sTitleKey);
         }
         return keys;
       }},
      // the achievements' titles
      {"STR_ACHIEVEMENT_",
       [] {
         std::vector<std::string> keys;
         const TavrinAchievementsAndLeaderboards table;
         for (int32_t i = 0; i < table.getAchievementCount(); ++i) {
           if (const Vesk::Achievement* achievement = table.getAchievement(i))
             keys.push_back(achievement->getTextKey());
         }
         return keys;
       }},
      // the gallery's captions, two digits each
      {"STR_GALLERY_ITEM_",
       [] {
         std::vector<std::string> keys;
         for (int row = 1; row <= GalleryMenu::kItemCount; ++row)
           keys.push_back("STR_GALLERY_ITEM_" + twoDigits(row));
         return keys;
       }},
      // the tooth screen's words: the teeth found before in the world (0 to 9), plus one
      {"STR_UNLOCKED_TOOTH_",
       [] {
         std::vector<std::string> keys;
         for (int teeth = 0; teeth <= 9; ++teeth)
           keys.push_back("STR_UNLOCKED_TOOTH_" + std::to_string(teeth + 1));
         return keys;
       }},
      // the level grid's title: its world's name
      {"STR_WORLD",
       [] {
         std::vector<std::string> keys;
         for (int world = 1; world <= PlayerData::kWorldCount; ++world)
           keys.push_back("STR_WORLD" + std::to_string(world));
         return keys;
       }},
  };
  return families;
}

// The scanner reads keys from code, not from comments, character literals or numbers, and tells
// a key made at run time by the + or the format that finishes it.
TEST(TextKeysTest, theSourceScannerFindsKeysAndTheKeysMadeAtRunTime) {
  const std::string source =
      "// \"STR_IN_A_COMMENT\"\n"
      "/* \"STR_IN_A_BLOCK\"\n   \"STR_STILL_IN_IT\" */\n"
      "const char* a = \"STR_PLAIN\";  const char q = '\"'; int n = 1'000;\n"
      "std::string b = \"STR_JOINED_\" + std::to_string(n);\n"
      "std::string c = std::string(\"STR_CONVERTED_\") + \"x\";\n"
      "const char* d = R\"x(STR_RAW)\" still raw)x\"; printf(\"STR_FORMAT_%d\", n);\n"
      "const char* e = \"a \\\" STR_QUOTED \\\" word\"; const char* f = \"not a key\";\n"
      "text(\"STR_LAST\");\n";
  AskedKeys asked;
  collectFromSource(source, "fixture", asked);
  EXPECT_EQ(asked.keys, (Places{{"STR_PLAIN", "fixture:4"}, {"STR_LAST", "fixture:9"}}));
  EXPECT_EQ(asked.prefixes, (Places{{"STR_JOINED_", "fixture:5"},
                                    {"STR_CONVERTED_", "fixture:6"},
                                    {"STR_RAW", "fixture:7"},
                                    {"STR_FORMAT_", "fixture:7"}}));
}

#ifdef TAVRIN_DATA_DIR

TEST(TextKeysTest, everyKeyTheGameAsksForIsInEveryStringsTableItShips) {
  const AskedKeys asked = askedKeys();
  ASSERT_GT(asked.keys.size(), 100u) << "the sources were read";
  Places keys = asked.keys;
  for (const auto& [prefix, where] : asked.prefixes) {
    const auto family = builtAtRunTime().find(prefix);
    if (family == builtAtRunTime().end()) {
      ADD_FAILURE() << where << " makes keys from \"" << prefix
                    << "\" at run time: list the keys it can make in this test";
      continue;
    }
    const std::vector<std::string> made = family->second();
    EXPECT_FALSE(made.empty()) << prefix;
    for (const std::string& key : made) keys.emplace(key, where + " (made at run time)");
  }
  for (const auto& [prefix, family] : builtAtRunTime()) {
    EXPECT_TRUE(asked.prefixes.count(prefix)) << "no source makes keys from \"" << prefix << "\" any more";
  }

  std::vector<fs::path> tables;
  for (const auto& entry : fs::recursive_directory_iterator(TAVRIN_DATA_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() == ".strings") tables.push_back(entry.path());
  }
  ASSERT_TRUE(std::any_of(tables.begin(), tables.end(), [](const fs::path& table) {
    return table.filename() == Vesk::IPTextMgr::kStringsFileName;
  })) << "the table the game reads is shipped";
  for (const fs::path& table : tables) {
    const std::string name = table.filename().string();
    Vesk::IPTextMgr texts;
    ASSERT_FALSE(texts.loadStrings(readFile(table), name.c_str())) << table;
    for (const auto& [key, where] : keys) {
      EXPECT_NE(texts.findString(key), nullptr)
          << "\"" << key << "\" (asked for at " << where << ") is missing from " << name;
    }
  }
}

#endif  // TAVRIN_DATA_DIR

}  // namespace
