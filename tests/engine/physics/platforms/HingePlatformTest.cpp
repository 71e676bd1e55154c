// Hinge platforms over frames: the structure built from the skeleton (parents,
// chains, children-first order, a second build), the load of a rider turning
// the parent hinge's target by 0.05 per unit of weight and the spring bringing
// it back, hanging riders, torque propagation, the link spring's scale floor
// and the guards against empty arcs and ramps.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimPlaybackWorld.h"
#include "engine/animation/RenderSimpleAnimComponent.h"
#include "engine/core/PhysContact.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/HingePlatformComponent.h"

using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;

namespace {

// Drives a hinge platform component by hand on a two-bone skeleton, root and arm, and checks the
// hinge states it reaches. Each test first edits the template, then calls load(), which builds the
// actor, brings its components up and runs one frame. Riders are events sent to the actor, naming
// the "reach" polyline by its handle. From there frame(), or the component's own update, moves
// time on by a sixtieth of a second, and the tests read targets, angles, speeds and the pose.
constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint32_t kNone = ORV::HingeState::kNone;

// Template changes belong before load(), because the actor is built from the templates there; the
// accessors and stand() need the actor and so come after it.
class HingePlatformTest : public ActorTest::ActorFixture {
 protected:
  HingePlatformTest() {
    ORV::registerClass<ORV::AnimLightComponent>(m_components);
    ORV::registerClass<ORV::RenderSimpleAnimComponent>(m_components);
    ORV::registerClass<ORV::HingePlatformComponent>(m_components);
    // An arm angle of 0 keeps the arm flat along x, which gives the structure test its plain end
    // point of (3, 0).
    PlaybackWorld::setArmAngle(m_world.addTrack("a/idle.anm"), 0.0f);
    m_animTemplate.m_setPath = PlaybackWorld::path("a/");
    m_animTemplate.m_set.m_subAnims = {PlaybackWorld::subAnim("idle", "idle.anm", true)};
    m_animTemplate.m_set.onLoaded(m_animTemplate.getBasePath());
    // the root hinge carries the arm hinge; the arm's animation polyline is a link tilting the arm
    m_template.m_hinges.resize(2);
    m_template.m_hinges[0].m_bone = id("root");
    m_template.m_hinges[1].m_bone = id("arm");
    m_template.m_links.resize(1);
    m_template.m_links[0].m_polylineId = id("reach");
    m_template.m_links[0].m_boneB = id("arm");
    // Reach of the tilt to either side: the hanging test gets 0.5 at one end of the link and -0.5
    // at the other.
    m_template.m_links[0].m_maxAngle = 0.5f;
    m_template.m_links[0].m_tiltWeight = 1000.0f;  // no tilt toward the rider's side here
  }

  // Members are destroyed in reverse order, which would take the rider before the platform. The
  // reset makes the platform go first, while the rider and the physics world still exist.
  ~HingePlatformTest() override { m_actor.reset(); }

  // The order matters: the animation is made ready and updated once so that there is a pose when
  // the hinges are built from it, and activation follows the build. The closing frame() means that
  // tests start from a platform that has already been updated.
  ORV::HingePlatformComponent& load() {
    m_templates.add("h.act", {&m_animTemplate, &m_renderTemplate, &m_template});
    m_actor = makeActor("h.act");
    m_actor->setPos(ORV::Vector3(0.0f, 0.0f, 0.0f));
    anim().onResourcesReady();
    anim().update(kDt);
    hinge().onPostResourcesReady();
    hinge().onActivated();
    frame();
    return hinge();
  }

  ORV::AnimLightComponent& anim() {
    return *static_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
  }
  ORV::HingePlatformComponent& hinge() {
    return *static_cast<ORV::HingePlatformComponent*>(
        m_actor->findComponent(ORV::HingePlatformComponent::kClassId));
  }

  // The hinges run last, so they work on this frame's pose and what they write into it is still
  // there when a test reads the bones.
  void frame() {
    anim().update(kDt);
    static_cast<ORV::RenderSimpleAnimComponent*>(
        m_actor->findComponent(ORV::RenderSimpleAnimComponent::kClassId))
        ->update(kDt);
    hinge().update(kDt);
  }

  // Sends a landing, or a leaving when stuck is 0. The rider is made on first use and kept, so
  // that both events name the same actor.
  void stand(float weight, std::int32_t stuck = 1) {
    if (m_rider == nullptr) m_rider = makeActor("rider.act");
    ORV::EventStickOnPolyline stick;
    stick.m_polyline = hinge().findPolylineById(id("reach"))->getHandle().value();
    stick.m_actor = m_rider->getHandle();
    stick.m_edge = 0;
    stick.m_weight = weight;
    stick.m_stuck = stuck;
    m_actor->onEvent(&stick);
  }

  // Declared ahead of the actors so that it outlives them.
  ORV::PhysWorld m_physics;
  PlaybackWorld m_world;
  ORV::AnimLightComponent_Template m_animTemplate;
  ORV::RenderSimpleAnimComponent_Template m_renderTemplate;
  ORV::HingePlatformComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
  std::unique_ptr<ORV::Actor> m_rider;
};

TEST_F(HingePlatformTest, structureFollowsTheSkeletonAndASecondBuildStartsAfresh) {
  m_template.m_hinges.resize(4);
  m_template.m_hinges[2].m_bone = id("root");  // a second hinge on the root: children go to the first
  m_template.m_hinges[3].m_bone = id("tail");  // no such bone: ignored
  ORV::HingePlatformComponent& component = load();
  const auto& hinges = component.getHinges();
  EXPECT_EQ(hinges[0].m_boneIndex, 0u);
  EXPECT_EQ(hinges[1].m_boneIndex, 1u);
  EXPECT_EQ(hinges[1].m_parentHinge, 0u);
  EXPECT_EQ(hinges[0].m_parentHinge, kNone);
  // Both hinge 0 and hinge 2 sit on the root bone, yet the arm hinge is listed under the first
  // alone, so its load is not passed on twice.
  EXPECT_EQ(hinges[0].m_children, std::vector<std::uint32_t>{1u});
  EXPECT_TRUE(hinges[2].m_children.empty());
  EXPECT_EQ(hinges[3].m_boneIndex, kNone);
  // Hinge 1 comes before its parent 0, so a child's load is known when the parent is worked out.
  // Hinge 3 has no bone but still keeps its place.
  EXPECT_EQ(component.getOrder(), (std::vector<std::uint32_t>{1u, 0u, 2u, 3u}));
  ASSERT_EQ(component.getChains().size(), 3u);
  EXPECT_EQ(component.getChains()[0].m_leafHinge, 1u);
  ASSERT_EQ(component.getChains()[0].m_angles.size(), 2u);  // the arm's angle, then the root's
  ASSERT_NE(hinges[1].m_piece.m_phantom, nullptr);  // a hinge polyline from the bone's start to its end
  EXPECT_NEAR((hinges[1].m_piece.m_polyline->getPosAt(1) - ORV::Vector2(3.0f, 0.0f)).length(), 0.0f, 1e-3f);
  EXPECT_EQ(component.getLinks()[0].m_hingeB, 1u);
  EXPECT_EQ(component.getLinks()[0].m_piece.m_phantom, nullptr);  // links build no polyline by default

  // A build that added to the old lists would give 8 hinges in the order, 6 chains and 2 children
  // here.
  component.initFromAnimation();
  EXPECT_EQ(component.getOrder().size(), 4u);
  EXPECT_EQ(component.getChains().size(), 3u);
  EXPECT_EQ(component.getHinges()[0].m_children.size(), 1u);

  // a hit query on a hinge polyline never blocks
  ORV::PhysContactList contacts;
  contacts.m_contacts[0].m_ownerId = component.getHinges()[1].m_piece.m_polyline->getHandle().value();
  contacts.m_contacts[0].m_edgeIndex = 0;
  contacts.m_count = 1;
  ORV::EventQueryBlocksHits query;
  // Starts at 1 so that the 0 expected below proves the component answered.
  query.m_blocks = 1;
  query.m_hitData = &contacts;
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_blocks, 0u);
}

// The target is 0.05 per unit of weight: the arm alone gives 0.05, and with a rider of 4 it is (1
// + 4) x 0.05 = 0.25 on the same side.
TEST_F(HingePlatformTest, riderWeightTurnsTheParentTargetAndTheSpringBringsItBack) {
  m_template.m_hinges[1].m_weight = 1.0f;
  ORV::HingePlatformComponent& component = load();
  for (int i = 0; i < 10; ++i) frame();
  const float own = component.getHinges()[0].m_target;
  EXPECT_NEAR(std::fabs(own), 0.05f, 1e-6f);  // the arm's own weight, on the side gravity pulls it

  stand(4.0f);
  frame();
  const float target = component.getHinges()[0].m_target;
  EXPECT_NEAR(target, own * 5.0f, 1e-5f);
  for (int i = 0; i < 120; ++i) frame();
  const float loaded = component.getHinges()[0].m_angle;
  // The product is positive when both have the same sign, so the check holds whichever way the
  // hinge turns.
  EXPECT_GT(loaded * target, 0.0f);  // turned toward the target

  stand(4.0f, 0);  // the rider leaves: the spring pulls back to the arm's own load
  // Ten seconds of frames: the target drops at once, but the angle has to swing back and calm
  // down, hence its wider tolerance.
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_NEAR(component.getHinges()[0].m_target, own, 1e-5f);
  EXPECT_NEAR(component.getHinges()[0].m_angle, own, 0.02f);
  EXPECT_LT(std::fabs(component.getHinges()[0].m_angle), std::fabs(loaded));
}

TEST_F(HingePlatformTest, resistanceAndArcHoldTheTarget) {
  m_template.m_hinges[0].m_resistance = 20.0f;  // takes 1.0 off the torque sum
  m_template.m_hinges[0].m_minAngle = -0.2f;
  m_template.m_hinges[0].m_maxAngle = 0.2f;
  ORV::HingePlatformComponent& component = load();
  stand(10.0f);  // 0.5 - 1.0: nothing left
  frame();
  EXPECT_FLOAT_EQ(component.getHinges()[0].m_target, 0.0f);
  // The 10 is taken off before the 40 goes on, so the sum below is 40 x 0.05 = 2.0 and not a mix
  // of both loads.
  stand(10.0f, 0);
  stand(40.0f);  // 2.0 - 1.0 = 1.0, held inside the arc
  frame();
  EXPECT_NEAR(std::fabs(component.getHinges()[0].m_target), 0.2f, 1e-5f);
}

// The expected target runs linearly along the edge, 0.5 x (1 - 2 x ratio): 0.5 at the start, 0 in
// the middle and -0.5 at the end.
TEST_F(HingePlatformTest, hangingRiderTiltsHingeBByItsRatio) {
  ORV::HingePlatformComponent& component = load();
  if (m_rider == nullptr) m_rider = makeActor("rider.act");
  const struct {
    float ratio;
    float expected;
  } cases[] = {{0.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, -0.5f}};
  for (const auto& c : cases) {
    ORV::EventHanging hang;
    hang.m_actor = m_rider->getHandle();
    hang.m_polyline = component.findPolylineById(id("reach"))->getHandle().value();
    hang.m_edge = 0;
    hang.m_ratio = c.ratio;
    hang.m_weight = 1.0f;
    hang.m_hanging = 1;
    m_actor->onEvent(&hang);
    component.update(kDt);
    EXPECT_NEAR(component.getHinges()[1].m_target, c.expected, 1e-5f) << "ratio " << c.ratio;
    // Letting go before the next case leaves one hanger at a time, so the ratios do not add up.
    hang.m_hanging = 0;
    m_actor->onEvent(&hang);
  }
}

// The torque is put on the arm hinge alone, so any speed of the root hinge shows that it was
// handed up through the parent. It must be zero afterwards, or the next update would apply it
// again.
TEST_F(HingePlatformTest, childTorqueSpeedsUpEveryAncestor) {
  ORV::HingePlatformComponent& component = load();
  component.torques()[1] = 6.0f;
  component.update(kDt);
  EXPECT_GT(component.getHinges()[1].m_speed, 0.0f);
  EXPECT_GT(component.getHinges()[0].m_speed, 0.0f);
  EXPECT_FLOAT_EQ(component.getTorques()[1], 0.0f);  // consumed
}

TEST_F(HingePlatformTest, linkSpringNeverScalesBelowTheFloor) {
  m_template.m_links[0].m_boneA = id("arm");
  // The same shrink at both ends of the weight range, so the rider's exact weight does not decide
  // the result. Together with the negative minimum length it asks for far less than the floor
  // allows.
  m_template.m_links[0].m_shrinkAtLowWeight = 5.0f;
  m_template.m_links[0].m_shrinkAtHighWeight = 5.0f;
  m_template.m_links[0].m_minLength = -3.0f;
  m_template.m_links[0].m_stiffness = 50.0f;
  ORV::HingePlatformComponent& component = load();
  stand(5.0f);
  float lowest = 10.0f;
  for (int i = 0; i < 120; ++i) {
    frame();
    // The lowest value over the whole run is kept because a spring can dip and recover. Equality
    // with the floor then shows both that it was reached and that it was not passed.
    lowest = std::min(lowest, component.getHinges()[1].m_scale.x);
  }
  EXPECT_FLOAT_EQ(lowest, ORV::HingePlatformComponent::kMinLinkScale);
  const ORV::AnimBoneState* arm = anim().getBoneState(1);
  ASSERT_NE(arm, nullptr);
  EXPECT_NEAR(arm->m_localScale.x, ORV::HingePlatformComponent::kMinLinkScale,
              1e-5f);  // written into the pose
}

// The link's arc has no width and the ramp starts and ends at 0.1, so dividing by either width
// would be a division by zero.
TEST_F(HingePlatformTest, emptyArcsAndRampsStayFinite) {
  m_template.m_links[0].m_maxAngle = 0.0f;
  m_template.m_hinges[1].m_rampOn = 1;
  m_template.m_hinges[1].m_rampStart = 0.1f;
  m_template.m_hinges[1].m_rampEnd = 0.1f;
  m_template.m_hinges[1].m_rampFactor = 3.0f;
  ORV::HingePlatformComponent& component = load();
  ORV::EventStickOnPolyline stick;
  if (m_rider == nullptr) m_rider = makeActor("rider.act");
  stick.m_polyline = component.findPolylineById(id("reach"))->getHandle().value();
  stick.m_actor = m_rider->getHandle();
  stick.m_edge = 0;
  stick.m_weight = 2.0f;
  // The event is filled in by hand because stand() sets neither a speed nor a position.
  stick.m_speed = {1.0f, -5.0f};
  stick.m_actorPosition = {2.0f, 0.5f};
  stick.m_stuck = 1;
  m_actor->onEvent(&stick);
  // Past the ramp's end at 0.1, so the ramp is in play from the first frame.
  component.hinges()[1].m_angle = 0.3f;
  for (int i = 0; i < 30; ++i) frame();
  // A NaN stays in a sum once it gets there, so looking after the last frame also catches one from
  // an earlier frame.
  for (const ORV::HingeState& h : component.getHinges()) {
    EXPECT_TRUE(std::isfinite(h.m_angle));
    EXPECT_TRUE(std::isfinite(h.m_speed));
  }
  const ORV::AnimBoneState* arm = anim().getBoneState(1);
  EXPECT_TRUE(std::isfinite(arm->m_worldEnd.x) && std::isfinite(arm->m_worldEnd.y));
}

}  // namespace
