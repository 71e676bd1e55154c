// Every level's backdrop, read from the level sources: each layer reaches across all
// the camera shows of it, from the level's start to its flag, as far out as the view
// opens at the layer's depth; and every layer but the farthest goes down under the
// lowest line the camera shows at its depth, so no sky shows under the hills. Each
// backdrop also reaches a level as long as the world's levels may grow. A layer that is
// one picture laid once (the night's moon) covers nothing: it stands where the camera
// passes it in every level that places its backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The farthest the level cameras stand from the play layer (the boss camera's widest
// view is 22), the vertical field of view, and a screen wider than any the game runs in.
constexpr double kCameraDistance = 30.0;
constexpr double kHalfFovTan = 0.41421356;  // tan(22.5 degrees)
constexpr double kAspect = 2.0;
// The farthest a level's flag may stand: every backdrop reaches this far.
constexpr double kLongestFlag = 2000.0;

struct Layer {
  std::string name;
  double left = 1e30;
  double right = -1e30;
  double bottom = 1e30;
  double z = 0.0;
  /// One picture laid once along the layer's line, not repeating.
  bool single = false;
};

/// Each layer reaches past all the camera shows of it from start to flag; with low, every
/// layer but the farthest also goes under the lowest line the camera shows at its depth.
void expectCover(const std::vector<Layer>& layers, double start, double flag, std::optional<double> low) {
  SCOPED_TRACE("flag at x " + std::to_string(flag));
  const double farthest = std::min_element(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
                            return a.z < b.z;
                          })->z;
  for (const Layer& layer : layers) {
    SCOPED_TRACE(layer.name);
    const double distance = kCameraDistance - layer.z;
    const double halfWidth = distance * kHalfFovTan * kAspect;
    if (layer.single) {
      // seen from a camera somewhere between the level's start and its flag
      EXPECT_LT(layer.left, flag + halfWidth);
      EXPECT_GT(layer.right, start - halfWidth);
      continue;
    }
    EXPECT_LE(layer.left, start - halfWidth);
    EXPECT_GE(layer.right, flag + halfWidth);
    if (low && layer.z > farthest) {
      EXPECT_LE(layer.bottom, *low - distance * kHalfFovTan);
    }
  }
}

json readJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return json::parse(in, nullptr, false);
}

TEST(LevelBackdropTest, everyLevelsBackdropCoversAllTheCameraShowsOfIt) {
  const std::filesystem::path data = std::filesystem::path(TAVRIN_SOURCE_DIR) / "data";
  const std::regex levelName(R"(w[1-7]_l([1-9]|10)\.isc\.json)");
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data / "scenes")) {
    const std::string file = entry.path().filename().string();
    if (!std::regex_match(file, levelName)) continue;
    SCOPED_TRACE(file);
    ++levels;
    const json scene = readJson(entry.path());
    ASSERT_TRUE(scene.is_object());
    double start = 1e30;
    double flag = -1e30;
    double low = 1e30;
    std::vector<Layer> layers;
    for (const json& actor : scene.value("ACTORS", json::array())) {
      const json at = actor.value("POS2D", json::array({0.0, 0.0}));
      const double x = at[0].get<double>();
      const double y = at[1].get<double>();
      if (actor.contains("subScenePath")) {
        const json backdrop = readJson(data / (actor["subScenePath"].get<std::string>() + ".json"));
        ASSERT_TRUE(backdrop.is_object()) << actor["subScenePath"];
        for (const json& zodud : backdrop.value("ZODUDS", json::array())) {
          Layer layer;
          layer.name = zodud.value("USERFRIENDLY", std::string());
          layer.z = zodud.value("RELATIVEZ", 0.0);
          const json config = readJson(data / (zodud.value("config", std::string()) + ".json"));
          ASSERT_TRUE(config.is_object()) << zodud.value("config", std::string());
          layer.single = config.value("buildMethod", 1) == 8;
          for (const json& point : zodud["POINTS"]) {
            layer.left = std::min(layer.left, x + point["POS"][0].get<double>());
            layer.right = std::max(layer.right, x + point["POS"][0].get<double>());
            layer.bottom = std::min(layer.bottom, y + point["POS"][1].get<double>());
          }
          layers.push_back(layer);
        }
        continue;
      }
      const std::string kind = actor.value("LUA", std::string());
      if (kind.find("tavrin") != std::string::npos) start = std::min(start, x);
      if (kind.find("goal_flag") != std::string::npos) flag = std::max(flag, x);
      if (kind.find("tavrin") != std::string::npos || kind.find("vell") != std::string::npos ||
          kind.find("goal_flag") != std::string::npos)
        low = std::min(low, y);
    }
    ASSERT_LT(start, flag) << "a level has its hero and its flag";
    ASSERT_FALSE(layers.empty()) << "no backdrop";
    expectCover(layers, start, flag, low);
    std::vector<Layer> covering;
    std::copy_if(layers.begin(), layers.end(), std::back_inserter(covering),
                 [](const Layer& layer) { return !layer.single; });
    expectCover(covering, start, kLongestFlag, std::nullopt);
  }
  EXPECT_GE(levels, 10);
}

}  // namespace
