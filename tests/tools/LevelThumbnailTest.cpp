// The level grid's thumbnails as the art generator draws them from a scene: a small
// level of one ground piece, three Vells and a flag shows its sky, its ground and its
// Vells where they are; a scene the generator cannot read fails naming the place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "artgen/LevelThumbnail.h"
#include "support/TempDir.h"

namespace {

class LevelThumbnailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(palette.load(std::string(TAVRIN_SOURCE_DIR) + "/data/art/palette.txt", error)) << error;
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir.path() / name).string();
    std::ofstream(path) << text;
    return path;
  }

  bool draw(const std::string& scene, std::string& error) {
    return TavrinContent::drawLevelThumbnail(scene, std::string(TAVRIN_SOURCE_DIR) + "/data", palette, 100,
                                             50, picture, error);
  }

  /// Red, green, blue of a pixel.
  std::array<int, 3> at(int x, int y) {
    const std::uint8_t* p = picture.at(x, y);
    return {p[0], p[1], p[2]};
  }

  TestSupport::TempDir dir;
  TavrinContent::Palette palette;
  TavrinContent::RgbaPicture picture;
};

TEST_F(LevelThumbnailTest, showsTheSkyTheGroundAndTheVellsWhereTheyAre) {
  // ground from x 0 to 20 at height 0, Vells at x 5, 10 and 15 one unit up, the flag at 19
  const std::string scene = write("small.isc.json", R"({
    "ZODUDS": [{"POINTS": [{"POS": [0, 0]}, {"POS": [20, 0]}, {"POS": [20, -10]}, {"POS": [0, -10]},
                           {"POS": [0, 0]}],
                "loop": 1, "config": "terrain/w1_ground.fcg"}],
    "ACTORS": [{"LUA": "actors/basicvell.act", "POS2D": [5, 1]}, {"LUA": "actors/basicvell.act", "POS2D": [10, 1]},
               {"LUA": "actors/basicvell.act", "POS2D": [15, 1]}, {"LUA": "actors/goal_flag.act", "POS2D": [19, 0]}]
  })");
  std::string error;
  ASSERT_TRUE(draw(scene, error)) << error;
  ASSERT_EQ(picture.width, 100);
  ASSERT_EQ(picture.height, 50);
  // 5 pixels a unit across; upwards, the 6 units from 3 under the lowest actor to 2 over
  // the highest take three quarters of the 50 pixels: the Vells' row is 25 pixels down
  const auto sky = at(50, 3);
  EXPECT_GT(sky[2], sky[0] + 60) << "blue sky at the top";
  const auto earth = at(50, 48);
  EXPECT_GT(earth[0], earth[2] + 40) << "earth under the ground's line";
  int gold = 0;
  for (int x = 0; x < picture.width; ++x) {
    const auto c = at(x, 25);
    if (c[0] > 200 && c[1] > 150 && c[2] < 120) ++gold;
  }
  EXPECT_GE(gold, 3) << "the Vells' gold along their row";
  // the corners are left out, for the button's round frame
  EXPECT_EQ(picture.at(0, 0)[3], 0);
  EXPECT_EQ(picture.at(99, 49)[3], 0);
}

TEST_F(LevelThumbnailTest, aNightLevelShowsItsMoonOnceInTheStarrySky) {
  // a ground from x 0 to 200 before the night backdrop
  const std::string scene = write("night.isc.json", R"({
    "ZODUDS": [{"POINTS": [{"POS": [0, 0]}, {"POS": [200, 0]}, {"POS": [200, -10]}, {"POS": [0, -10]},
                           {"POS": [0, 0]}],
                "loop": 1, "config": "terrain/w1_ground.fcg"}],
    "ACTORS": [{"LUA": "actors/subscene.act", "POS2D": [0, 0], "subScenePath": "scenes/w1_night_backdrop.isc"},
               {"LUA": "actors/goal_flag.act", "POS2D": [190, 0]}]
  })");
  std::string error;
  ASSERT_TRUE(draw(scene, error)) << error;
  // a fifth of the way down, the row through the moon's disc crosses it once, small
  int pale = 0;
  int runs = 0;
  bool inside = false;
  for (int x = 0; x < picture.width; ++x) {
    const auto c = at(x, 10);
    const bool isPale = c[0] > 200 && c[1] > 190;
    pale += isPale ? 1 : 0;
    runs += isPale && !inside ? 1 : 0;
    inside = isPale;
  }
  EXPECT_EQ(runs, 1) << "one moon";
  EXPECT_GE(pale, 3) << "a disc, not a star";
  EXPECT_LE(pale, 8) << "a small moon, not a band across the sky";
  // the farthest band under the sky is the night's dark hills, not the moon's layer
  const auto hills = at(25, 24);
  EXPECT_LT(hills[0] + hills[1] + hills[2], 3 * 110) << "dark hills, no band of the moon's layer";
}

/// The mean difference of the pixels opaque in both pictures, over their three channels, 0 to 255.
double meanDifference(const TavrinContent::RgbaPicture& a, const TavrinContent::RgbaPicture& b) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const std::uint8_t* p = a.at(x, y);
      const std::uint8_t* q = b.at(x, y);
      if (p[3] < 255 || q[3] < 255) continue;
      sum += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) / 3.0;
      ++count;
    }
  }
  return count > 0 ? sum / count : 0.0;
}

/// A level's thumbnail as the level grid shows it, with a name for the messages.
struct Thumbnail {
  std::string name;
  TavrinContent::RgbaPicture picture;
};

/// Two thumbnails stand apart by their colours alone, not only by the shape of their ground:
/// at a glance on the level grid they do not look like one place.
void expectApart(const Thumbnail& a, const Thumbnail& b) {
  SCOPED_TRACE(a.name + " and " + b.name);
  EXPECT_GT(meanDifference(a.picture, b.picture), 22.0);
}

void expectEveryTwoApart(const std::vector<Thumbnail>& thumbnails) {
  for (std::size_t n = 0; n < thumbnails.size(); ++n) {
    for (std::size_t other = n + 1; other < thumbnails.size(); ++other)
      expectApart(thumbnails[n], thumbnails[other]);
  }
}

class WorldThumbnailsTest : public LevelThumbnailTest {
 protected:
  /// The thumbnail of the given scene at the level grid's size.
  void add(const std::string& scene, const std::string& name, std::vector<Thumbnail>& out) {
    SCOPED_TRACE(scene);
    std::string error;
    ASSERT_TRUE(TavrinContent::drawLevelThumbnail(scene, std::string(TAVRIN_SOURCE_DIR) + "/data", palette,
                                                  64, 62, picture, error))
        << error;
    out.push_back({name, picture});
  }

  /// World 1's ten levels.
  void worldOne(std::vector<Thumbnail>& out) {
    for (int n = 1; n <= 10; ++n) {
      add(std::string(TAVRIN_SOURCE_DIR) + "/data/scenes/w1_l" + std::to_string(n) + ".isc.json",
          "1-" + std::to_string(n), out);
    }
  }

  /// World 2's ten levels, with the name of each one's look.
  void worldTwo(std::vector<Thumbnail>& out) {
    const char* const looks[] = {"ember",    "falls",  "ruins", "crystal", "lights",
                                 "mushroom", "depths", "locks", "wreck",   "maw"};
    for (int n = 1; n <= 10; ++n) {
      add(std::string(TAVRIN_SOURCE_DIR) + "/data/scenes/w2_l" + std::to_string(n) + ".isc.json",
          "2-" + std::to_string(n) + " (" + looks[n - 1] + ")", out);
    }
  }
};

// World 1's levels as the level grid shows them: each of the ten, with a look of its own
// (its sky, backdrop and ground), stands apart from every other level of the world.
TEST_F(WorldThumbnailsTest, worldOnesTenLevelsDifferAtAGlance) {
  std::vector<Thumbnail> world;
  worldOne(world);
  expectEveryTwoApart(world);
}

// World 2's caves as the level grid shows them: each level, in front of its own look's
// backdrop on its own ground, stands apart from every other level of the world and from
// every level of world 1, so the two worlds' grids never show one place twice.
TEST_F(WorldThumbnailsTest, worldTwosLevelsDifferFromOneAnotherAndFromWorldOnes) {
  std::vector<Thumbnail> world;
  worldTwo(world);
  expectEveryTwoApart(world);
  std::vector<Thumbnail> first;
  worldOne(first);
  for (const Thumbnail& cave : world) {
    for (const Thumbnail& level : first) expectApart(cave, level);
  }
}

TEST_F(LevelThumbnailTest, aSceneItCannotReadFailsNamingTheFileAndThePlace) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"text", "not json", "not a JSON object"},
      {"points", R"({"ZODUDS": [{"POINTS": [{"POS": [0, 0]}, {"POS": "far"}]}]})",
       "ZODUDS[0].POINTS[1].POS: not a position"},
      {"actors", R"({"ACTORS": 3})", "ACTORS: not a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(std::string(c.name) + ".isc.json", c.text);
    std::string error;
    EXPECT_FALSE(draw(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // a configuration outside the data folder is not read: its piece is drawn in stone
  const std::string outside = write("outside.isc.json", R"({
    "ZODUDS": [{"POINTS": [{"POS": [0, 0]}, {"POS": [20, 0]}, {"POS": [20, -10]}, {"POS": [0, -10]}],
                "loop": 1, "config": "../../etc/passwd"}]})");
  std::string error;
  ASSERT_TRUE(draw(outside, error)) << error;
  const auto stone = at(50, 48);
  EXPECT_LT(std::abs(stone[0] - stone[2]), 30) << "grey, not earth";
}

}  // namespace
