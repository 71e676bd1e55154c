// Root motion of AI actions: an animation whose root walks a known step each
// frame moves the actor by that step, turned with the actor and scaled by the
// template, directly or through the sticky character physics, which may land
// it on a polyline once the landing delay is over.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "OneActionAI.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/ai/AIPlayAnimAction.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimPlaybackWorld.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace {

using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;
using ORV::Vector2;

constexpr float kDt = 1.0f / 60.0f;

class AIRootMotionTest : public ActorTest::ActorFixture {
 protected:
  AIRootMotionTest() {
    ORV::registerClass<ORV::AnimLightComponent>(m_components);
    // the root steps (0.1, -0.05) every frame
    ORV::AnimTrack& walk = m_world.addTrack("a/walk.anm");
    PlaybackWorld::setArmAngle(walk, 0.0f);
    for (int i = 0; i < 60; ++i) walk.m_rootPositions.push_back({0.1f * float(i), -0.05f * float(i)});
    m_anim.m_setPath = PlaybackWorld::path("a/");
    m_anim.m_set.m_subAnims = {PlaybackWorld::subAnim("walk", "walk.anm", true)};
    m_anim.m_set.onLoaded(m_anim.getBasePath());
    m_action.m_animation = id("walk");
    m_action.m_rootMotion = 1;
    m_action.m_rootMotionScale = {2.0f, 1.0f};
    m_ai.m_behavior.m_action = &m_action;
    m_stick.m_radius = 0.5f;
  }
  ~AIRootMotionTest() override {
    m_actor.reset();
    m_polylines.clear();
  }

  /// The actor at pos running the root-motion action, with or without the sticky physics.
  AITest::OneActionAI& start(Vector2 pos, bool withPhysics, float angle = 0.0f, bool flipped = false) {
    std::vector<const ORV::TemplateActorComponent*> components{&m_anim, &m_ai};
    if (withPhysics) components.push_back(&m_stick);
    m_templates.add(withPhysics ? "walker_phys.act" : "walker.act", components);
    m_actor = makeActor(withPhysics ? "walker_phys.act" : "walker.act");
    m_actor->setPos(ORV::Vector3(pos.x, pos.y, 0.0f));
    m_actor->setAngle(angle);
    m_actor->setFlipped(flipped);
    anim().onResourcesReady();
    auto& ai = ai_();
    ai.switchBehavior(ai.m_behavior);
    return ai;
  }
  ORV::AnimLightComponent& anim() {
    return *static_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
  }
  AITest::OneActionAI& ai_() {
    return *dynamic_cast<AITest::OneActionAI*>(m_actor->findComponent(ORV::AIComponent::kClassId));
  }
  ORV::StickToPolylinePhysComponent& stick() {
    return *static_cast<ORV::StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  }
  /// One engine frame: the animation advances, the AI moves the actor, then the physics (when any) updates.
  void frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      animateAndThink();
      if (auto* physics = m_actor->getStickToPolylinePhysComponent()) physics->update(kDt);
    }
  }
  void animateAndThink() {
    m_world.m_manager.endFrame();
    anim().update(kDt);
    ai_().update(kDt);
  }
  Vector2 pos() const { return {m_actor->getPos().x, m_actor->getPos().y}; }
  int done() { return ai_().m_behavior->m_done; }
  void addGround() {
    m_polylines.push_back(std::make_unique<ORV::PolyLine>());
    ORV::PolyLine& ground = *m_polylines.back();
    PhysicsTest::setPoints(ground, {{-20.0f, 0.0f}, {20.0f, 0.0f}});
    ground.createBody(false);
    ground.activateCollision();
  }

  PlaybackWorld m_world;
  std::unique_ptr<ORV::PhysWorld> m_physics = std::make_unique<ORV::PhysWorld>();
  ORV::AnimLightComponent_Template m_anim;
  ORV::AIPlayAnimAction_Template m_action;
  AITest::OneActionAI_Template m_ai;
  ORV::StickToPolylinePhysComponent_Template m_stick;
  std::vector<std::unique_ptr<ORV::PolyLine>> m_polylines;
  std::unique_ptr<ORV::Actor> m_actor;
};

TEST_F(AIRootMotionTest, theAnimationsRootStepDrivesTheActorTurnedAndScaled) {
  const struct {
    float angle;
    bool flipped;
    Vector2 step;  // per frame, after the template scale (2, 1)
  } cases[] = {
      {0.0f, false, {0.2f, -0.05f}},
      {0.0f, true, {-0.2f, -0.05f}},
      // (0.1, -0.05) turned a quarter: (0.05, 0.1)
      {std::numbers::pi_v<float> / 2.0f, false, {0.1f, 0.1f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle + (c.flipped ? 10.0f : 0.0f));
    start({1.0f, 2.0f}, false, c.angle, c.flipped);
    frame(5);
    EXPECT_NEAR(pos().x, 1.0f + 5.0f * c.step.x, 1e-4f);
    EXPECT_NEAR(pos().y, 2.0f + 5.0f * c.step.y, 1e-4f);
    EXPECT_EQ(done(), 0);
  }

  // without root motion the actor stays where it is
  m_action.m_rootMotion = 0;
  start({1.0f, 2.0f}, false);
  frame(5);
  EXPECT_EQ(pos().x, 1.0f);
  EXPECT_EQ(pos().y, 2.0f);
}

TEST_F(AIRootMotionTest, withTheStickyPhysicsTheMoveIsSweptAndCarriesItsSpeed) {
  start({0.0f, 5.0f}, true);
  ASSERT_TRUE(stick().isDisabled());
  frame(4);
  EXPECT_NEAR(pos().x, 0.8f, 1e-4f);
  EXPECT_NEAR(pos().y, 4.8f, 1e-4f);
  EXPECT_NEAR(stick().getSpeed().x, 0.2f / kDt, 1e-2f);
  EXPECT_NEAR(stick().getSpeed().y, -0.05f / kDt, 1e-2f);
  EXPECT_TRUE(stick().isDisabled());
  EXPECT_EQ(done(), 0);
}

TEST_F(AIRootMotionTest, landingWaitsForTheDelayThenEndsTheActionOrHoldsTheActorOnTheGround) {
  addGround();
  // a contact in the first 0.03 s is ignored: the circle sinks into the ground freely
  m_action.m_landingDelay = 0.03f;
  start({0.0f, 0.52f}, true);
  frame();
  EXPECT_NEAR(pos().y, 0.47f, 1e-4f);
  EXPECT_EQ(done(), 0);
  frame();
  EXPECT_NEAR(pos().y, 0.42f, 1e-4f);
  EXPECT_EQ(done(), 0);
  // the delay is over: the physics sticks to the ground, the action ends and the actor
  // still takes the frame's free position (the physics places it on its edge afterwards)
  animateAndThink();
  EXPECT_EQ(done(), 1);
  EXPECT_TRUE(stick().isStuck());
  EXPECT_NEAR(pos().y, 0.37f, 1e-4f);

  // without finish on landing the actor is put one radius off the contact and goes on
  m_action.m_finishOnLanding = 0;
  m_action.m_landingDelay = 0.0f;
  start({0.0f, 0.62f}, true);
  frame(2);  // 0.57, 0.52: still above the ground
  EXPECT_NEAR(pos().y, 0.52f, 1e-4f);
  frame();  // 0.52 -> 0.47 touches at 0.4 of the way, at x = 0.4 + 0.2 x 0.4
  EXPECT_NEAR(pos().y, 0.5f, 1e-3f);
  EXPECT_NEAR(pos().x, 0.48f, 1e-3f);
  EXPECT_EQ(done(), 0);
  EXPECT_TRUE(stick().isDisabled());
}

}  // namespace
