// The particle physics (free fall with drag, force fields and added forces,
// turning upright) and the character debugger's read-out and trail.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CharacterTestSupport.h"
#include "engine/actors/Actor.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/physics/CharacterDebuggerComponent.h"
#include "engine/physics/ParticlePhysComponent.h"

using ORV::Vector2;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class ParticlePhysTest : public PhysicsTest::WorldFixture {
 protected:
  ORV::ParticlePhysComponent& makeParticle(Vector2 pos, float angle = 0.0f) {
    m_actor = std::make_unique<ORV::Actor>();
    m_actor->setPos(ORV::Vector3(pos.x, pos.y, 2.0f));
    m_actor->setAngle(angle);
    m_particle = new ORV::ParticlePhysComponent();
    m_actor->addComponent(m_particle);
    m_particle->setActor(m_actor.get());
    m_particle->setTemplate(&m_template);
    m_particle->onOwnerLoaded(ORV::LoadMode::First);
    return *m_particle;
  }

  ORV::ParticlePhysComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
  ORV::ParticlePhysComponent* m_particle = nullptr;
};

}  // namespace

TEST_F(ParticlePhysTest, aFreeParticleGainsGravityEachUpdateAndMovesByItsNewSpeed) {
  ORV::ParticlePhysComponent& particle = makeParticle({0, 10});
  float speed = 0.0f;
  float y = 10.0f;
  for (int frame = 0; frame < 5; ++frame) {
    particle.update(kDt);
    speed += -40.0f * kDt;
    y += speed * kDt;
    EXPECT_FLOAT_EQ(particle.getSpeed().y, speed);
    EXPECT_FLOAT_EQ(m_actor->getPos().y, y);
  }
  EXPECT_EQ(particle.getGravityDirection(), Vector2(0, -1));
  // drag: the speed is multiplied by (1 - drag dt)
  m_template.m_drag = 6.0f;
  particle.setSpeed({10, 0});
  particle.update(kDt);
  EXPECT_FLOAT_EQ(particle.getSpeed().x, 10.0f * (1.0f - 6.0f * kDt));
}

TEST_F(ParticlePhysTest, aDisabledParticleKeepsItsPlaceAndItsForceUntilEnabled) {
  ORV::ParticlePhysComponent& particle = makeParticle({1, 2}, 0.3f);
  particle.setDisabled(true);
  particle.setForce({60, 40});
  particle.update(kDt);
  EXPECT_EQ(m_actor->getPos().x, 1.0f);
  EXPECT_EQ(m_actor->getPos().y, 2.0f);
  EXPECT_FLOAT_EQ(m_actor->getAngle(), 0.3f);
  EXPECT_EQ(particle.getForce(), Vector2(60, 40));
  // a sequence handing the actor back resumes its physics
  ORV::EventSequenceActorActivate handBack;
  handBack.m_activate = 0;
  particle.onEvent(&handBack);
  particle.setForce({60, 40});
  particle.update(kDt);
  // the kept force cancels gravity in y and pushes in x, then it is used up
  EXPECT_FLOAT_EQ(particle.getSpeed().x, 1.0f);
  EXPECT_FLOAT_EQ(particle.getSpeed().y, 0.0f);
  EXPECT_EQ(particle.getForce(), Vector2());
}

TEST_F(ParticlePhysTest, theParticleTurnsUprightAtASpeedThatGrowsWithItsSpeed) {
  ORV::ParticlePhysComponent& particle = makeParticle({0, 0}, 0.1f);
  particle.update(kDt);
  // 150 rad/s at rest: a gap of 0.1 closes in one update
  EXPECT_EQ(m_actor->getAngle(), 0.0f);
  struct Case {
    const char* name;
    float minSpeed, maxSpeed, atMin, atMax, speed, start, expected;
  };
  const Case cases[] = {
      {"slow turn at rest", 1, 10, 6, 12, 0, 1.0f, 1.0f - 6.0f * kDt},
      {"faster at the top speed", 1, 10, 6, 12, 20, 1.0f, 1.0f - 12.0f * kDt},
      {"halfway", 1, 11, 6, 12, 6, 1.0f, 1.0f - 9.0f * kDt},
      // an empty speed range turns at its lower end's speed instead of dividing by zero
      {"empty speed range", 5, 5, 6, 12, 5, 1.0f, 1.0f - 6.0f * kDt},
      // from near -pi the shorter way to 0 goes up
      {"from below", 1, 10, 60, 60, 0, -3.1f, -3.1f + 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_template.m_minSpeed = c.minSpeed;
    m_template.m_maxSpeed = c.maxSpeed;
    m_template.m_turnSpeedAtMin = c.atMin;
    m_template.m_turnSpeedAtMax = c.atMax;
    particle.setSpeed(Vector2(c.speed, 0));
    const float turned = particle.turnTowardUpright(c.start, kDt);
    EXPECT_NEAR(turned, c.expected, 1e-5f);
    EXPECT_GE(turned, -3.1415927f);
    EXPECT_LE(turned, 3.1415927f);
  }
}

class CharacterDebuggerTest : public CharacterTest::CharacterFixture {};

TEST_F(CharacterDebuggerTest, theTrailGrowsOnlyWhenTheActorMovesAndKeepsItsLength) {
  addPolyline({{-10, 0}, {10, 0}});
  makeActor({0, 0.8f});
  ORV::CharacterDebuggerComponent_Template debuggerTemplate;
  debuggerTemplate.m_trailLength = 4;
  auto* debugger = new ORV::CharacterDebuggerComponent();
  m_actor->addComponent(debugger);
  debugger->setActor(m_actor.get());
  debugger->setTemplate(&debuggerTemplate);
  for (int frame = 0; frame < 30; ++frame) {
    step();
    debugger->update(kDt);
    EXPECT_LE(debugger->m_trail.size(), 4u);
  }
  // standing still for many frames: the newest sample is the resting place, stuck
  ASSERT_TRUE(m_physics->isStuck());
  EXPECT_EQ(debugger->m_trail.front().m_stuck, 1u);
  EXPECT_FLOAT_EQ(debugger->m_trail.front().m_position.y, 0.5f);
  EXPECT_NEAR(debugger->m_trail.front().m_up.y, 1.0f, 1e-6f);
  EXPECT_EQ(debugger->m_edgeIndex, 0);
  EXPECT_EQ(debugger->m_edgeDirection, Vector2(1, 0));
  EXPECT_FLOAT_EQ(debugger->m_radius, 0.5f);
  EXPECT_EQ(debugger->m_gravityDirection, Vector2(0, -1));
  const std::size_t kept = debugger->m_trail.size();
  debugger->update(kDt);
  EXPECT_EQ(debugger->m_trail.size(), kept);
}
