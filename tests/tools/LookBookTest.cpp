// The levels' looks as the art generator reads them from look files: the recipes make the
// colours they name, the game's own looks all read, and a bad look file fails naming the file
// and the field or place that is wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "artgen/LookBook.h"
#include "support/TempDir.h"

namespace {

using TavrinContent::Colour;

class LookBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(palette.load(std::string(TAVRIN_SOURCE_DIR) + "/data/art/palette.txt", error)) << error;
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream((dir.path() / name).string()) << text;
  }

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
    EXPECT_NE(book.findLevel(name), nullptr) << name;
  }
  for (const char* name :
       {"ember", "falls", "ruins", "crystal", "lights", "mushroom", "depths", "locks", "wreck", "maw"}) {
    EXPECT_NE(book.findCave(name), nullptr) << name;
  }
  std::string layer;
  const TavrinContent::CaveLook* cave = book.caveOfTexture("terrain_ember_fill.png", layer);
  ASSERT_NE(cave, nullptr);
  EXPECT_EQ(cave->name, "ember");
  EXPECT_EQ(layer, "fill");
  EXPECT_EQ(book.levelOfTexture("backdrop_cave_sky.png", layer), nullptr);
  EXPECT_EQ(book.findCave("meadow"), nullptr);
}

TEST_F(LookBookTest, recipesMakeTheColoursTheyName) {
  write("glade.level.json", R"j({"about": "a test glade", "skyTop": "shade(sky, -0.5)",
    "haze": "mix(sky, white, 0.25)", "far": "mix(leaf, @haze, 0.5)", "farShape": "mesas",
    "hasSun": true, "sunX": 0.25, "cloudCount": 3})j");
  write("notes.txt", "not a look");
  std::string error;
  ASSERT_TRUE(book.load(dir.path().string(), palette, error)) << error;
  const TavrinContent::LevelLook* look = book.findLevel("glade");
  ASSERT_NE(look, nullptr);
  const Colour haze = palette["sky"].towards(palette["white"], 0.25).withAlpha(1.0);
  expectColour(look->skyTop, palette["sky"].shade(-0.5));
  expectColour(look->haze, haze);
  expectColour(look->far, palette["leaf"].towards(haze, 0.5).withAlpha(1.0));
  // what the file leaves out: no flowers, the palette's stones
  EXPECT_DOUBLE_EQ(look->flowerA.a, 0.0);
  expectColour(look->stone, palette["stone"]);
  EXPECT_EQ(look->farShape, TavrinContent::FarShape::Mesas);
  EXPECT_TRUE(look->hasSun);
  EXPECT_DOUBLE_EQ(look->sunX, 0.25);
  EXPECT_EQ(look->cloudCount, 3);
}

TEST_F(LookBookTest, aBadLookFileFailsNamingWhereItIsWrong) {
  // a whole cave look, its strip of props given a prop no cave has, or its rim too round
  std::ifstream ember(std::string(TAVRIN_SOURCE_DIR) + "/data/art/looks/ember.cave.json");
  const std::string whole((std::istreambuf_iterator<char>(ember)), std::istreambuf_iterator<char>());
  std::string badProps = whole;
  badProps.replace(badProps.find("\"props\": ["), 10, "\"props\": [\"cannon\", ");
  std::string badSize = whole;
  badSize.replace(badSize.find("\"rimCorner\": 10"), 15, "\"rimCorner\": 1000");
  std::string deep = "sky";
  for (int i = 0; i < 20; ++i) deep = "shade(" + deep + ", 0.1)";
  struct Case {
    const char* name;
    std::string file;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"not JSON", "a.level.json", "{\"skyTop\": \"sky\",\n  \"haze\" }", "line 2"},
      {"not an object", "a.level.json", "[1, 2]", "not a JSON object"},
      {"an unknown field", "a.level.json", R"j({"skyTopp": "sky"})j", "\"skyTopp\": not a field"},
      {"an unknown colour", "a.level.json", R"j({"skyTop": "mix(sky, blau, 0.5)"})j",
       "\"skyTop\": the palette has no colour \"blau\" at character 10"},
      {"a colour from later in the look", "a.level.json", R"j({"skyTop": "@haze", "haze": "sky"})j",
       "\"skyTop\": the look has no colour \"haze\" before this one at character 2"},
      {"a recipe cut short", "a.level.json", R"j({"skyTop": "mix(sky, white"})j", "expected \",\""},
      {"an unknown recipe", "a.level.json", R"j({"skyTop": "blend(sky, white, 0.5)"})j",
       "no recipe \"blend\""},
      {"a share out of range", "a.level.json", R"j({"skyTop": "mix(sky, white, 1.5)"})j", "from -1 to 1"},
      {"text after the recipe", "a.level.json", R"j({"skyTop": "sky white"})j",
       "unexpected \"w\" at character 5"},
      {"a recipe nested too deep", "a.level.json", "{\"skyTop\": \"" + deep + "\"}", "nests too deep"},
      {"a colour that is a number", "a.level.json", R"j({"skyTop": 3})j", "not a colour recipe"},
      {"a flag that is a word", "a.level.json", R"j({"hasSun": "yes"})j", "\"hasSun\": not true or false"},
      {"a count too big", "a.level.json", R"j({"cloudCount": 100000})j", "\"cloudCount\": not a count"},
      {"a share that is not one", "a.level.json", R"j({"sunX": 4})j", "\"sunX\": not a share"},
      {"an unknown shape", "a.level.json", R"j({"farShape": "cubes"})j", "\"farShape\": not one of hills"},
      {"a cave look without its place", "b.cave.json", R"j({"vault": "sky"})j", "\"wallTop\": missing"},
      {"a strip with an unknown prop", "c.cave.json", badProps, "\"props\": not a list"},
      {"a size too big", "c.cave.json", badSize, "\"rimCorner\": not a size"},
      {"a file too long", "a.level.json", std::string(70000, ' ') + "{}", "longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::TempDir folder;
    std::ofstream((folder.path() / c.file).string()) << c.text;
    TavrinContent::LookBook looks;
    std::string error;
    EXPECT_FALSE(looks.load(folder.path().string(), palette, error));
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(book.load((dir.path() / "missing").string(), palette, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
