// Skeleton-driven soft platforms over frames: particles placed on bone starts
// and tips, links naming a bone with and without "*" addressing different
// particles, the bone chain carrying the first start point of a bone, a free
// tip sagging under gravity with the posed skeleton following it, springs
// following a stretched pose, and a teleport placing every particle on its
// bone with no speed left.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimMeshInstance.h"
#include "engine/animation/AnimPlaybackWorld.h"
#include "engine/animation/RenderSimpleAnimComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysConstraint.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/platforms/SoftPlatform.h"
#include "engine/physics/platforms/SoftPlatformComponent.h"

using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;

namespace {

constexpr float kDt = 1.0f / 60.0f;
using Point = ORV::SoftPlatformComponent_Template::SoftPlatformPointDesc;
using Link = ORV::SoftPlatformComponent_Template::SoftPlatformLinkDesc;

// The skeleton: root (length 1) carrying arm (length 2), both along x at rest.
class SoftPlatformComponentTest : public ActorTest::ActorFixture {
 protected:
  SoftPlatformComponentTest() {
    ORV::registerClass<ORV::AnimLightComponent>(m_components);
    ORV::registerClass<ORV::RenderSimpleAnimComponent>(m_components);
    ORV::registerClass<ORV::SoftPlatformComponent>(m_components);
    PlaybackWorld::setArmAngle(m_world.addTrack("a/idle.anm"), 0.0f);
    m_animTemplate.m_setPath = PlaybackWorld::path("a/");
    m_animTemplate.m_set.m_subAnims = {PlaybackWorld::subAnim("idle", "idle.anm", true)};
    m_animTemplate.m_set.onLoaded(m_animTemplate.getBasePath());
    // 0: root start (pinned), 1: arm tip (free), 2: arm start (pinned), 3: a second start point on
    // the arm, 4: a bone the skeleton lacks
    m_template.m_points = {point("root", 1), point("arm*", 0), point("arm", 1), point("arm", 0),
                           point("tail", 0)};
    m_template.m_links = {link("root", "arm"), link("arm", "arm*"), link("arm", "nowhere")};
    m_template.m_makePolyline = 1;
  }
  ~SoftPlatformComponentTest() override { m_actor.reset(); }

  static Point point(const char* name, std::int32_t fixed) {
    Point p;
    p.m_boneName = name;
    p.m_fixed = fixed;
    return p;
  }
  static Link link(const char* first, const char* second) {
    Link l;
    l.m_first = first;
    l.m_second = second;
    l.m_stiffness = 200.0f;
    l.m_damping = 5.0f;
    l.m_lengthLimited = 1;
    return l;
  }

  ORV::SoftPlatformComponent& load() {
    m_templates.add("soft.act", {&m_animTemplate, &m_renderTemplate, &m_template});
    m_actor = makeActor("soft.act");
    m_actor->setPos(ORV::Vector3(0.0f, 0.0f, 0.0f));
    anim().onResourcesReady();
    anim().update(kDt);
    soft().onPostResourcesReady();
    soft().onActivated();
    frame();
    EXPECT_TRUE(soft().isBuilt());
    return soft();
  }

  ORV::AnimLightComponent& anim() {
    return *static_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
  }
  ORV::SoftPlatformComponent& soft() {
    return *static_cast<ORV::SoftPlatformComponent*>(
        m_actor->findComponent(ORV::SoftPlatformComponent::kClassId));
  }
  ORV::PhysBody& particle(std::size_t i) { return *soft().getSoftPlatform()->getParticles()[i].m_body; }
  ORV::Vector2 bone(const char* name, bool end) {
    ORV::Vector2 out;
    EXPECT_TRUE(anim().getBonePosition(anim().getBoneIndex(id(name)), out, end));
    return out;
  }

  void frame() {
    anim().update(kDt);
    static_cast<ORV::RenderSimpleAnimComponent*>(
        m_actor->findComponent(ORV::RenderSimpleAnimComponent::kClassId))
        ->update(kDt);
    m_physics.step(kDt);
    soft().update(kDt);
  }

  ORV::PhysWorld m_physics;
  PlaybackWorld m_world;
  ORV::AnimLightComponent_Template m_animTemplate;
  ORV::RenderSimpleAnimComponent_Template m_renderTemplate;
  ORV::SoftPlatformComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
};

TEST_F(SoftPlatformComponentTest, particlesStartOnTheirBonesAndTheChainTakesTheFirstStartPoint) {
  ORV::SoftPlatformComponent& component = load();
  EXPECT_EQ(anim().m_externallyPosed, 1u);
  const ORV::SoftPlatform& body = *component.getSoftPlatform();
  ASSERT_EQ(body.getParticles().size(), 5u);
  // built from the animated pose: root (0,0)-(1,0), arm (1,0)-(3,0)
  const ORV::Vector2 expected[] = {{0.0f, 0.0f}, {3.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR((particle(i).getPos() - expected[i]).length(), 0.0f, 0.05f) << "particle " << i;
  // "arm" and "arm*" are two particles; the unknown name makes no constraint
  ASSERT_EQ(body.getLinks().size(), 3u);
  EXPECT_EQ(body.getLinks()[0].m_first, 0u);
  EXPECT_EQ(body.getLinks()[0].m_second, 2u);
  EXPECT_EQ(body.getLinks()[1].m_first, 2u);
  EXPECT_EQ(body.getLinks()[1].m_second, 1u);
  EXPECT_EQ(body.getLinks()[2].m_constraint, nullptr);
  EXPECT_EQ(component.getPointBones()[4].m_bone, ORV::SoftPlatformComponent::kNone);

  ASSERT_EQ(component.getBoneChain().size(), 2u);
  EXPECT_EQ(component.getBoneChain()[0].m_point, 0u);
  EXPECT_EQ(component.getBoneChain()[0].m_parent, ORV::SoftPlatformComponent::kNone);
  EXPECT_EQ(component.getBoneChain()[1].m_point, 2u);  // not the tip point 1, not the later point 3
  EXPECT_EQ(component.getBoneChain()[1].m_parent, 0u);
}

TEST_F(SoftPlatformComponentTest, theFreeTipSagsAndTheSkeletonBendsWithIt) {
  load();
  for (int i = 0; i < 120; ++i) frame();
  const ORV::Vector2 tip = particle(1).getPos();
  EXPECT_LT(tip.y, -0.5f);                                         // fallen under gravity
  EXPECT_NEAR((tip - particle(2).getPos()).length(), 2.0f, 0.1f);  // held by the spring
  EXPECT_NEAR((particle(2).getPos() - ORV::Vector2(1.0f, 0.0f)).length(), 0.0f, 1e-3f);  // pinned
  // the posed arm runs from its pinned start towards the particle
  EXPECT_NEAR((bone("arm", false) - ORV::Vector2(1.0f, 0.0f)).length(), 0.0f, 0.05f);
  EXPECT_NEAR((bone("arm", true) - tip).length(), 0.0f, 0.1f);
  // and stays there through the animation's own updates
  anim().update(kDt);
  EXPECT_NEAR((bone("arm", true) - tip).length(), 0.0f, 0.1f);
}

TEST_F(SoftPlatformComponentTest, springsBetweenPinnedPointsFollowAStretchedPoseInTheSameFrame) {
  load();
  const ORV::PhysConstraint* pinned = soft().getSoftPlatform()->getLinks()[0].m_constraint;
  const ORV::PhysConstraint* toTheTip = soft().getSoftPlatform()->getLinks()[1].m_constraint;
  ASSERT_NE(pinned, nullptr);
  ASSERT_NE(toTheTip, nullptr);
  EXPECT_NEAR(pinned->m_restLength, 1.0f, 0.05f);
  EXPECT_NEAR(toTheTip->m_restLength, 2.0f, 0.05f);
  // a pose that scales the root to twice its length puts the arm's pinned start 2 from the root's
  ORV::AnimPose& pose = anim().getInstance()->getPose();
  pose.m_current.m_bones[std::size_t(anim().getBoneIndex(id("root")))].m_localScale.x = 2.0f;
  ORV::blendAnimPose(pose);
  soft().update(kDt);
  EXPECT_NEAR(pinned->m_restLength, 2.0f, 0.05f);
}

TEST_F(SoftPlatformComponentTest, aHangingChainKeepsItsLengthsAsItsBonesFollowItsParticles) {
  // root pinned, then two free points on the arm's start and tip: each link has a free end, and the
  // re-posed arm measured after each step must not become the springs' rest
  m_template.m_points = {point("root", 1), point("arm", 0), point("arm*", 0)};
  m_template.m_links = {link("root", "arm"), link("arm", "arm*")};
  load();
  for (int i = 0; i < 600; ++i) frame();
  const auto& links = soft().getSoftPlatform()->getLinks();
  EXPECT_NEAR(links[0].m_constraint->m_restLength, 1.0f, 0.05f);
  EXPECT_NEAR(links[1].m_constraint->m_restLength, 2.0f, 0.05f);
  EXPECT_NEAR((particle(2).getPos() - particle(0).getPos()).length(), 3.0f, 0.3f) << "hanging, not creeping";
}

TEST_F(SoftPlatformComponentTest, aTeleportPutsEveryParticleOnItsBoneWithNoSpeed) {
  load();
  for (int i = 0; i < 60; ++i) frame();
  ORV::EventTeleport teleport;
  teleport.m_position = ORV::Vector3(20.0f, 10.0f, 0.0f);
  m_actor->onEvent(&teleport);
  frame();
  EXPECT_NEAR((particle(0).getPos() - ORV::Vector2(20.0f, 10.0f)).length(), 0.0f, 0.05f);
  EXPECT_NEAR((particle(2).getPos() - ORV::Vector2(21.0f, 10.0f)).length(), 0.0f, 0.05f);
  EXPECT_NEAR((particle(1).getPos() - particle(2).getPos()).length(), 2.0f, 0.1f);
  // one frame of gravity since the jump, not the speed of a 20 unit fall
  EXPECT_LT((particle(1).getPos() - particle(1).getPrevPos()).length(), 0.1f);
}

}  // namespace
