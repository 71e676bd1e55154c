// The front-end textures made at build time: none is missing or empty, each has the
// size of its whole-texture catalogue row, and every cut-out of the catalogue lies on
// its texture with something drawn in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMESubImageTable.h"
#include "frontend/catalogue/GAMETextureRepository.h"
#include "frontend/menus/LevelThumbnail.h"
#include "platform/image/Png.h"
#include "support/DataErrorCheck.h"

TEST(GeneratedPicturesTest, everyTextureFileExistsAndEveryCutOutHasArt) {
  Vesk::GAMEFileRepository files;
  GAMETextureRepository textures;
  std::map<int, Platform::RgbaImage> pictures;
  for (int t = 0; t < GAMETextureRepository::kTextureCount; ++t) {
    const char* name = files.getFileName(textures.getFileId(t));
    ASSERT_NE(name, nullptr) << t;
    // The game finds data files by their name alone.
    const std::string file = std::filesystem::path(name).filename().string();
    const std::string path = std::string(TAVRIN_CONTENT_DIR) + "/" + file;
    SCOPED_TRACE(path);
    std::error_code ec;
    ASSERT_GT(std::filesystem::file_size(path, ec), 0u) << ec.message();
    ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(path, pictures[t])));
  }
  for (int id = 0; id < kGAMESubImageCount; ++id) {
    SCOPED_TRACE(id);
    const GAMESubImageRecord& r = kGAMESubImages[id];
    ASSERT_TRUE(pictures.count(r.texture));
    const Platform::RgbaImage& picture = pictures[r.texture];
    if (id < 40) {
      // Whole rows are as large as their picture.
      EXPECT_EQ(r.right, static_cast<int32_t>(picture.width));
      EXPECT_EQ(r.bottom, static_cast<int32_t>(picture.height));
    }
    ASSERT_GE(r.left, 0);
    ASSERT_GE(r.top, 0);
    ASSERT_LE(r.right, static_cast<int32_t>(picture.width));
    ASSERT_LE(r.bottom, static_cast<int32_t>(picture.height));
    ASSERT_LT(r.left, r.right);
    ASSERT_LT(r.top, r.bottom);
    int drawn = 0;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        if (picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4 + 3] > 128) ++drawn;
      }
    }
    // At least a tenth of the rectangle is covered: no empty or forgotten cut-out.
    EXPECT_GT(drawn * 10, (r.right - r.left) * (r.bottom - r.top) / 10) << "texture " << r.texture;
  }
}

// Every level of the game configuration whose scene is among the sources has its
// thumbnail, drawn in the level button's window with its sky above, and its name in the
// English texts, which its intro shows; a level without a scene has none (the level grid
// keeps its placeholder picture). The thumbnails of one world tell their levels apart at a
// glance: no two of them are nearly the same picture. (The level grid's stored pictures
// show plain thumbnails of their own, so a change to a level is checked here alone.)
TEST(GeneratedPicturesTest, everyConfiguredLevelWithASceneHasItsThumbnailAndName) {
  const std::string sources = std::string(TAVRIN_SOURCE_DIR) + "/data";
  std::ifstream in(sources + "/vesk/gameconfig/kvdconfig.isg.json");
  const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(config.is_object());
  std::ifstream textsFile(sources + "/text/Localizable.strings");
  const std::string texts{std::istreambuf_iterator<char>(textsFile), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(texts.empty());
  int drawn = 0;
  int missing = 0;
  for (const nlohmann::json& world : config.at("worlds")) {
    std::vector<std::pair<std::string, Platform::RgbaImage>> thumbnails;
    for (const nlohmann::json& level : world.at("levels")) {
      const std::string name = LevelThumbnail::fileNameOf(level.at("scenePath").get<std::string>());
      const std::string scene = name.substr(11, name.size() - 15);  // levelthumb_<scene>.png
      const std::string path = std::string(TAVRIN_CONTENT_DIR) + "/" + name;
      SCOPED_TRACE(path);
      if (!std::filesystem::exists(sources + "/scenes/" + scene + ".isc.json")) {
        EXPECT_FALSE(std::filesystem::exists(path));
        ++missing;
        continue;
      }
      Platform::RgbaImage picture;
      ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(path, picture)));
      const std::string nameKey = level.at("nameKey").get<std::string>();
      EXPECT_NE(texts.find("\"" + nameKey + "\" = \""), std::string::npos) << nameKey << " has no text";
      EXPECT_EQ(picture.width, std::uint32_t(LevelThumbnail::kWidth));
      EXPECT_EQ(picture.height, std::uint32_t(LevelThumbnail::kHeight));
      // the sky along the top: drawn (a level's look may make it amber, violet or green under
      // a canopy) and one colour across, not the level's ground or an empty band
      int sky = 0;
      const std::uint8_t* first = picture.pixels.data() + (std::size_t(4) * picture.width + 8) * 4;
      for (std::size_t i = 0; i < std::size_t(10) * picture.width * 4; i += 4) {
        const std::uint8_t* p = picture.pixels.data() + i;
        if (p[3] == 255 &&
            std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]) < 60)
          ++sky;
      }
      EXPECT_GT(sky * 3, int(10 * picture.width)) << "sky along the top";
      ++drawn;
      thumbnails.emplace_back(scene, std::move(picture));
    }
    // the mean difference of two thumbnails' colour channels, 0 to 255
    for (std::size_t a = 0; a < thumbnails.size(); ++a) {
      for (std::size_t b = a + 1; b < thumbnails.size(); ++b) {
        const std::vector<std::uint8_t>& one = thumbnails[a].second.pixels;
        const std::vector<std::uint8_t>& other = thumbnails[b].second.pixels;
        if (one.size() != other.size()) continue;  // a wrong size failed above
        long sum = 0;
        for (std::size_t i = 0; i < one.size(); i += 4) {
          for (int c = 0; c < 3; ++c) sum += std::abs(one[i + c] - other[i + c]);
        }
        const double mean = double(sum) / double(one.size() / 4 * 3);
        EXPECT_GT(mean, 12.0) << thumbnails[a].first << " and " << thumbnails[b].first << " look alike";
      }
    }
  }
  EXPECT_GT(drawn, 0);
  EXPECT_GT(missing, 0);
}

// The textures of the levels' own looks (world 1's and world 2's caves) repeat with no seam:
// each strip's first column meets its last (the fill's first row its last too), and the sky,
// the vault and the fill are drawn over their whole picture. Colours are compared weighted by how opaque they
// are, so the colour a transparent pixel keeps for filtering does not count.
TEST(GeneratedPicturesTest, theLevelLooksTexturesTileWithNoSeam) {
  // the mean difference of two lines of pixels, 0 to 255
  auto difference = [](const Platform::RgbaImage& picture, std::uint32_t x0, std::uint32_t y0,
                       std::uint32_t x1, std::uint32_t y1, std::uint32_t count, bool across) {
    double sum = 0.0;
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint8_t* p =
          &picture.pixels[((y0 + (across ? 0 : k)) * picture.width + x0 + (across ? k : 0)) * 4];
      const std::uint8_t* q =
          &picture.pixels[((y1 + (across ? 0 : k)) * picture.width + x1 + (across ? k : 0)) * 4];
      double d = std::abs(p[3] - q[3]);
      for (int c = 0; c < 3; ++c) d += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0;
      sum += d / 4.0;
    }
    return sum / count;
  };
  // every texture of world 1's looks and of world 2's cave looks, and how it repeats: a strip
  // along u, a fill both ways, or an opaque far view along u
  enum class Repeat { Strip, Fill, View };
  struct Texture {
    std::string name;
    Repeat repeat;
  };
  std::vector<Texture> textures;
  struct Look {
    const char* name;
    bool propsAlone;
  };
  const Look looks[] = {{"meadow", false}, {"hollow", false}, {"burrow", false}, {"heights", false},
                        {"sunset", false}, {"autumn", false}, {"den", false},    {"moonlit", true},
                        {"crags", true},   {"deepwood", true}};
  for (const Look& look : looks) {
    for (const char* layer : {"sky", "hills", "bushes", "grass", "earth", "platform", "props"}) {
      const std::string kind = layer;
      if (look.propsAlone && kind != "props") continue;
      const bool backdrop = kind == "sky" || kind == "hills" || kind == "bushes";
      textures.push_back({std::string(backdrop ? "backdrop_" : "terrain_") + look.name + "_" + kind + ".png",
                          kind == "sky"     ? Repeat::View
                          : kind == "earth" ? Repeat::Fill
                                            : Repeat::Strip});
    }
  }
  for (const char* look :
       {"ember", "falls", "ruins", "crystal", "lights", "mushroom", "depths", "locks", "wreck", "maw"}) {
    for (const char* layer : {"sky", "vault", "far", "near", "top", "fill", "wall", "props"}) {
      const std::string kind = layer;
      const bool backdrop = kind == "sky" || kind == "vault" || kind == "far" || kind == "near";
      textures.push_back({std::string(backdrop ? "backdrop_" : "terrain_") + look + "_" + kind + ".png",
                          kind == "sky" || kind == "vault" ? Repeat::View
                          : kind == "fill"                 ? Repeat::Fill
                                                           : Repeat::Strip});
    }
  }
  for (const Texture& texture : textures) {
    SCOPED_TRACE(texture.name);
    Platform::RgbaImage picture;
    ASSERT_TRUE(TestSupport::wasRead(
        Platform::decodePngFile(std::string(TAVRIN_CONTENT_DIR) + "/" + texture.name, picture)));
    ASSERT_GT(picture.width, 8u);
    ASSERT_GT(picture.height, 8u);
    const std::uint32_t w = picture.width;
    const std::uint32_t h = picture.height;
    // a strip's first and last two rows are left transparent: its v repeats too. Where the
    // picture meets its next copy it changes no more than between two of its own columns
    // (a slanting blade may cross the border as it crosses any other column).
    double inside = 6.0;
    for (std::uint32_t x = 0; x + 1 < w; ++x)
      inside = std::max(inside, difference(picture, x, 2, x + 1, 2, h - 4, false));
    EXPECT_LE(difference(picture, 0, 2, w - 1, 2, h - 4, false), inside) << "a seam along u";
    if (texture.repeat == Repeat::Fill) {
      EXPECT_LT(difference(picture, 0, 0, 0, h - 1, w, true), 6.0) << "a seam along v";
    }
    if (texture.repeat != Repeat::Strip) {
      const std::uint32_t from = texture.repeat == Repeat::View ? 2 : 0;
      int holes = 0;
      for (std::uint32_t y = from; y < h - from; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) holes += picture.pixels[(y * w + x) * 4 + 3] < 255 ? 1 : 0;
      }
      EXPECT_EQ(holes, 0) << "drawn over its whole picture";
    }
  }
}
