// The game AI component on its own: the ground it stands on hits it (a punch
// from a dangerous material, a bounce from a bouncy harmless one, nothing for
// an immune AI), its radius answer, checkpoint reloads that revive, keep or
// pause it, and the reward event a template names (a class that is no reward
// is dropped with a line naming the file).

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/events/BounceStim.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "support/LogCapture.h"

namespace {

using EnemyTest::EnemyFixture;

// Drives a bare AI actor assembled from in-memory templates, and separately reads back a template
// stream written by hand. The spawn helper hooks the actor's event log so that punch and bounce
// stims are copied into a shared list, which the ground test clears once the actor has landed and
// then counts over two frames. The templates belong to the fixture and are changed in place:
// before a spawn for the ground cases, and between reloads on a live actor for the checkpoint
// cases.
class AIComponentTest : public EnemyFixture {
 protected:
  AIComponentTest() {
    // The ground's punch is expected to carry this faction when the material is dangerous but not
    // bouncy, and 30 is the health a revive must restore.
    m_base.m_faction = EnemyTest::kEnemyFaction;
    m_base.m_health = 30;
    declare("base.act", {&m_base, &m_stick, &m_baseLog});
  }
  ORV::Actor* spawnBase(ORV::Vector3 pos = {0.0f, 0.5f, 0.0f}) {
    ORV::Actor* actor = spawn("base.act", pos, "base");
    m_stims.clear();
    // earlier actors still stand on the same ground: only the newest one records
    if (m_newest != nullptr) log(*m_newest).m_onEvent = nullptr;
    m_newest = actor;
    // The hook goes in after the spawn, so events sent during the spawn itself are not recorded.
    // Values are copied out because the event is only borrowed for the call.
    log(*actor).m_onEvent = [this](ORV::Event& event) {
      if (auto* punch = dynamic_cast<ORV::PunchStim*>(&event))
        m_stims.push_back(
            {punch->getClassId(), punch->m_level, punch->m_hitType, punch->m_faction, punch->m_direction});
      // A bounce has no punch level, so its bounce type is stored in the level field, and hit type
      // and faction stay 0.
      if (auto* bounce = dynamic_cast<ORV::BounceStim*>(&event))
        m_stims.push_back(
            {bounce->getClassId(), std::uint32_t(bounce->m_bounceType), 0, 0, bounce->m_direction});
    };
    return actor;
  }
  struct Stim {
    ORV::ClassId classId;
    std::uint32_t level;
    std::int32_t hitType;
    std::int32_t faction;
    ORV::Vector2 direction;
  };

  ORV::Tav_AIComponent_Template m_base;
  ComponentTest::EventLog_Template m_baseLog;
  std::vector<Stim> m_stims;
  // The actor whose log currently records; null until the first spawn.
  ORV::Actor* m_newest = nullptr;
};

TEST_F(AIComponentTest, theGroundItStandsOnHitsIt) {
  struct Case {
    const char* name;
    std::uint32_t damage;
    std::int32_t bounce;
    std::int32_t immune;
    ORV::ClassId stim;
    std::uint32_t level;
    std::int32_t hitType;
    std::int32_t faction;
  };
  // A default class id is invalid and means that no stim is expected. In the dangerous rows the
  // level equals the damage, while bounciness changes both the hit type (2 to 4) and the faction.
  const Case cases[] = {
      {"dangerous", 2, 0, 0, ORV::PunchStim::kClassId, 2, 2, std::int32_t(EnemyTest::kEnemyFaction)},
      {"dangerous and bouncy", 1, 1, 0, ORV::PunchStim::kClassId, 1, 4, 3},
      {"bouncy and harmless", 0, 1, 0, ORV::BounceStim::kClassId, 2, 0, 0},
      {"dangerous, the AI immune", 2, 0, 1, ORV::ClassId(), 0, 0, 0},
      {"harmless", 0, 0, 0, ORV::ClassId(), 0, 0, 0},
  };
  // Actors land at -15, -9, -3, 3 and 9, so a new one never drops onto an earlier one.
  float x = -15.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setGroundMaterial(c.damage, c.bounce);
    m_base.m_immuneToEnvironmentHits = c.immune;
    ORV::Actor* actor = spawnBase({x, 1.5f, 0.0f});
    x += 6.0f;
    // The actor falls from 1.5 and needs some frames to stick. The cap of 60 turns a missed
    // landing into a failed assert instead of an endless loop.
    for (int i = 0; i < 60 && !component<ORV::Tav_AIComponent>(*actor).getStickPhys()->isStuck(); ++i)
      frame();
    ASSERT_TRUE(component<ORV::Tav_AIComponent>(*actor).getStickPhys()->isStuck())
        << actor->getPos().x << ", " << actor->getPos().y;
    // Drops the stims received while waiting for the landing, so the two frames below account for
    // exactly two.
    m_stims.clear();
    frame();
    frame();
    if (!c.stim.isValid()) {
      EXPECT_TRUE(m_stims.empty());
      continue;
    }
    // one stim each update while it stands there
    ASSERT_EQ(m_stims.size(), 2u);
    EXPECT_EQ(m_stims[0].classId, c.stim);
    EXPECT_EQ(m_stims[0].level, c.level);
    EXPECT_EQ(m_stims[0].hitType, c.hitType);
    if (c.stim == ORV::PunchStim::kClassId) {
      EXPECT_EQ(m_stims[0].faction, c.faction);
    }
    // the left normal of a ground edge going right
    EXPECT_FLOAT_EQ(m_stims[0].direction.x, 0.0f);
    EXPECT_FLOAT_EQ(m_stims[0].direction.y, 1.0f);
  }
}

TEST_F(AIComponentTest, itAnswersItsRadiusAndCheckpointReloadsReviveKeepOrPause) {
  m_base.m_aiRadius = 1.5f;
  ORV::Actor* actor = spawnBase();
  actor->setScale({1.0f, 2.0f});
  ORV::Tav_EventQueryAIData query;
  actor->onEvent(&query);
  // 1.5 times the y scale of 2 gives 3; the x scale of 1 would have left it at 1.5.
  EXPECT_FLOAT_EQ(query.m_radius, 3.0f);

  auto& ai = component<ORV::Tav_AIComponent>(*actor);
  struct Case {
    const char* name;
    std::int32_t revive;
    std::int32_t keep;
    std::int32_t health;
    std::int32_t healthAfter;
    bool running;
  };
  const Case cases[] = {
      {"revived", 1, 0, 0, 30, true},
      {"kept", 0, 1, 0, 0, true},
      {"dead, neither: paused", 0, 0, 0, 0, false},
      {"alive, neither: left alone", 0, 0, 12, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_base.m_reviveOnCheckpoint = c.revive;
    m_base.m_keepStateOnCheckpoint = c.keep;
    // The same actor serves every row, so the pause left by the third row has to be undone before
    // the fourth expects it running.
    actor->unpause();
    ai.m_health = c.health;
    ai.onCheckpointLoaded();
    EXPECT_EQ(ai.m_health, c.healthAfter);
    EXPECT_EQ(actor->isRunning(), c.running);
  }
}

TEST_F(AIComponentTest, aRewardEventOfAnotherClassIsDroppedWithALineNamingTheFile) {
  // a template stream with a BounceStim where the reward goes: its class id, then its stored fields
  ORV::BounceStim notAReward;
  ORV::Tav_AIComponent_Template withBounce;
  withBounce.m_aiRadius = 2.5f;
  std::vector<std::uint8_t> spliced;
  {
    ORV::MemoryArchive archive;
    ORV::CSerializerObjectBinary s(&archive, false);
    s.setFlags(ORV::CSerializerObject::kFlagPolymorphic);
    // The qualified call writes only the base class's fields; the derived ones follow by hand so
    // that a foreign event can be put in the reward's place.
    withBounce.AIComponent_Template::serializeFields(s, ORV::SerializeFlags::kData);
    s.serializeI32("reviveOnCheckpoint", withBounce.m_reviveOnCheckpoint);
    s.serializeI32("keepStateOnCheckpoint", withBounce.m_keepStateOnCheckpoint);
    s.serializeF32("aiRadius", withBounce.m_aiRadius);
    ORV::NameId id = ORV::BounceStim::kClassId;
    s.serializeNameId("NAME", id);
    notAReward.serialize(s, ORV::SerializeFlags::kData);
    // Written after the foreign event as a marker: reading back 1 shows that the reader consumed
    // the whole event and stayed aligned.
    std::int32_t immune = 1;
    std::int32_t phantom = 0;
    s.serializeI32("immuneToEnvironmentHits", immune);
    s.serializeI32("checkPhantomMaterials", phantom);
    spliced.assign(archive.getData(), archive.getData() + archive.getSize());
  }
  TestSupport::LogCapture logs;
  ORV::Tav_AIComponent_Template read;
  // The name given to the archive is the one the log line must contain.
  ORV::MemoryArchive archive(spliced.data(), spliced.size(), "enemies/flyer.act.ckd");
  ORV::CSerializerObjectBinary serializer(&archive, false);
  read.serializeFields(serializer, ORV::SerializeFlags::kData);
  EXPECT_FALSE(serializer.hasFailed()) << serializer.getError();
  EXPECT_EQ(read.m_rewardEvent, nullptr);
  EXPECT_EQ(read.m_immuneToEnvironmentHits, 1);
  EXPECT_EQ(logs.count("enemies/flyer.act.ckd: rewardEvent"), 1) << logs.all();
}

}  // namespace
