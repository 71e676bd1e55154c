// The props along the ground of worlds 1 and 2, read from the level sources: every strip of props
// stands on the top line of one of its level's ground pieces from its first point to its
// last, so no fence or flower floats in the air or sinks into the earth once the ground
// under it is reshaped. scripts/place-props.py lays the strips again along a level's
// ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Point {
  double x = 0.0;
  double y = 0.0;
};

/// The points of a terrain piece, moved by its position.
std::vector<Point> pointsOf(const json& zodud) {
  const json at = zodud.value("POS", json::array({0.0, 0.0}));
  std::vector<Point> points;
  for (const json& point : zodud.value("POINTS", json::array())) {
    points.push_back({at[0].get<double>() + point["POS"][0].get<double>(),
                      at[1].get<double>() + point["POS"][1].get<double>()});
  }
  return points;
}

/// How far a point is from the segment a-b.
double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST(LevelPropsTest, everyStripOfPropsStandsOnItsLevelsGround) {
  const std::filesystem::path scenes = std::filesystem::path(TAVRIN_SOURCE_DIR) / "data" / "scenes";
  const std::regex levelName(R"(w[12]_l([1-9]|10)\.isc\.json)");
  int strips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scenes)) {
    const std::string file = entry.path().filename().string();
    if (!std::regex_match(file, levelName)) continue;
    SCOPED_TRACE(file);
    std::ifstream in(entry.path());
    const json scene = json::parse(in, nullptr, false);
    ASSERT_TRUE(scene.is_object());
    std::vector<std::vector<Point>> grounds;
    std::vector<json> props;
    for (const json& zodud : scene.value("ZODUDS", json::array())) {
      const std::string config = zodud.value("config", std::string());
      if (endsWith(config, "_props.fcg")) props.push_back(zodud);
      if (endsWith(config, "_ground.fcg") && zodud.value("loop", 0) != 0) grounds.push_back(pointsOf(zodud));
    }
    for (const json& strip : props) {
      SCOPED_TRACE(strip.value("USERFRIENDLY", std::string()));
      ++strips;
      const std::vector<Point> points = pointsOf(strip);
      ASSERT_GE(points.size(), 2u);
      // the strip's points and every half unit between them
      std::vector<Point> feet;
      for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double length = std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
        const int steps = std::max(1, int(length / 0.5));
        for (int k = 0; k < steps; ++k) {
          const double t = double(k) / steps;
          feet.push_back({points[i].x + (points[i + 1].x - points[i].x) * t,
                          points[i].y + (points[i + 1].y - points[i].y) * t});
        }
      }
      feet.push_back(points.back());
      for (const Point& p : feet) {
        double nearest = 1e30;
        for (const std::vector<Point>& ground : grounds) {
          for (std::size_t i = 0; i < ground.size(); ++i) {
            nearest = std::min(nearest, distanceToSegment(p, ground[i], ground[(i + 1) % ground.size()]));
          }
        }
        EXPECT_LT(nearest, 0.05) << "a prop's foot at x " << p.x << ", y " << p.y << " is off the ground";
      }
    }
  }
  EXPECT_GT(strips, 0);
}

// A thorny hedge ends in a round bush at each end, never in a straight cut: a bush's picture
// is centred on each end of every thorny strip of world 1's levels.
TEST(LevelPropsTest, everyThornyHedgeEndsInABushAtBothEnds) {
  const std::filesystem::path scenes = std::filesystem::path(TAVRIN_SOURCE_DIR) / "data" / "scenes";
  const std::regex levelName(R"(w1_l([1-9]|10)\.isc\.json)");
  int hedges = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scenes)) {
    const std::string file = entry.path().filename().string();
    if (!std::regex_match(file, levelName)) continue;
    SCOPED_TRACE(file);
    std::ifstream in(entry.path());
    const json scene = json::parse(in, nullptr, false);
    ASSERT_TRUE(scene.is_object());
    std::vector<Point> bushes;
    std::vector<std::vector<Point>> thorns;
    for (const json& zodud : scene.value("ZODUDS", json::array())) {
      const std::string config = zodud.value("config", std::string());
      const std::vector<Point> points = pointsOf(zodud);
      if (points.size() < 2) continue;
      if (config == "terrain/thorns_end.fcg") {
        bushes.push_back(
            {(points.front().x + points.back().x) / 2, (points.front().y + points.back().y) / 2});
      }
      if (config == "terrain/thorns.fcg") thorns.push_back(points);
    }
    for (const std::vector<Point>& hedge : thorns) {
      ++hedges;
      for (const Point& end : {hedge.front(), hedge.back()}) {
        const bool covered = std::any_of(bushes.begin(), bushes.end(), [&](const Point& bush) {
          return std::hypot(bush.x - end.x, bush.y - end.y) < 0.05;
        });
        EXPECT_TRUE(covered) << "no bush at the hedge's end at x " << end.x << ", y " << end.y;
      }
    }
  }
  EXPECT_GT(hedges, 0);
}

}  // namespace
