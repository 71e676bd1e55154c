// Bullets: a launched bullet flies straight at its speed whatever the gravity
// and dies when its life runs out; an unpause relaunches it; a hit kills it
// for good; a placed bullet comes back from a checkpoint with its whole
// off-screen time; what its activation touches (living actors, dead ones,
// the ground while a launcher holds it); a seeking bullet turns towards its
// target at most at its turn speed, the shorter way, aims at the target
// itself once close, and flies on when the target goes.

#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/ParticlePhysComponent.h"
#include "game/ai/projectiles/Tav_BulletAIComponent.h"
#include "game/ai/projectiles/Tav_SeekingBulletAIComponent.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventBulletLaunch.h"

namespace {

constexpr float kPi = 3.1415927f;

/// A behaviour that plays one endless idle, named name.
ORV::AIPlayActionsBehavior_Template* behavior(const char* name) {
  auto* t = new ORV::AIPlayActionsBehavior_Template();
  t->m_name = ORV::NameId::fromCString(name);
  t->m_actions = {EnemyTest::idleFor(1000.0f, name)};
  return t;
}

template <class T>
void fillBullet(T& t) {
  t.m_faction = EnemyTest::kEnemyFaction;
  t.m_health = 1;
  t.m_heldBehavior = behavior("held");
  t.m_flyBehavior = behavior("fly");
  t.m_impactBehavior = behavior("impact");
  t.m_killedBehavior = behavior("killed");
}

class BulletsTest : public EnemyTest::EnemyFixture {
 protected:
  BulletsTest() {
    fillBullet(m_bullet);
    fillBullet(m_seeking);
    // no turning upright: the bullet's angle is its own
    m_particle.m_turnSpeedAtMin = 0.0f;
    m_particle.m_turnSpeedAtMax = 0.0f;
    m_particle.m_radius = 0.2f;
    declare("bullet.act", {&m_bullet, &m_particle, &m_bulletLog});
    declare("seeking.act", {&m_seeking, &m_particle, &m_bulletLog});
  }

  ORV::Tav_BulletAIComponent& bullet(ORV::Actor& actor) {
    return component<ORV::Tav_BulletAIComponent>(actor);
  }
  ORV::NameId behaviorName(ORV::Actor& actor) {
    ORV::AIBehavior* current = bullet(actor).getCurrentBehavior();
    return current != nullptr ? current->getName() : ORV::NameId();
  }
  static void launch(ORV::Actor& actor, ORV::Vector2 direction,
                     ORV::ObjectHandle sender = ORV::ObjectHandle(0u)) {
    ORV::EventSetDirection set;
    set.setSender(sender);
    set.m_direction = direction;
    actor.onEvent(&set);
  }
  static float headingDeg(const ORV::Actor& actor) {
    const ORV::Vector2 v = actor.getPhysComponent()->getSpeed();
    return std::atan2(v.y, v.x) * 180.0f / kPi;
  }

  ORV::Tav_BulletAIComponent_Template m_bullet;
  ORV::Tav_SeekingBulletAIComponent_Template m_seeking;
  ORV::ParticlePhysComponent_Template m_particle;
  ComponentTest::EventLog_Template m_bulletLog;
};

TEST_F(BulletsTest, aLaunchedBulletFliesStraightAtItsSpeedUntilItsLifeRunsOut) {
  ORV::Actor* launcher = spawnHero({5.0f, 5.0f, 0.0f});
  ORV::Actor* shot = spawn("bullet.act", {0.0f, 5.0f, 0.0f}, "bullet");
  launch(*shot, {-1.0f, 0.0f}, launcher->getHandle());
  EXPECT_EQ(behaviorName(*shot), ORV::NameId::fromCString("fly"));
  EXPECT_TRUE(shot->isFlipped());
  EXPECT_NEAR(std::cos(shot->getAngle()), 1.0f, 1e-5f) << "flipped, it faces left at angle 0";
  EXPECT_EQ(bullet(*shot).getLauncher(), launcher->getHandle());
  frames(60);
  EXPECT_NEAR(shot->getPos().x, -2.0f, 0.05f) << "2 units a second";
  EXPECT_NEAR(shot->getPos().y, 5.0f, 1e-3f) << "gravity does not bend it";
  frames(4 * 60 - 5);
  EXPECT_EQ(behaviorName(*shot), ORV::NameId::fromCString("fly"));
  frames(10);
  EXPECT_EQ(behaviorName(*shot), ORV::NameId::fromCString("impact"));
  EXPECT_EQ(bullet(*shot).m_health, 0);
  EXPECT_TRUE(shot->getPhysComponent()->isDisabled());

  // an unpause relaunches it along its facing with a whole life
  ORV::Actor* paused = spawn("bullet.act", {0.0f, 8.0f, 0.0f}, "paused");
  launch(*paused, {1.0f, 0.0f});
  frames(60);
  ORV::EventPause pause;
  pause.m_pause = 1;
  paused->onEvent(&pause);
  EXPECT_NEAR(bullet(*paused).getLifeLeft(), 4.0f, 0.05f) << "a pause changes nothing";
  pause.m_pause = 0;
  paused->onEvent(&pause);
  EXPECT_FLOAT_EQ(bullet(*paused).getLifeLeft(), 5.0f);
  EXPECT_FLOAT_EQ(paused->getPhysComponent()->getSpeed().x, 2.0f);
}

TEST_F(BulletsTest, aHitKillsItForGoodAndCreditsTheHitter) {
  ORV::Actor* hero = spawnHero({5.0f, 5.0f, 0.0f});
  ORV::Actor* shot = spawn("bullet.act", {0.0f, 5.0f, 0.0f}, "bullet");
  launch(*shot, {1.0f, 0.0f});
  frame();
  ORV::PunchStim punch;
  punch.setSender(hero->getHandle());
  punch.m_level = 1;
  shot->onEvent(&punch);
  EXPECT_EQ(behaviorName(*shot), ORV::NameId::fromCString("killed"));
  EXPECT_EQ(log(*hero).count(ORV::EventHitSuccessful::kClassId), 1);
  // dead: its life running out, or another hit, changes nothing
  frames(6 * 60);
  shot->onEvent(&punch);
  EXPECT_EQ(behaviorName(*shot), ORV::NameId::fromCString("killed"));
  EXPECT_EQ(log(*hero).count(ORV::EventHitSuccessful::kClassId), 1);
}

TEST_F(BulletsTest, aPlacedBulletComesBackFromACheckpointWithItsWholeOffscreenTime) {
  m_bullet.m_dieOffscreen = 1;
  m_bullet.m_lifetime = 100.0f;
  ORV::Actor* shot = spawn("bullet.act", {0.0f, 5.0f, 0.0f}, "bullet");
  launch(*shot, {1.0f, 0.0f});
  frames(5 * 60);
  // no camera frames it: it has spent five of its eight seconds off screen
  EXPECT_NEAR(bullet(*shot).getOffscreenTimeLeft(), 3.0f, 0.05f);
  EXPECT_TRUE(shot->isRunning());
  shot->onCheckpointLoaded();
  EXPECT_FLOAT_EQ(bullet(*shot).getOffscreenTimeLeft(), ORV::Tav_BulletAIComponent::kOffscreenBudget);
  EXPECT_FALSE(bullet(*shot).wasOnScreen());
  launch(*shot, {1.0f, 0.0f});
  frames(7 * 60);
  EXPECT_TRUE(shot->isRunning()) << "seven seconds of the new eight";
  frames(60 + 2);
  EXPECT_FALSE(shot->isRunning()) << "placed by the scene: paused, not destroyed";
}

TEST_F(BulletsTest, whatItsActivationTouchesEndsIt) {
  struct Case {
    const char* name;
    bool held;
    bool nearEnemy;
    bool enemyDead;
    float collisionDelay;
    ORV::NameId expected;
  };
  const ORV::NameId held = ORV::NameId::fromCString("held");
  const ORV::NameId fly = ORV::NameId::fromCString("fly");
  const ORV::NameId impact = ORV::NameId::fromCString("impact");
  const Case cases[] = {
      {"on the ground, flying", false, false, false, 0.0f, impact},
      {"on the ground, held by a launcher", true, false, false, 0.0f, held},
      {"held, on a living enemy", true, true, false, 0.0f, impact},
      {"held, on a dead enemy", true, true, true, 0.0f, held},
      {"flying within its collision delay", false, true, false, 0.5f, fly},
  };
  float x = -15.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_bullet.m_collisionDelay = c.collisionDelay;
    if (c.nearEnemy) {
      spawnEnemy({x, 0.5f, 0.0f});
      m_component->m_health = c.enemyDead ? 0 : 100;
      // its phantom joins the world on activation and follows the enemy in its update
      m_enemy->onActivated();
      frame();
      refreshBodies();
    }
    ORV::Actor* shot = spawn("bullet.act", {x, c.nearEnemy ? 0.6f : 0.05f, 0.0f}, "bullet");
    if (c.held) {
      ORV::Tav_EventBulletLaunch ready;
      shot->onEvent(&ready);
    } else {
      launch(*shot, {1.0f, 0.0f});
    }
    bullet(*shot).onActivated();
    EXPECT_EQ(behaviorName(*shot), c.expected);
    x += 6.0f;
  }
}

TEST_F(BulletsTest, aSeekingBulletTurnsAtMostItsTurnSpeedTheShorterWay) {
  struct Case {
    const char* name;
    ORV::Vector2 target;
    float turnDeg;
  };
  // 10 degrees a second: a sixth of a degree a frame
  const float perFrame = 10.0f / 60.0f;
  const Case cases[] = {
      {"above: counter-clockwise", {10.0f, 15.0f}, perFrame},
      {"below: clockwise", {10.0f, -3.0f}, -perFrame},
      {"behind and a little above: counter-clockwise", {-10.0f, 7.0f}, perFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::Actor* target = spawnHero({c.target.x, c.target.y, 0.0f});
    ORV::Actor* shot = spawn("seeking.act", {0.0f, 5.0f, 0.0f}, "seeking");
    launch(*shot, {1.0f, 0.0f});
    ORV::EventSetTarget aim;
    aim.m_target = target->getHandle();
    shot->onEvent(&aim);
    frame();
    frame();
    EXPECT_NEAR(headingDeg(*shot), 2.0f * c.turnDeg, 1e-3f);
    EXPECT_FALSE(shot->isFlipped()) << "its flip stays as at launch";
    target->requestDestroy();
    m_scene->flushPending(false);
    // the target gone, it flies on as it was heading
    const float before = headingDeg(*shot);
    frames(10);
    EXPECT_NEAR(headingDeg(*shot), before, 1e-3f);
    shot->requestDestroy();
    m_scene->flushPending(false);
  }
}

TEST_F(BulletsTest, closeToItsTargetASeekingBulletAimsAtTheTargetItself) {
  m_seeking.m_closeDistance = 3.0f;
  ORV::Actor* target = spawnHero({2.0f, 5.0f, 0.0f});
  ORV::Actor* shot = spawn("seeking.act", {0.0f, 5.0f, 0.0f}, "seeking");
  launch(*shot, {1.0f, 0.0f});
  ORV::EventSetTarget aim;
  aim.m_target = target->getHandle();
  aim.m_offset = ORV::Vector2(0.0f, 1.5f);
  shot->onEvent(&aim);
  auto& seeking = component<ORV::Tav_SeekingBulletAIComponent>(*shot);
  EXPECT_FLOAT_EQ(seeking.getAimHeight(), 1.5f);
  frame();
  EXPECT_EQ(seeking.getAimHeight(), 0.0f);
  // and keeps doing so once it is far again
  target->setPos({20.0f, 5.0f, 0.0f});
  frames(5);
  EXPECT_EQ(seeking.getAimHeight(), 0.0f);
}

}  // namespace
