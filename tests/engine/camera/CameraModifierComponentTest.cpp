// Camera modifier zones: the zone box and its 16:9 snap, the direction, the
// border bands and their weights, side extensions over time, the override
// lists, and the zones the director finds.

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "CameraTestSupport.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/events/ActorControlEvents.h"

using CameraTest::kStep;

namespace {

class CameraModifierComponentTest : public CameraTest::DirectorFixture {
 protected:
  /// A zone actor at pos with scale, its zone set up as at load.
  ORV::CameraModifierComponent& addZone(ORV::Vector3 pos, ORV::Vector2 scale,
                                        const std::function<void(ORV::CameraZoneParams&)>& edit = {},
                                        float angleRad = 0.0f) {
    // The order matters. Scale and angle are set before the load call, which derives the box and
    // the direction from them, and edit runs after the template is set and before the load, so the
    // load sees the edited values.
    ORV::Actor* actor = addActor("zone", pos);
    actor->setScale(scale);
    actor->setAngle(angleRad);
    auto* zone = new ORV::CameraModifierComponent();
    actor->addComponent(zone);
    zone->setTemplate(&m_template);
    if (edit) edit(zone->zoneParams());
    zone->onOwnerLoaded(ORV::LoadMode::First);
    return *zone;
  }
  // Copies the corners into an array that can be returned by value: left, bottom, right, top.
  static std::array<float, 4> rectOf(const ORV::CameraModifierComponent& zone) {
    float r[4];
    zone.getWorldBox(r);
    return {r[0], r[1], r[2], r[3]};
  }

  // Shared by the zones of a test, so a test has to change it before it calls addZone.
  ORV::CameraModifierComponent_Template m_template;
};

}  // namespace

TEST_F(CameraModifierComponentTest, aZoneNearSixteenByNineSnapsToIt) {
  struct Case {
    ORV::Vector2 scale;
    float width;
    float height;
  };
  // The width that fits a height of 10 is 10 * 16 / 9 = 17.78, and the height that fits a width of
  // 16 is 9. Being off by 0.5 is still corrected and being off by 2.2 is not, so the tolerance
  // lies between the two.
  const Case cases[] = {
      {{17.9f, 10.0f}, 17.7777778f, 10.0f},  // wider by 0.12: trimmed in x
      {{20.0f, 10.0f}, 20.0f, 10.0f},        // wider by 2.2: kept
      {{16.0f, 9.5f}, 16.0f, 9.0f},          // taller by 0.5: trimmed in y
      {{-17.9f, 10.0f}, 17.7777778f, 10.0f}  // a negative scale gives the same box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale.x);
    const auto r = rectOf(addZone({100.0f, 50.0f, 0.0f}, c.scale));
    EXPECT_NEAR(r[2] - r[0], c.width, 1e-4f);
    EXPECT_NEAR(r[3] - r[1], c.height, 1e-4f);
    // Trimming takes the same amount from both sides, so the centre stays at the actor's position.
    EXPECT_NEAR((r[0] + r[2]) * 0.5f, 100.0f, 1e-4f);
    EXPECT_NEAR((r[1] + r[3]) * 0.5f, 50.0f, 1e-4f);
  }
}

TEST_F(CameraModifierComponentTest, theDirectionFollowsTheAngleMirroredByNegativeScales) {
  const ORV::CameraModifierComponent& right = addZone({}, {10.0f, 10.0f});
  EXPECT_EQ(right.getSettings().direction, ORV::Vector2(1.0f, 0.0f));
  // The negative scale in x turns the direction round but not the box, whose size ignores the
  // sign.
  const ORV::CameraModifierComponent& mirrored = addZone({}, {-10.0f, 10.0f});
  EXPECT_EQ(mirrored.getSettings().direction, ORV::Vector2(-1.0f, 0.0f));
  // A quarter turn makes the direction point up. It is compared with a tolerance because the angle
  // is a rounded value of pi / 2.
  const ORV::CameraModifierComponent& up = addZone({}, {10.0f, 10.0f}, {}, 1.5707964f);
  EXPECT_NEAR(up.getSettings().direction.y, 1.0f, 1e-6f);
}

// The zone covers x from 0 to 6. Bands of 4 + 4 = 8 are scaled by 6 / 8 to 3 each, so the entry
// band is 0 to 3 and the exit band 3 to 6. The sign of the exit length is ignored.
TEST_F(CameraModifierComponentTest, borderBandsFitTheZoneAndWeighTheCrossing) {
  // 6 wide pointing right: bands of 4 and 4 become 3 each
  ORV::CameraModifierComponent& zone =
      addZone({3.0f, 0.0f, 0.0f}, {6.0f, 20.0f}, [](ORV::CameraZoneParams& p) {
        p.entryBandLength = 4.0f;
        p.exitBandLength = -4.0f;
      });
  ASSERT_TRUE(zone.hasBorderBands());
  float strip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The point is 1 into the entry band of 3, so it weighs 1/3. The strip lies outside the zone: it
  // ends 0.01 before the left edge at 0, is 1 wide, and starts at the zone's bottom at -10.
  EXPECT_NEAR(zone.getBorderWeight(1.0f, 0.0f, strip), 1.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(strip[0], -1.01f, 1e-6f);
  EXPECT_NEAR(strip[2], -0.01f, 1e-6f);
  EXPECT_NEAR(strip[1], -10.0f, 1e-6f);
  // The weight falls towards the exit: 5.5 is 0.5 away from the edge at 6. The strip is optional,
  // and null is accepted for it.
  EXPECT_NEAR(zone.getBorderWeight(5.5f, 0.0f, nullptr), 0.5f / 3.0f, 1e-6f);
  float untouched[4] = {9.0f, 9.0f, 9.0f, 9.0f};
  // The middle of the zone is where both bands end, so the weight is 1 and the strip is not
  // written.
  EXPECT_EQ(zone.getBorderWeight(3.0f, 0.0f, untouched), 1.0f);
  EXPECT_EQ(untouched[0], 9.0f);

  // only an exit band of 10 on the same zone: the band becomes the whole width
  ORV::CameraModifierComponent& exitOnly =
      addZone({3.0f, 0.0f, 0.0f}, {6.0f, 20.0f}, [](ORV::CameraZoneParams& p) { p.exitBandLength = 10.0f; });
  // A band of 10 is cut to the zone's width of 6. At x = 3 there are 3 of 6 left to the exit,
  // which gives 0.5, and at x = 0 the weight is 1.
  EXPECT_NEAR(exitOnly.getBorderWeight(3.0f, 0.0f, nullptr), 0.5f, 1e-6f);
  EXPECT_NEAR(exitOnly.getBorderWeight(0.0f, 0.0f, nullptr), 1.0f, 1e-6f);
}

TEST_F(CameraModifierComponentTest, aPushedSideBlendsInHoldsAndBlendsOut) {
  ORV::CameraModifierComponent& zone = addZone({}, {16.0f, 9.0f}, [](ORV::CameraZoneParams& p) {
    // The distance is taken without its sign, so -3 extends the left side by 3. The zone rectangle
    // then starts at -8 - 3 = -11, while the right side has no limit and stays at 8.
    p.left.distance = -3.0f;
    p.left.blendInSec = 1.0f;
    p.left.holdSec = 1.0f;
    p.limitRight = 0;
  });
  EXPECT_TRUE(zone.hasSideExtensions());
  EXPECT_EQ(zone.sideDistance(ORV::CameraModifierComponent::kLeft), 3.0f);
  EXPECT_EQ(zone.sideDistance(ORV::CameraModifierComponent::kRight), 0.0f) << "not limited: no extension";
  float rect[4];
  zone.getZoneRect(rect);
  EXPECT_EQ(rect[0], -11.0f);
  EXPECT_EQ(rect[2], 8.0f);

  const int left = ORV::CameraModifierComponent::kLeft;
  // The push starts from an offset that is already there: 1.5 of 3 sets the blend to 0.5, so the
  // side does not jump back to 0 first.
  zone.pushSide(left, 1.5f);
  EXPECT_EQ(zone.sideState(left).value, 0.5f);
  EXPECT_EQ(zone.targetOffset(left), 3.0f);
  // A quarter second of a one-second blend adds 0.25. Steps of 0.25 are exact in binary, so the
  // changes of state below fall on exact step counts.
  zone.update(0.25f);
  EXPECT_NEAR(zone.sideState(left).value, 0.75f, 1e-6f);
  EXPECT_GT(zone.currentOffset(left), 1.5f);
  EXPECT_LT(zone.currentOffset(left), 3.0f);
  zone.update(0.25f);
  EXPECT_EQ(zone.sideState(left).mode, ORV::CameraModifierComponent::kHolding);
  // the hold is at least 2 s; the default blend-out of 2 s becomes 5 s
  for (int i = 0; i < 7; ++i) zone.update(0.25f);
  EXPECT_EQ(zone.sideState(left).mode, ORV::CameraModifierComponent::kHolding);
  zone.update(0.25f);
  EXPECT_EQ(zone.sideState(left).mode, ORV::CameraModifierComponent::kBlendingOut);
  // 2.5 s is half of the 5 s blend-out, which leaves half of the offset of 3.
  zone.update(2.5f);
  const float halfWay = zone.currentOffset(left);
  EXPECT_NEAR(halfWay, 1.5f, 0.01f);
  // a push while blending out continues from the remaining offset
  zone.pushSide(left, 0.0f);
  zone.update(kStep);
  EXPECT_NEAR(zone.currentOffset(left), halfWay, 0.05f);
  EXPECT_EQ(zone.sideState(left).mode, ORV::CameraModifierComponent::kBlendingIn);

  // Two different snaps: snapping the side puts it at its full offset, while snapping the director
  // sends the side back to 0 and to idle.
  zone.snapSide(left);
  EXPECT_EQ(zone.currentOffset(left), 3.0f);
  director->snap();
  EXPECT_EQ(zone.currentOffset(left), 0.0f);
  EXPECT_EQ(zone.sideState(left).mode, ORV::CameraModifierComponent::kIdle);
}

TEST_F(CameraModifierComponentTest, overridesCopyOnlyTheFlaggedFields) {
  m_template.m_params.fovRad = 1.0f;
  m_template.m_params.offset = {1.0f, 2.0f, 30.0f};
  m_template.m_params.settingsStiffness = 0.5f;
  // A template value reaches the camera only if its flag is set. The stiffness is given a value
  // but no flag, so the camera must keep its own.
  m_template.m_overrides[6] = 1;  // fov
  m_template.m_overrides[4] = 1;  // offset
  ORV::CameraModifierComponent& zone = addZone({}, {16.0f, 9.0f}, [](ORV::CameraZoneParams& p) {
    p.limitTop = 0;
    p.fifthFlag = 1;
  });
  // The mask is changed after the zone has been loaded, so the lists made from it have to be built
  // again before they are applied.
  zone.overrideMask()[0] = 0;  // the left flag is not imposed
  zone.buildOverrideLists();
  ORV::CameraSettings camera;
  camera.init(nullptr, nullptr);
  // 7 is a value the zone would never write, so finding it again shows that the masked flag was
  // left alone.
  camera.sideFlags[0] = 7;
  zone.applyOverrides(camera);
  EXPECT_EQ(camera.fovRad, 1.0f);
  EXPECT_EQ(camera.offset, ORV::Vector3(1.0f, 2.0f, 30.0f));
  EXPECT_EQ(camera.stiffness, 0.0f) << "not flagged";
  EXPECT_EQ(camera.sideFlags[0], 7u) << "masked";
  EXPECT_EQ(camera.sideFlags[1], 1u);
  EXPECT_EQ(camera.sideFlags[2], 0u);
  EXPECT_EQ(camera.fifthFlag, 1u);
}

TEST_F(CameraModifierComponentTest, theDirectorFindsTheZoneOfHighestPriorityThenNearestDepth) {
  ORV::CameraModifierComponent& low = addZone({0.0f, 0.0f, 0.0f}, {16.0f, 9.0f});
  ORV::CameraModifierComponent& far = addZone({0.0f, 0.0f, 5.0f}, {16.0f, 9.0f});
  // One update runs before the first query, so that the director has its zones ready.
  director->update(kStep);
  // Both zones cover the rectangle and have the same priority, so depth decides. From 1 the
  // distances are 1 and 4 and the zone at 0 wins; from 4 they are 4 and 1 and the other one does.
  EXPECT_EQ(director->findModifier(-1.0f, -1.0f, 1.0f, 1.0f, 1.0f), &low);
  EXPECT_EQ(director->findModifier(-1.0f, -1.0f, 1.0f, 1.0f, 4.0f), &far);
  EXPECT_EQ(director->findModifier(8.0f, 0.0f, 9.0f, 1.0f, 0.0f), &low) << "touching counts";
  // The zones end at x = 8, so a rectangle that starts there still counts and one that starts at
  // 8.5 finds nothing.
  EXPECT_EQ(director->findModifier(8.5f, 0.0f, 9.0f, 1.0f, 0.0f), nullptr);
  // Priority is compared before depth, so the farther zone now wins even at depth 0. The query
  // reads the value live: no update or reload follows the change.
  far.zoneParams().priority = 1;
  EXPECT_EQ(director->findModifier(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f), &far);
  ORV::Vector2 direction;
  EXPECT_TRUE(director->getModifierDirectionAt(direction, {0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(direction, ORV::Vector2(1.0f, 0.0f));

  // a paused zone leaves the director
  ORV::EventPause pause;
  pause.m_pause = 1;
  // The event goes to the actor, which passes it on to its zone. The zone is out of the director
  // as soon as the call returns, and the one of lower priority is found again.
  far.getActor()->onEvent(&pause);
  EXPECT_FALSE(director->isModifierActive(&far));
  EXPECT_EQ(director->findModifier(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f), &low);
}
