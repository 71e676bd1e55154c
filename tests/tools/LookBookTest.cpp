// The levels' looks as the art generator reads them from look files: the recipes make the
// colours they name, the game's own looks all read, and a bad look file fails naming the file
// and the field or place that is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "artgen/LookBook.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using TavrinContent::Colour;

// Reads a look file of the game's own data whole, as text, so that a case can change it before it
// is loaded. A file that cannot be opened gives an empty string, which makes json::parse in
// meadowWith throw.
std::string readLook(const char* file) {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/data/art/looks/" + file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The game's meadow look with fields set (a null value takes the field out).
std::string meadowWith(const json& fields) {
  json look = json::parse(readLook("meadow.level.json"));
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it.value().is_null()) {
      // Erasing a key the look does not have does nothing, so a misspelt name here would leave the
      // meadow look as it was.
      look.erase(it.key());
    } else {
      look[it.key()] = it.value();
    }
  }
  return look.dump();
}

class LookBookTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, so a palette that does not load is
  // reported once and not as many wrong colours.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(palette.load(std::string(TAVRIN_SOURCE_DIR) + "/data/art/palette.txt", error)) << error;
  }

  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a test calls load.
    std::ofstream((dir.path() / name).string()) << text;
  }

  // Compares within a few units of the last place of a double, so an expected colour has to be
  // worked out with the palette's own operations; a rounded constant would not match.
  static void expectColour(const Colour& actual, const Colour& expected) {
    EXPECT_DOUBLE_EQ(actual.r, expected.r);
    EXPECT_DOUBLE_EQ(actual.g, expected.g);
    EXPECT_DOUBLE_EQ(actual.b, expected.b);
    EXPECT_DOUBLE_EQ(actual.a, expected.a);
  }

  TestSupport::TempDir dir;
  TavrinContent::Palette palette;
  TavrinContent::LookBook book;
};

TEST_F(LookBookTest, readsTheGamesLooks) {
  std::string error;
  ASSERT_TRUE(book.load(std::string(TAVRIN_SOURCE_DIR) + "/data/art/looks", palette, error)) << error;
  for (const char* name : {"meadow", "hollow", "burrow", "heights", "sunset", "autumn", "den", "moonlit",
                           "crags", "deepwood", "plain"}) {
    // Expected rather than asserted, so one run lists each name that is not found.
    EXPECT_NE(book.findLevel(name), nullptr) << name;
  }
  for (const char* name :
       {"ember", "falls", "ruins", "crystal", "lights", "mushroom", "depths", "locks", "wreck", "maw"}) {
    EXPECT_NE(book.findCave(name), nullptr) << name;
  }
  std::string layer;
  // The texture's name carries both the look and the layer: "terrain_ember_fill.png" gives the
  // cave look "ember" and sets layer to "fill".
  const TavrinContent::CaveLook* cave = book.caveOfTexture("terrain_ember_fill.png", layer);
  ASSERT_NE(cave, nullptr);
  EXPECT_EQ(cave->name, "ember");
  EXPECT_EQ(layer, "fill");
  EXPECT_EQ(book.levelOfTexture("backdrop_cave_sky.png", layer), nullptr);
  // Level looks and cave looks are looked up apart: "meadow" was found among the levels above and
  // must not turn up among the caves.
  EXPECT_EQ(book.findCave("meadow"), nullptr);
}

TEST_F(LookBookTest, recipesMakeTheColoursTheyName) {
  // "far" sorts before "haze" in the written file and still names @haze, so a reference has to
  // follow the order of the look's fields, not that of the keys in the file.
  write("glade.level.json", meadowWith({{"about", "a test glade"},
                                        {"skyTop", "shade(sky, -0.5)"},
                                        {"haze", "mix(sky, white, 0.25)"},
                                        {"far", "mix(leaf, @haze, 0.5)"},
                                        {"farShape", "mesas"},
                                        {"sunX", 0.25},
                                        {"cloudCount", 3},
                                        {"flowerA", nullptr},
                                        {"flowerB", nullptr},
                                        {"stone", nullptr}}));
  // A file without a look's ending lies in the same folder; load has to pass over it, as its text
  // would be refused as JSON.
  write("notes.txt", "not a look");
  std::string error;
  ASSERT_TRUE(book.load(dir.path().string(), palette, error)) << error;
  const TavrinContent::LevelLook* look = book.findLevel("glade");
  ASSERT_NE(look, nullptr);
  // The haze is a quarter of the way from sky to white and opaque. It is kept in a variable
  // because the far colour mixes with this result, reached through @haze, and not with a palette
  // colour.
  const Colour haze = palette["sky"].towards(palette["white"], 0.25).withAlpha(1.0);
  expectColour(look->skyTop, palette["sky"].shade(-0.5));
  expectColour(look->haze, haze);
  expectColour(look->far, palette["leaf"].towards(haze, 0.5).withAlpha(1.0));
  // what the file leaves out: no flowers, the palette's stones
  EXPECT_DOUBLE_EQ(look->flowerA.a, 0.0);
  expectColour(look->stone, palette["stone"]);
  EXPECT_EQ(look->farShape, TavrinContent::FarShape::Mesas);
  // hasSun is not among the fields set above, so this rests on the meadow look the glade starts
  // from.
  EXPECT_TRUE(look->hasSun);
  EXPECT_DOUBLE_EQ(look->sunX, 0.25);
  EXPECT_EQ(look->cloudCount, 3);
}

// A refusal names the file and the JSON path of the field that is wrong, on one line: keys, recipe
// characters and file names are shown escaped.
TEST_F(LookBookTest, aBadLookFileFailsNamingWhereItIsWrong) {
  // a whole cave look, its strip of props given a prop no cave has, or its rim too round
  const std::string whole = readLook("ember.cave.json");
  std::string badProps = whole;
  // The 10 characters replaced are exactly the opening of the list, so the file's own props follow
  // the two new ones and "cannon" lands at index 1, the place the refusal names. If the file were
  // spaced differently, find would return npos and replace would throw.
  badProps.replace(badProps.find("\"props\": ["), 10, "\"props\": [\"none\", \"cannon\", ");
  std::string badSize = whole;
  // Depends on the ember look having a rimCorner of 10, written with one space; the 15 characters
  // replaced are the key, the colon, the space and that number.
  badSize.replace(badSize.find("\"rimCorner\": 10"), 15, "\"rimCorner\": 1000");
  std::string deep = "sky";
  // Makes shade(shade(sky, 0.1), 0.1) and so on, twenty deep. Each share is within range and each
  // bracket is closed, so the depth alone can be the reason for the refusal.
  for (int i = 0; i < 20; ++i) deep = "shade(" + deep + ", 0.1)";
  struct Case {
    const char* name;
    std::string file;
    std::string text;
    /// what follows "<folder>/<file>: " (as the refusal shows the file's name)
    std::string expected;
  };
  // Most cases start from a whole meadow look and spoil one field, so nothing else can be refused
  // first. Characters in a recipe count from 1: in "mix(sky, blau, 0.5)" the b of blau is
  // character 10. A share is checked after its number is read, so in "mix(sky, white, -0.5)" the
  // place is character 21, the closing bracket. The 70000 spaces before "{}" are valid JSON, which
  // leaves only the length to refuse.
  const Case cases[] = {
      {"not JSON", "a.level.json", "{\"skyTop\": \"sky\",\n  \"haze\" }",
       "haze: not JSON: parse error at line 2"},
      {"a number too large for a double", "a.level.json", "{\"skyTop\": \"sky\", \"sunX\": 1e400}",
       "sunX: not JSON: number overflow parsing '1e400'"},
      {"a number too large in a list", "a.level.json", "{\"props\": [\"none\", 1e400]}",
       "props[1]: not JSON: number overflow"},
      {"not an object", "a.level.json", "[1, 2]", "(top): not a JSON object"},
      {"an unknown field", "a.level.json", R"j({"skyTopp": "sky"})j", "skyTopp: not a field of a look"},
      {"a key with a newline", "a.level.json", R"j({"sky\nTop": "sky"})j",
       R"("sky\nTop": not a field of a look)"},
      {"a level look without its sky", "a.level.json", meadowWith({{"skyTop", nullptr}}), "skyTop: missing"},
      {"a level look without its far hills", "a.level.json", meadowWith({{"far", nullptr}}), "far: missing"},
      {"a level look without its ground", "a.level.json", meadowWith({{"earth", nullptr}}), "earth: missing"},
      {"a sun with no colour", "a.level.json", meadowWith({{"sun", nullptr}}),
       "sun: missing (hasSun asks for it)"},
      {"clouds with no colour", "a.level.json", meadowWith({{"cloud", nullptr}}),
       "cloud: missing (cloudCount asks for it)"},
      {"an unknown colour", "a.level.json", meadowWith({{"skyTop", "mix(sky, blau, 0.5)"}}),
       "skyTop: the palette has no colour \"blau\" at character 10"},
      {"a colour from later in the look", "a.level.json", meadowWith({{"skyTop", "@haze"}}),
       "skyTop: the look has no colour \"haze\" before this one at character 2"},
      {"a recipe cut short", "a.level.json", meadowWith({{"skyTop", "mix(sky, white"}}),
       "skyTop: expected \",\""},
      {"an unknown recipe", "a.level.json", meadowWith({{"skyTop", "blend(sky, white, 0.5)"}}),
       "skyTop: no recipe \"blend\""},
      {"a share out of range", "a.level.json", meadowWith({{"skyTop", "mix(sky, white, 1.5)"}}),
       "skyTop: a share of mix goes from 0 to 1"},
      {"a mix with a negative share", "a.level.json", meadowWith({{"skyTop", "mix(sky, white, -0.5)"}}),
       "skyTop: a share of mix goes from 0 to 1 at character 21"},
      {"a shade too dark", "a.level.json", meadowWith({{"skyTop", "shade(sky, -1.5)"}}),
       "skyTop: a share of shade goes from -1 to 1"},
      {"text after the recipe", "a.level.json", meadowWith({{"skyTop", "sky white"}}),
       "skyTop: unexpected \"w\" at character 5"},
      {"a newline after the recipe", "a.level.json", meadowWith({{"skyTop", "sky\n"}}),
       R"(skyTop: unexpected \x0a at character 4)"},
      {"a letter of another script after the recipe", "a.level.json", meadowWith({{"skyTop", "sky\u00e9"}}),
       R"(skyTop: unexpected \xc3\xa9 at character 4)"},
      {"a recipe nested too deep", "a.level.json", meadowWith({{"skyTop", deep}}),
       "skyTop: the recipe nests too deep"},
      {"a colour that is a number", "a.level.json", meadowWith({{"skyTop", 3}}),
       "skyTop: not a colour recipe"},
      {"a flag that is a word", "a.level.json", meadowWith({{"hasSun", "yes"}}), "hasSun: not true or false"},
      {"a count too big", "a.level.json", meadowWith({{"cloudCount", 100000}}), "cloudCount: not a count"},
      {"a share that is not one", "a.level.json", meadowWith({{"sunX", 4}}), "sunX: not a share"},
      {"an unknown shape", "a.level.json", meadowWith({{"farShape", "cubes"}}), "farShape: not one of hills"},
      {"a cave look without its place", "b.cave.json", R"j({"vault": "sky"})j", "wallTop: missing"},
      {"a strip with an unknown prop", "c.cave.json", badProps, "props[1]: not none or one of stalagmite"},
      {"a strip that is no list", "a.level.json", meadowWith({{"props", "fence"}}),
       "props: not a list of 1 to 32"},
      {"a size too big", "c.cave.json", badSize, "rimCorner: not a size"},
      {"a file too long", "a.level.json", std::string(70000, ' ') + "{}", "longer than"},
      {"a file name with a newline", "a\nb.level.json", "[]", "(top): not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder and a book for each case: load reads a whole folder, so a bad file left from an
    // earlier case could be the one refused.
    TestSupport::TempDir folder;
    std::ofstream((folder.path() / c.file).string()) << c.text;
    TavrinContent::LookBook looks;
    std::string error;
    EXPECT_FALSE(looks.load(folder.path().string(), palette, error));
    // The file on disk has a real newline in its name, but the refusal shows it as the four
    // characters \x0a, so the expected path is changed the same way. Only the first newline is
    // replaced, which is enough for the one case that has it.
    std::string shownFile = c.file;
    if (const std::size_t newline = shownFile.find('\n'); newline != std::string::npos)
      shownFile.replace(newline, 1, "\\x0a");
    // Searches for the text instead of comparing the whole message, so an expected string may stop
    // early, as "longer than" does before the limit.
    EXPECT_NE(error.find((folder.path() / shownFile).string() + ": " + c.expected), std::string::npos)
        << error;
    // Holds for each case, including those where the key, the recipe or the file's name contains a
    // newline itself.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "a refusal is one line";
  }
  std::string error;
  // This folder is never created: load has to fail on it, not succeed with an empty book.
  EXPECT_FALSE(book.load((dir.path() / "missing").string(), palette, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
