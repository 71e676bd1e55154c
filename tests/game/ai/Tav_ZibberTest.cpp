// The Zibber: a harmless crush shrinks it and keeps it from attacking for a
// quarter of a second; its bounce off a ground follows the ground's upward
// normal within its largest angle; its contact punch is never aimed within
// 18 degrees of straight up; a steering horizon not above one engine step is
// raised when the template is read, with a line naming the file.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "EnemyFixture.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysWorld.h"
#include "game/ai/enemies/Tav_AIZibberBehaviors.h"
#include "game/ai/enemies/Tav_ZibberAIComponent.h"
#include "support/LogCapture.h"

namespace {

constexpr float kPi = 3.1415927f;
using Roaming = ORV::Tav_AIZibberRoamingBehavior;

class ZibberTest : public EnemyTest::EnemyFixture {
 protected:
  // m_roaming keeps a pointer to the behaviour template that the component template refers to, so
  // a test can tune it, and does so before it spawns a Zibber.
  ZibberTest() {
    m_zibber.m_faction = EnemyTest::kEnemyFaction;
    m_roaming = new ORV::Tav_AIZibberRoamingBehavior_Template();
    m_zibber.m_behavior = m_roaming;
    m_zibber.m_deathBehavior = new ORV::Tav_AIDeathBehavior_Template();
    m_zibberPhys.m_radius = 0.4f;
    m_zibberPhantom.m_shape = new ORV::PhysShapeCircle(0.4f);
    declare("zibber.act", {&m_zibber, &m_zibberPhys, &m_zibberPhantom, &m_zibberLog});
  }
  // Sets m_zibberAI, which roaming() follows without a check, so a Zibber must be spawned before
  // that is called. Spawning another one makes the helpers refer to the newer.
  ORV::Actor* spawnZibber(ORV::Vector3 pos) {
    ORV::Actor* actor = spawn("zibber.act", pos, "zibber");
    m_zibberAI = &component<ORV::Tav_ZibberAIComponent>(*actor);
    return actor;
  }
  Roaming& roaming() const { return *dynamic_cast<Roaming*>(m_zibberAI->getFixedBehavior()); }
  /// The hero at pos, his shape a circle of radius 0.5 there; his punches counted.
  ORV::Actor* spawnTouchableHero(ORV::Vector3 pos) {
    ORV::Actor* hero = spawnHero(pos);
    // The shape query is answered with the hero's position at the time of asking, so moving him
    // with setPos moves what can be touched as well.
    log(*hero).m_onEvent = [this, hero](ORV::Event& event) {
      if (auto* shape = dynamic_cast<ORV::EventQueryPhysShape*>(&event)) {
        shape->m_shape = &m_heroShape;
        shape->m_position = ORV::Vector2(hero->getPos().x, hero->getPos().y);
      }
    };
    return hero;
  }
  static void crush(ORV::Actor& actor, bool hurt) {
    ORV::EventCrushed crushed;
    // The first word tells a hurting crush, 1, from a harmless one, 0.
    crushed.m_words[0] = hurt ? 1u : 0u;
    actor.onEvent(&crushed);
  }

  ORV::Tav_ZibberAIComponent_Template m_zibber;
  ORV::Tav_AIZibberRoamingBehavior_Template* m_roaming = nullptr;
  ORV::StickToPolylinePhysComponent_Template m_zibberPhys;
  ORV::PhantomComponent_Template m_zibberPhantom;
  ComponentTest::EventLog_Template m_zibberLog;
  ORV::PhysShapeCircle m_heroShape{0.5f};
  ORV::Tav_ZibberAIComponent* m_zibberAI = nullptr;
};

TEST_F(ZibberTest, aHarmlessCrushShrinksItAndKeepsItFromAttackingForAQuarterSecond) {
  ORV::Actor* zibber = spawnZibber({0.0f, 4.0f, 0.0f});
  frames(3);
  ASSERT_EQ(roaming().getState(), Roaming::Bouncing);
  crush(*zibber, false);
  // The state is checked one frame after the event, once the behaviour has had an update in which
  // to react to it.
  frame();
  EXPECT_EQ(roaming().getState(), Roaming::Crushed);
  EXPECT_EQ(roaming().getCurrentAnim(), ORV::NameId::fromCString("TINYCRUSH"));
  EXPECT_FALSE(m_zibberAI->canAttack());
  // the hero right on it: no touch, no bristle, while the crush is fresh
  ORV::Actor* hero = spawnTouchableHero(zibber->getPos());
  EXPECT_FALSE(roaming().touchesHero(nullptr));
  // With the frame above this makes 13 frames, about 0.22 s and still inside the quarter second.
  // Four more make 17, about 0.28 s, which is past it.
  frames(12);
  EXPECT_FALSE(m_zibberAI->canAttack());
  // The Zibber may have moved during those frames, so the hero is put back on it. Otherwise a
  // missing touch could be due to distance and not to the crush.
  hero->setPos(zibber->getPos());
  EXPECT_FALSE(roaming().touchesHero(nullptr));
  frames(4);
  EXPECT_TRUE(m_zibberAI->canAttack()) << "a quarter of a second on";
  hero->setPos(zibber->getPos());
  EXPECT_TRUE(roaming().touchesHero(nullptr));
}

TEST_F(ZibberTest, itsBounceFollowsTheGroundsUpwardNormalWithinItsLargestAngle) {
  // The limits are set before the spawn: a lean under 5 degrees counts as flat, and one over 30 is
  // cut to 30.
  m_roaming->m_maxBounceAngle = 30.0f * kPi / 180.0f;
  m_roaming->m_bounceDeadZone = 5.0f * kPi / 180.0f;
  spawnZibber({0.0f, 4.0f, 0.0f});
  const float force = roaming().getJumpSpeed();
  ASSERT_GT(force, 0.0f);
  struct Case {
    const char* name;
    ORV::Vector2 edge;
    float angleDeg;
  };
  // Both components of a unit vector at 45 degrees.
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {"flat: straight up", {1.0f, 0.0f}, 0.0f},
      {"a 3 degree slope: inside the dead zone", {std::cos(0.0524f), std::sin(0.0524f)}, 0.0f},
      {"rising 45 degrees: clamped to 30, leaning back", {s, s}, -30.0f},
      {"falling 45 degrees: clamped to 30, leaning on", {s, -s}, 30.0f},
      {"a flat edge run leftwards", {-1.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // no target in range: nothing added to the side
    const ORV::Vector2 v = roaming().bounceVelocity(c.edge);
    // The angle is measured from straight up, positive to the right, hence sine for x and cosine
    // for y. An edge rising at 45 degrees has its upward normal at -45, cut to -30, which gives
    // -0.5 and 0.866 times the force. The leftward edge shows that the direction an edge runs in
    // must not turn the bounce downwards.
    const float a = c.angleDeg * kPi / 180.0f;
    EXPECT_NEAR(v.x, force * std::sin(a), 1e-2f);
    EXPECT_NEAR(v.y, force * std::cos(a), 1e-2f);
  }
}

TEST_F(ZibberTest, itsContactPunchIsNeverAimedWithin18DegreesOfStraightUp) {
  struct Case {
    const char* name;
    ORV::Vector2 toTarget;
    float angleDeg;
  };
  const Case cases[] = {
      {"straight up", {0.0f, 1.0f}, 108.0f},
      {"up, a little right", {0.1f, 1.0f}, 72.0f},
      {"up, a little left", {-0.1f, 1.0f}, 108.0f},
      {"right", {1.0f, 0.0f}, 0.0f},
      {"steeply up-right, outside the band", {1.0f, 2.9f}, std::atan2(2.9f, 1.0f) * 180.0f / kPi},
      {"down", {0.0f, -1.0f}, -90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Angles run from the +x axis, so the forbidden band is 72 to 108 degrees. A target at (0.1,
    // 1) lies at 84.3 and is moved to 72, (-0.1, 1) lies at 95.7 and is moved to 108, and exactly
    // 90 goes to the left edge. (1, 2.9) lies at about 71, outside the band, and is kept.
    EXPECT_NEAR(Roaming::attackAngleRad(c.toTarget) * 180.0f / kPi, c.angleDeg, 1e-3f);
  }
}

TEST_F(ZibberTest, aSteeringHorizonNotAboveOneStepIsRaisedWithALineNamingTheFile) {
  ORV::Tav_AIZibberRoamingBehavior_Template written;
  // Exactly one step is the boundary case, since a horizon has to be above it; zero is the extreme
  // one. Both must come back as two steps.
  written.m_chargeSteerTime = ORV::kEngineStep;
  written.m_attackSteerTime = 0.0f;
  ORV::MemoryArchive out;
  {
    ORV::CSerializerObjectBinary s(&out, false);
    written.serializeFields(s, ORV::SerializeFlags::kData);
  }
  const std::vector<std::uint8_t> bytes(out.getData(), out.getData() + out.getSize());
  // Capturing starts before the read, because the lines are written while the fields are being
  // read.
  TestSupport::LogCapture logs;
  ORV::Tav_AIZibberRoamingBehavior_Template read;
  // The name given to the archive is what the log lines must begin with.
  ORV::MemoryArchive in(bytes.data(), bytes.size(), "enemies/zibber.act.ckd");
  ORV::CSerializerObjectBinary serializer(&in, false);
  read.serializeFields(serializer, ORV::SerializeFlags::kData);
  EXPECT_FALSE(serializer.hasFailed()) << serializer.getError();
  EXPECT_FLOAT_EQ(read.m_chargeSteerTime, 2.0f * ORV::kEngineStep);
  EXPECT_FLOAT_EQ(read.m_attackSteerTime, 2.0f * ORV::kEngineStep);
  EXPECT_EQ(logs.count("enemies/zibber.act.ckd: chargeSteerTime"), 1) << logs.all();
  EXPECT_EQ(logs.count("enemies/zibber.act.ckd: attackSteerTime"), 1) << logs.all();
  // This field follows the raised ones in the stream, so a correct value shows that raising them
  // did not shift the reading position.
  EXPECT_FLOAT_EQ(read.m_fallSpeed, 0.5f) << "the fields after it read as written";

  // steered with the raised horizon, the charge pulls towards its target with a finite force
  m_roaming->m_chargeSteerTime = read.m_chargeSteerTime;
  ORV::Actor* zibber = spawnZibber({0.0f, 4.0f, 0.0f});
  frames(2);
  ORV::PhysComponent* physics = zibber->getPhysComponent();
  // Clears whatever force the two frames left, so the checks below measure the steering alone.
  physics->setForce({});
  roaming().steerTowards({3.0f, 4.0f}, read.m_chargeSteerTime, 500.0f, false);
  EXPECT_TRUE(std::isfinite(physics->getForce().x));
  EXPECT_GT(physics->getForce().x, 0.0f);
  // 500 is the limit passed to steerTowards; the small margin allows for rounding in the length.
  EXPECT_LE(physics->getForce().length(), 500.0f + 1e-3f);
}

}  // namespace
