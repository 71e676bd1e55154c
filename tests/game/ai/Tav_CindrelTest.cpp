// The Cindrel standing guard: on its rhythm it attacks every attackInterval
// (an EventActivate stops and restarts the rhythm), recovering and turning
// round between attacks; with detection and nobody in its box it recovers
// on the rhythm instead, attacks what enters the box in front and turns to
// what comes from behind; without an attack action it goes straight on to
// its recovery.

#include <gtest/gtest.h>

#include <algorithm>

#include "EnemyFixture.h"
#include "engine/ai/AIAction.h"
#include "engine/events/ActorControlEvents.h"
#include "game/ai/enemies/Tav_AICindrelStaticBehavior.h"

namespace {

using EnemyTest::idleFor;

class CindrelTest : public EnemyTest::EnemyFixture {
 protected:
  CindrelTest() {
    m_cindrel = new ORV::Tav_AICindrelStaticBehavior_Template();
    m_cindrel->m_idleAction = idleFor(1000.0f, "idle");
    m_cindrel->m_attackAction = idleFor(0.5f, "attack");
    m_cindrel->m_recoverAction = idleFor(0.25f, "recover");
    m_cindrel->m_attackInterval = 1.0f;
    m_cindrel->m_detectBox = ORV::BoundingBox2({-3.0f, -1.0f}, {3.0f, 2.0f});
    // it stands in place: the roam slot runs it
    delete m_ai.m_roamBehavior;
    m_ai.m_roamBehavior = m_cindrel;
    m_target.m_faction = EnemyTest::kHeroFaction;
    declare("target.act", {&m_target, &m_targetLog});
  }
  ORV::Tav_AICindrelStaticBehavior& cindrel() const {
    return *dynamic_cast<ORV::Tav_AICindrelStaticBehavior*>(m_component->getRoamBehavior());
  }
  ORV::NameId action() const {
    const ORV::AIAction* current = cindrel().getCurrentAction();
    return current != nullptr ? current->getTemplate()->m_animation : ORV::NameId();
  }
  /// The actions it plays over seconds, each once when it starts.
  std::vector<std::string> play(float seconds) {
    std::vector<std::string> played;
    ORV::NameId last = action();
    for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) {
      frame();
      if (action() == last) continue;
      last = action();
      for (const char* name : {"idle", "attack", "recover", "turn"})
        if (last == ORV::NameId::fromCString(name)) played.push_back(name);
    }
    return played;
  }

  ORV::Tav_AICindrelStaticBehavior_Template* m_cindrel = nullptr;
  ORV::Tav_AIComponent_Template m_target;
  ComponentTest::EventLog_Template m_targetLog;
};

TEST_F(CindrelTest, onItsRhythmItAttacksRecoversAndTurnsUntilSwitchedOff) {
  spawnEnemy();
  EXPECT_EQ(action(), ORV::NameId::fromCString("recover")) << "it starts with its recovery";
  const bool flipped = m_enemy->isFlipped();
  EXPECT_EQ(play(2.2f), (std::vector<std::string>{"idle", "attack", "recover", "idle"}));
  EXPECT_EQ(m_enemy->isFlipped(), flipped) << "each recovery turns it round: twice";

  ORV::EventActivate off;
  off.m_activate = 0;
  m_enemy->onEvent(&off);
  EXPECT_TRUE(play(5.0f).empty()) << "switched off, it idles for ever";
  EXPECT_EQ(action(), ORV::NameId::fromCString("idle"));
  ORV::EventActivate on;
  on.m_activate = 1;
  m_enemy->onEvent(&on);
  frame();
  EXPECT_EQ(action(), ORV::NameId::fromCString("attack")) << "its cooldown spent, it attacks at once";
}

TEST_F(CindrelTest, withoutAnAttackActionItGoesStraightToItsRecovery) {
  delete m_cindrel->m_attackAction;
  m_cindrel->m_attackAction = nullptr;
  spawnEnemy();
  EXPECT_EQ(play(1.6f), (std::vector<std::string>{"idle", "recover", "idle"}));
}

TEST_F(CindrelTest, withDetectionItAttacksInFrontTurnsToWhatIsBehindAndRecoversOnTheRhythm) {
  m_cindrel->m_useDetection = 1;
  m_cindrel->m_turnAction = idleFor(0.25f, "turn");
  spawnEnemy({0.0f, 0.5f, 0.0f});
  // on the AI manager's list, with its faction
  m_enemy->onActivated();
  // nobody in the box: a recovery every interval
  EXPECT_EQ(play(2.9f), (std::vector<std::string>{"idle", "recover", "idle", "recover", "idle"}));

  // the hero's faction is a target of the Cindrel's; his AI registers him on the layer
  ORV::Actor* hero = spawn("target.act", {m_enemy->isFlipped() ? -2.0f : 2.0f, 0.5f, 0.0f}, "target");
  hero->onActivated();
  EXPECT_EQ(play(0.1f), (std::vector<std::string>{"attack"})) << "in front of it";
  play(1.0f);
  // from behind: it turns round, and the turn mirrors it
  hero->setPos({m_enemy->isFlipped() ? 2.0f : -2.0f, 0.5f, 0.0f});
  const std::vector<std::string> played = play(2.0f);
  EXPECT_NE(std::find(played.begin(), played.end(), "turn"), played.end());
  const float ahead = (hero->getPos().x - m_enemy->getPos().x) * (m_enemy->isFlipped() ? -1.0f : 1.0f);
  EXPECT_GT(ahead, 0.0f) << "turned round, it faces him";
}

}  // namespace
