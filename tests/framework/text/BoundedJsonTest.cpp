/*
 * Checks the depth limit put before the JSON parser, so that a deeply nested text is refused with
 * a byte position instead of being parsed. checkDepth only counts brackets and returns an empty
 * text when the limit holds; parse also demands one well-formed document.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/text/BoundedJson.h"

namespace {

std::string nested(char open, char close, std::size_t levels) {
  return std::string(levels, open) + std::string(levels, close);
}

TEST(BoundedJsonTest, refusesNestingPastTheLimitAndNamesTheBracket) {
  struct Case {
    const char* name;
    std::string text;
    int maxDepth;
    std::string error;
  };
  // Positions count from 0: with a limit of 3, the fourth bracket of "[[[[" is byte 3. In the
  // stray closers case the depth stays at 0 through bytes 0 to 3, so the openers at 4 and 5 use
  // both levels and the one at 6 is refused.
  const Case cases[] = {
      {"at the limit", nested('[', ']', 3), 3, ""},
      {"one past", nested('[', ']', 4), 3, "at byte 3: arrays and objects nested deeper than 3 levels"},
      {"objects count as levels", R"({"a":{"b":{"c":1}}})", 2,
       "at byte 10: arrays and objects nested deeper than 2 levels"},
      {"brackets in strings are text", R"(["[[[[", "{{{{\"[[", "\\"])", 1, ""},
      {"several documents one after another", "[[]] [[]] {}", 2, ""},
      // a stray closer must not buy a level for the brackets after it
      {"stray closers", "]]]][[[", 2, "at byte 6: arrays and objects nested deeper than 2 levels"},
      {"the whole hostile feed", nested('[', ']', 100000), Vesk::BoundedJson::kMaxDepth,
       "at byte 64: arrays and objects nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Vesk::BoundedJson::checkDepth(c.text, c.maxDepth), c.error);
  }
}

TEST(BoundedJsonTest, parseGivesTheDocumentOrADiscardedValueWithThePosition) {
  std::string error;
  const nlohmann::json good = Vesk::BoundedJson::parse<nlohmann::json>(R"({"id": [1, 2]})", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(good["id"][1], 2);

  // The object is level 1 and the arrays start at byte 6, so 63 of them fit, up to byte 68, and
  // the next is refused at 69.
  const nlohmann::ordered_json deep =
      Vesk::BoundedJson::parse<nlohmann::ordered_json>("{\"a\": " + nested('[', ']', 100000) + "}", error);
  EXPECT_TRUE(deep.is_discarded());
  EXPECT_EQ(error, "at byte 69: arrays and objects nested deeper than 64 levels");

  const nlohmann::json broken = Vesk::BoundedJson::parse<nlohmann::json>("[1, 2", error);
  EXPECT_TRUE(broken.is_discarded());
  // The text is five bytes long, so byte 5 is its end. Only the start is compared, as the rest is
  // the parser's wording.
  EXPECT_EQ(error.rfind("at byte 5: parse error", 0), 0u) << error;

  const nlohmann::json two = Vesk::BoundedJson::parse<nlohmann::json>("[] []", error);
  EXPECT_TRUE(two.is_discarded());
  EXPECT_FALSE(error.empty());
}

}  // namespace
