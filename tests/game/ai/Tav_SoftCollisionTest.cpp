// Soft collision: the push an actor gives the overlapping actors of its layer
// (by its facing, the overlap, the receiver's ground and speed), who is asked
// and who is left alone, and the radius it answers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "EnemyFixture.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "game/ai/core/Tav_SoftCollision.h"
#include "game/events/Tav_EventAddSoftCollForce.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "support/LogCapture.h"

namespace {

/// A component that only carries a soft collision, for its actor to push others.
class SoftPusher final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(SoftPusher, "TestSoftPusher", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(SoftPusher)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(ORV::LoadMode) override { m_soft.init(s_template, this); }
  void onEvent(ORV::Event* event) override { m_soft.onEvent(event); }

  static inline const ORV::Tav_SoftCollision_Template* s_template = nullptr;
  ORV::Tav_SoftCollision m_soft;
};

class SoftPusher_Template final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(SoftPusher_Template, "TestSoftPusher_Template", ORV::TemplateActorComponent)
  ORV_DECLARE_CREATABLE(SoftPusher_Template)

 public:
  ORV::ActorComponent* createComponent() const override { return new SoftPusher(); }
  ORV::ClassId getComponentClassId() const override { return SoftPusher::kClassId; }
};

class SoftCollisionTest : public EnemyTest::EnemyFixture {
 protected:
  SoftCollisionTest() {
    SoftPusher::s_template = &m_soft;
    declare("pusher.act", {&m_pusherTemplate});
    m_receiverAI.m_aiRadius = 0.5f;
    m_receiverAI.m_faction = EnemyTest::kEnemyFaction;
    declare("receiver.act", {&m_receiverAI, &m_stick, &m_receiverLog});
    m_pusher = spawn("pusher.act", {0.0f, 5.0f, 0.0f}, "pusher");
  }
  ~SoftCollisionTest() override { SoftPusher::s_template = nullptr; }

  ORV::Tav_SoftCollision& soft() { return component<SoftPusher>(*m_pusher).m_soft; }
  /// A receiver at offset from the pusher, active, so that the AI manager lists it.
  ORV::Actor* receiver(ORV::Vector2 offset) {
    ORV::Actor* actor = spawn("receiver.act", {offset.x, 5.0f + offset.y, 0.0f}, "receiver");
    actor->onActivated();
    return actor;
  }
  /// The pushes and radius queries the receiver got.
  static int count(ORV::Actor& actor, ORV::ClassId id) { return log(actor).count(id); }

  ORV::Tav_SoftCollision_Template m_soft;
  SoftPusher_Template m_pusherTemplate;
  ORV::Tav_AIComponent_Template m_receiverAI;
  ComponentTest::EventLog_Template m_receiverLog;
  ORV::Actor* m_pusher = nullptr;
};

TEST_F(SoftCollisionTest, thePushFollowsTheFacingTheOverlapAndTheReceiversSpeed) {
  // own radius 1, receivers' 0.5: they are pushed within 1.5, full strength 100
  const float near = 100.0f * (1.0f - 1.0f / 2.25f);
  struct Case {
    const char* name;
    float angleDeg;
    ORV::Vector2 offset;
    ORV::Vector2 speed;
    bool pushed;
    ORV::Vector2 force;
  };
  const Case cases[] = {
      {"upright, beside it", 0.0f, {1.0f, 0.0f}, {}, true, {near, 0.0f}},
      {"upright, above it", 0.0f, {0.0f, 1.0f}, {}, true, {0.0f, near}},
      {"upright, exactly on it: a zero push", 0.0f, {0.0f, 0.0f}, {}, true, {0.0f, 0.0f}},
      {"on its side, angle positive: towards -x", 90.0f, {1.0f, 0.0f}, {}, true, {-near, 0.0f}},
      {"on its side, angle negative: towards +x", -70.0f, {-1.0f, 0.0f}, {}, true, {near, 0.0f}},
      {"at the two radii: a zero push", 0.0f, {1.5f, 0.0f}, {}, true, {0.0f, 0.0f}},
      {"beyond the two radii", 0.0f, {1.6f, 0.0f}, {}, false, {}},
      {"moving along the push at half the speed scale",
       0.0f,
       {1.0f, 0.0f},
       {2.5f, 0.0f},
       true,
       {0.9f * near, 0.0f}},
      {"moving along the push slowly", 0.0f, {1.0f, 0.0f}, {0.25f, 0.0f}, true, {0.95f * near, 0.0f}},
      {"moving against the push", 0.0f, {1.0f, 0.0f}, {-3.0f, 0.0f}, true, {near, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pusher->setAngle(c.angleDeg * 3.1415927f / 180.0f);
    ORV::Actor* other = receiver(c.offset);
    other->getPhysComponent()->setSpeed(c.speed);
    ORV::Vector2 force{-1.0f, -1.0f};
    EXPECT_EQ(soft().computePushForce(soft().getFacing(), *other, 1.0f, force), c.pushed);
    if (c.pushed) {
      EXPECT_NEAR(force.x, c.force.x, 1e-3f);
      EXPECT_NEAR(force.y, c.force.y, 1e-3f);
    }
    other->requestDestroy();
    m_scene->flushPending(false);
  }
}

TEST_F(SoftCollisionTest, itPushesOnlyTheNeighboursItReachesAndAnswersItsRadius) {
  ORV::Actor* close = receiver({0.5f, 0.0f});
  ORV::Actor* between = receiver({-1.8f, 0.0f});
  ORV::Actor* far = receiver({2.5f, 0.0f});
  soft().update();
  EXPECT_EQ(count(*close, ORV::Tav_EventAddSoftCollForce::kClassId), 1);
  // between the two radii (1.5) and twice its own (2): asked, not pushed
  EXPECT_EQ(count(*between, ORV::Tav_EventQueryAIData::kClassId), 1);
  EXPECT_EQ(count(*between, ORV::Tav_EventAddSoftCollForce::kClassId), 0);
  // beyond twice its own radius: not even asked
  EXPECT_EQ(count(*far, ORV::Tav_EventQueryAIData::kClassId), 0);

  ORV::Tav_EventQueryAIData query;
  m_pusher->setScale({1.0f, 2.0f});
  m_pusher->onEvent(&query);
  EXPECT_FLOAT_EQ(query.m_radius, 2.0f);

  struct Case {
    const char* name;
    float angleDeg;
    float scaleY;
    bool disabled;
  };
  const Case quiet[] = {
      {"upside down", 180.0f, 1.0f, false},
      {"within 65 degrees of upside down", 120.0f, 1.0f, false},
      {"scale y 0", 0.0f, 0.0f, false},
      {"disabled", 0.0f, 1.0f, true},
  };
  for (const Case& c : quiet) {
    SCOPED_TRACE(c.name);
    m_pusher->setAngle(c.angleDeg * 3.1415927f / 180.0f);
    m_pusher->setScale({1.0f, c.scaleY});
    soft().setDisabled(c.disabled);
    const int before = count(*close, ORV::Tav_EventAddSoftCollForce::kClassId);
    soft().update();
    EXPECT_EQ(count(*close, ORV::Tav_EventAddSoftCollForce::kClassId), before);
  }
  // a disabled pusher is seen without a radius, so others do not push it either
  ORV::Tav_EventQueryAIData disabledQuery;
  m_pusher->onEvent(&disabledQuery);
  EXPECT_EQ(disabledQuery.m_radius, 0.0f);
}

}  // namespace

// A data file's speed scale of 0 or less (or not a number) would make the push on a receiver at rest NaN:
// the read replaces it by the default and says so in a line naming the file.
TEST_F(SoftCollisionTest, aSpeedScaleNotAboveZeroIsReplacedAsItIsRead) {
  for (const float bad : {0.0f, -1.0f, std::nanf("")}) {
    SCOPED_TRACE(bad);
    std::vector<std::uint8_t> bytes;
    {
      ORV::Tav_SoftCollision_Template written;
      written.m_speedScale = bad;
      ORV::MemoryArchive archive;
      ORV::CSerializerObjectBinary s(&archive, false);
      written.serializeFields(s);
      bytes.assign(archive.getData(), archive.getData() + archive.getSize());
    }
    TestSupport::LogCapture logs;
    ORV::MemoryArchive archive(bytes.data(), bytes.size(), "actors/bush.act.ckd");
    ORV::CSerializerObjectBinary s(&archive, false);
    m_soft.serializeFields(s);
    EXPECT_EQ(m_soft.m_speedScale, ORV::Tav_SoftCollision_Template::kDefaultSpeedScale);
    EXPECT_EQ(logs.count("actors/bush.act.ckd: speedScale"), 1) << logs.all();

    ORV::Actor* other = receiver({1.0f, 0.0f});
    ORV::Vector2 force;
    ASSERT_TRUE(soft().computePushForce(soft().getFacing(), *other, 1.0f, force));
    EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.y));
    EXPECT_GT(force.x, 0.0f);
    other->requestDestroy();
    m_scene->flushPending(false);
  }
}
