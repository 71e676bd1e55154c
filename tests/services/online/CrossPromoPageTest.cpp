/*
 * Checks the functions that prepare a promotion page: they fill placeholders, sort links, size the
 * view, read answers and dates, and build the targeting text. The functions get their input as
 * arguments, so no host, network or clock is set up. Several tests push a table of cases through
 * one function, and SCOPED_TRACE names the case that failed. The placeholder tests start from one
 * complete environment and alter only what they are about, while the identifier test carries one
 * object through several answers, so there the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/online/CrossPromoPage.h"

namespace {

using namespace CrossPromo;

// Fills in a value for each placeholder the tests use, so a case only has to take away or replace
// what it is about. The points describe a landscape screen (667 x 375) and the native bounds a
// portrait one (750 x 1334). An expected width therefore tells which source was used: 750 comes
// from the native bounds, 1334 from 667 points times a scale of 2.
PageEnvironment fullEnvironment() {
  PageEnvironment env;
  env.store = "itune";
  env.appName = "tavrinapp";
  env.appVersion = "1.0";
  env.device = "iPad 2";
  env.osVersion = "6.1";
  env.language = "fr";
  env.country = "CA";
  env.screen.widthPoints = 667;
  env.screen.heightPoints = 375;
  // The numbers count only while their flags are set; the cases below clear a flag and leave its
  // number in place.
  env.screen.hasNativeScale = true;
  env.screen.nativeScale = 2.0;
  env.screen.hasNativeBounds = true;
  env.screen.nativeWidth = 750;
  env.screen.nativeHeight = 1334;
  env.orientation = 4;
  env.connected = true;
  env.timestampMs = 1234567890123;
  env.gameParams = nlohmann::json{{"__adzone__", "2"}};
  env.gameCache = "<b>kept</b>";
  return env;
}

TEST(CrossPromoPageTest, eachPlaceholderIsFilledOrLeftAsTheProtocolSays) {
  struct Case {
    const char* name;
    const char* placeholder;
    // Empty when the case uses the full environment as it is.
    std::function<void(PageEnvironment&)> change;
    std::string expected;
  };
  // The dots per inch are 160 times the scale, so 2.0 gives 320. With hasScale off the answer is
  // 160 although a native scale of 2.0 is still set, so a new source of the scale must respect
  // that flag too. A value that is empty, reset or unknown, such as orientation 0, leaves the
  // placeholder in the page as it was written.
  const Case cases[] = {
      {"store", "__STORE__", nullptr, "itune"},
      {"no store", "__STORE__", [](PageEnvironment& e) { e.store.clear(); }, "__STORE__"},
      {"device", "__DEVICE__", nullptr, "iPad 2"},
      {"os version", "__OSVERSION__", nullptr, "6.1"},
      {"os", "__OS__", nullptr, "ios"},
      {"language", "__LANG__", nullptr, "fr"},
      {"country", "__COUNTRY__", nullptr, "CA"},
      {"app name", "__APPNAME__", nullptr, "tavrinapp"},
      {"no app name", "__APPNAME__", [](PageEnvironment& e) { e.appName.clear(); }, "__APPNAME__"},
      {"app version", "__APPVERSION__", nullptr, "1.0"},
      {"no app version", "__APPVERSION__", [](PageEnvironment& e) { e.appVersion.clear(); },
       "__APPVERSION__"},
      {"dpi from native scale", "__SCREENDPI__", nullptr, "320"},
      {"dpi without scale", "__SCREENDPI__", [](PageEnvironment& e) { e.screen.hasScale = false; }, "160"},
      {"dpi from scale", "__SCREENDPI__",
       [](PageEnvironment& e) {
         // The native scale goes before the plain one, so it has to be off for 1.5 to count: 160 *
         // 1.5 = 240.
         e.screen.hasNativeScale = false;
         e.screen.scale = 1.5;
       },
       "240"},
      {"width from native bounds", "__SCREENWIDTH__", nullptr, "750"},
      {"height from native bounds", "__SCREENHEIGHT__", nullptr, "1334"},
      {"width in points times scale", "__SCREENWIDTH__",
       [](PageEnvironment& e) {
         // With both native sources off, the width is worked out from the points: 667 * 2.0 =
         // 1334.
         e.screen.hasNativeBounds = false;
         e.screen.hasNativeScale = false;
         e.screen.scale = 2.0;
       },
       "1334"},
      {"portrait", "__SCREENORIENTATION__", [](PageEnvironment& e) { e.orientation = 1; }, "0"},
      {"upside down", "__SCREENORIENTATION__", [](PageEnvironment& e) { e.orientation = 2; }, "180"},
      {"landscape right", "__SCREENORIENTATION__", [](PageEnvironment& e) { e.orientation = 3; }, "90"},
      {"landscape left", "__SCREENORIENTATION__", nullptr, "270"},
      {"unknown orientation", "__SCREENORIENTATION__", [](PageEnvironment& e) { e.orientation = 0; },
       "__SCREENORIENTATION__"},
      {"connected", "__IS_CONNECTED__", nullptr, "true"},
      {"offline", "__IS_CONNECTED__", [](PageEnvironment& e) { e.connected = false; }, "false"},
      {"timestamp", "__TIMESTAMP__", nullptr, "1234567890123"},
      {"game parameters as JSON", "__GAME_PARAMS__", nullptr, "{\"__adzone__\":\"2\"}"},
      {"no game parameters", "__GAME_PARAMS__", [](PageEnvironment& e) { e.gameParams.reset(); },
       "__GAME_PARAMS__"},
      {"page cache escaped", "__GAMECACHE__", nullptr, "&lt;b&gt;kept&lt;/b&gt;"},
      {"no page cache", "__GAMECACHE__", [](PageEnvironment& e) { e.gameCache.reset(); }, "__GAMECACHE__"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one case's change cannot leak into the next.
    PageEnvironment env = fullEnvironment();
    // Calling an empty std::function throws, hence the test before the call.
    if (c.change) c.change(env);
    // The placeholder stands in the page twice because a replacement that stops after the first
    // match would pass with only one.
    const std::string page = std::string("[") + c.placeholder + "|" + c.placeholder + "]";
    EXPECT_EQ(injectPlaceholders(page, env), "[" + c.expected + "|" + c.expected + "]");
  }
}

// The application name lands inside a quoted attribute and the game parameters in the body, so
// both places are tried with text that would close its surroundings and open a script.
TEST(CrossPromoPageTest, textsPutIntoAPageCannotBreakOutOfIt) {
  PageEnvironment env = fullEnvironment();
  env.appName = "\"><script>x()</script>";
  env.gameParams = nlohmann::json{{"k", "</script><script>y()</script>'"}};
  const std::string page = injectPlaceholders("<a title=\"__APPNAME__\">__GAME_PARAMS__</a>", env);
  EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
  EXPECT_EQ(page.find("</script>"), std::string::npos) << page;
  // the JSON stays JSON
  const std::string json = page.substr(page.find('{'), page.rfind('}') - page.find('{') + 1);
  // The escaping must be one that a JSON parser undoes. HTML entities would also hide the tags,
  // but they would come back from the parser as literal text and fail this comparison.
  EXPECT_EQ(nlohmann::json::parse(json)["k"], "</script><script>y()</script>'");
}

TEST(CrossPromoPageTest, linksAreSortedByTheirScheme) {
  struct Case {
    const char* address;
    LinkAction action;
  };
  // Schemes are compared without regard to case, as the HTTPS row shows. Any row without an action
  // of its own, including the empty address, must come out as Other and not as a web page.
  const Case cases[] = {
      {"cache://level=3", LinkAction::Cache},
      {"file:///data/banner.html", LinkAction::File},
      {"http://example.com/a", LinkAction::Web},
      {"HTTPS://example.com/a", LinkAction::Web},
      {"external://example.com/a", LinkAction::External},
      {"externals://example.com/a", LinkAction::External},
      {"back://", LinkAction::Back},
      {"ingamelocation://shop", LinkAction::InGameLocation},
      {"exit://", LinkAction::Exit},
      {"purchase://12345?someapp", LinkAction::Purchase},
      {"watchvideo://trailer.mp4", LinkAction::WatchVideo},
      {"fbshare://example.com", LinkAction::Other},
      {"javascript:alert(1)", LinkAction::Other},
      {"", LinkAction::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(classifyLink(c.address), c.action);
  }
  // The external schemes only wrap a web address: external becomes http, externals becomes https,
  // and the rest, query included, is kept.
  EXPECT_EQ(externalTarget("external://example.com/a?b"), "http://example.com/a?b");
  EXPECT_EQ(externalTarget("externals://example.com/a"), "https://example.com/a");
  EXPECT_EQ(afterScheme("cache://level=3"), "level=3");
}

TEST(CrossPromoPageTest, parametersSizeAndPlaceTheView) {
  struct Case {
    const char* name;
    std::string answer;
    double w, h;
    int orientation;
    Frame expected;
  };
  // Sizes are percentages of the screen after it has been turned to fit the orientation. In the
  // centred case 50 % of 1024 x 768 is 512 x 384, which leaves (1024 - 512) / 2 = 256 and (768 -
  // 384) / 2 = 192 as the origin. An answer that is not a JSON object falls back to the full
  // screen, but an object without sizes gives an empty frame.
  const Case cases[] = {
      {"defaults fill the screen at the top left", "true", 1024, 768, 3, {0, 0, 1024, 768}},
      {"not JSON: defaults", "yes please", 1024, 768, 3, {0, 0, 1024, 768}},
      {"centred", R"({"width": 50, "height": 50, "position": 18})", 1024, 768, 3, {256, 192, 512, 384}},
      {"bottom right", R"({"width": 25, "height": 50, "position": 36})", 1024, 768, 3, {768, 384, 256, 384}},
      {"portrait swaps a wide screen",
       R"({"width": 100, "height": 100, "position": 9})",
       1024,
       768,
       1,
       {0, 0, 768, 1024}},
      {"landscape swaps a tall screen",
       R"({"width": 50, "height": 100, "position": 16})",
       768,
       1024,
       4,
       {256, 0, 512, 768}},
      {"a missing size counts as 0", R"({"position": 9})", 1024, 768, 3, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pageFrame(parsePageParameters(c.answer), c.w, c.h, c.orientation), c.expected);
  }
  // Only the string "true" switches transparency on; the JSON boolean does not.
  EXPECT_TRUE(parsePageParameters(R"({"transparent": "true"})").transparent);
  EXPECT_FALSE(parsePageParameters(R"({"transparent": true})").transparent);
}

// Converting a floating-point number that does not fit its target type is undefined in C++, so the
// parser has to limit the value before it converts.
TEST(CrossPromoPageTest, numbersPastTheRangeOfTheirTypeAreCutToItsEnds) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* answer;
    std::int64_t position;
    float width;
  };
  // 18446744073709551615 fits an unsigned 64-bit number but not a signed one, so it must end at
  // kMax and not wrap to -1. Fractions are cut towards zero: 36.9 gives 36 and -2.9 gives -2. A
  // width too small for a float, such as 1e-300, becomes 0, and so does a missing one.
  const Case cases[] = {
      {R"({"position": 1e300, "width": 1e300})", kMax, std::numeric_limits<float>::max()},
      {R"({"position": -1e300, "width": -1e300})", kMin, -std::numeric_limits<float>::max()},
      {R"({"position": 18446744073709551615, "width": 2.5})", kMax, 2.5f},
      {R"({"position": 9223372036854775807, "width": 1e-300})", kMax, 0.0f},
      {R"({"position": -9223372036854775808})", kMin, 0.0f},
      {R"({"position": 36.9, "width": 1e38})", 36, 1e38f},
      {R"({"position": -2.9})", -2, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const PageParameters params = parsePageParameters(c.answer);
    EXPECT_EQ(params.position, c.position);
    EXPECT_EQ(params.widthPercent, c.width);
  }
}

TEST(CrossPromoPageTest, theFirstNonZeroIdOfAnAnswerWins) {
  ContentIds ids;
  // Both ids are present, but MoregamesID is non-zero and ends the search, so interstitialId keeps
  // its initial 1.
  EXPECT_TRUE(applyProbeAnswer(R"({"MoregamesID": 5, "IntersitialID": 7})", ids));
  EXPECT_EQ(ids.moreGamesId, 5);
  EXPECT_EQ(ids.interstitialId, 1);
  // Without a MoregamesID the next id is taken, and the two counters are read from the same
  // answer.
  EXPECT_TRUE(applyProbeAnswer(R"({"IntersitialID": 7, "relaunchCount": 0, "launchesUntilView": 4})", ids));
  EXPECT_EQ(ids.interstitialId, 7);
  EXPECT_EQ(ids.relaunchCount, 0);
  EXPECT_EQ(ids.launchesUntilView, 4);
  // An answer that cannot be parsed returns false and leaves the ids from earlier answers
  // untouched.
  EXPECT_FALSE(applyProbeAnswer("not json", ids));
  EXPECT_EQ(ids.interstitialId, 7);
}

TEST(CrossPromoPageTest, httpDatesOfTheThreeFormsAreRead) {
  struct Case {
    const char* text;
    double seconds;
  };
  // 1 January 2020 is day 18262 after the epoch, and 18262 * 86400 + 43200 = 1577880000. The
  // two-digit year 20 means 2020, and a trailing line break is accepted. Unreadable text gives 0,
  // the same as the epoch itself, so a caller cannot tell these two apart.
  const Case cases[] = {
      {"Wed, 01 Jan 2020 12:00:00 GMT\r\n", 1577880000.0},
      {"Wednesday, 01-Jan-20 12:00:00 GMT", 1577880000.0},
      {"Wed Jan  1 12:00:00 2020", 1577880000.0},
      {"Thu, 1 Jan 1970 00:00:00 GMT", 0.0},
      {"yesterday", 0.0},
      {"", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(parseHttpDate(c.text), c.seconds);
  }
  EXPECT_EQ(formatHttpDate(1577880000.0), "Wed, 01 Jan 2020 12:00:00 GMT");
}

TEST(CrossPromoPageTest, deviceNamesAndTheTargetingText) {
  EXPECT_EQ(deviceName("iPhone7,2"), "iPhone 6");
  EXPECT_EQ(deviceName("iPad2,6"), "iPad Mini");
  EXPECT_EQ(deviceName("x86_64"), "Simulator");
  // A model that is not in the table comes back unchanged, so the result is not empty for a new
  // device.
  EXPECT_EQ(deviceName("Pixel9,1"), "Pixel9,1");
  const std::string text = targetingText(6, "DUR", 2);
  EXPECT_EQ(text, R"({ "__reach_level X__" = 6; "__retention__" = DUR; "__adzone__" = 2;})");
  const auto parsed = parseOldStyleDictionary(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)["__retention__"], "DUR");
  // a retention text cannot add entries of its own
  const auto injected = parseOldStyleDictionary(targetingText(6, "D; \"__adzone__\" = 9", 2));
  // The quotes and the semicolon in the retention text must stay inside its value; otherwise the
  // second __adzone__ would compete with the real one.
  ASSERT_TRUE(injected);
  EXPECT_EQ((*injected)["__adzone__"], "2");
  // An entry without a value makes the whole dictionary fail; no partial result is returned.
  EXPECT_FALSE(parseOldStyleDictionary("{ \"a\" = ; }"));
}

}  // namespace
