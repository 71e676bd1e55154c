// The push that keeps an avoiding actor out of the room of the others: along
// the line between them, by its own value2 for each unit of overlap, summed over
// every other active record; apart, inactive or itself, nothing.
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/core/Tav_AvoidanceSteeringComponent.h"
#include "game/rules/AvoidanceManager.h"

namespace {

using ORV::AvoidanceRecord;
using ORV::Tav_AvoidanceSteeringComponent;
using ORV::Vector2;

AvoidanceRecord record(std::int32_t key, Vector2 at, float room, float strength = 2.0f,
                       std::uint32_t active = 1) {
  AvoidanceRecord r;
  r.key = key;
  r.position = at;
  r.value1 = room;
  r.value2 = strength;
  r.active = active;
  return r;
}

}  // namespace

TEST(Tav_AvoidanceSteeringComponentTest, itPushesAwayFromEveryActiveRecordWhoseRoomItEnters) {
  struct Case {
    const char* name;
    std::vector<AvoidanceRecord> others;
    Vector2 push;
  };
  // own: key 5 at the origin, room 0.5, 2 of force for each unit of overlap
  const Case cases[] = {
      {"apart", {record(7, {1.5f, 0.0f}, 0.5f)}, {0.0f, 0.0f}},
      {"just touching", {record(7, {1.0f, 0.0f}, 0.5f)}, {0.0f, 0.0f}},
      {"overlapping on the right", {record(7, {0.6f, 0.0f}, 0.5f)}, {-0.8f, 0.0f}},
      {"overlapping above, a wider room", {record(7, {0.0f, 1.0f}, 1.0f)}, {0.0f, -1.0f}},
      {"inactive since the list was built", {record(7, {0.6f, 0.0f}, 0.5f, 2.0f, 0)}, {0.0f, 0.0f}},
      {"one on each side", {record(7, {0.6f, 0.0f}, 0.5f), record(8, {0.0f, -0.5f}, 0.5f)}, {-0.8f, 1.0f}},
      {"at the same place, a higher key", {record(7, {0.0f, 0.0f}, 0.5f)}, {-2.0f, 0.0f}},
      {"at the same place, a lower key", {record(3, {0.0f, 0.0f}, 0.5f)}, {2.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AvoidanceRecord own = record(5, {0.0f, 0.0f}, 0.5f);
    std::vector<AvoidanceRecord> others = c.others;
    std::vector<AvoidanceRecord*> list{&own};
    for (AvoidanceRecord& other : others) list.push_back(&other);
    const Vector2 push = Tav_AvoidanceSteeringComponent::pushAwayFrom(own, list);
    EXPECT_NEAR(push.x, c.push.x, 1e-5f);
    EXPECT_NEAR(push.y, c.push.y, 1e-5f);
  }
}
