// The Crumbler: standing guard it notices the hero, turns to face him,
// attacks him in its box and idles again once he has stayed away; a level-2
// punch breaks it; its shield absorbs punches from above and hits back, and
// hits back at an actor high enough above it; wind walks it while it blows
// (a wind behaviour without a move action ends at once, saying so).

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/ai/AIAction.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "game/ai/enemies/Tav_AICrumblerStaticBehavior.h"
#include "game/ai/enemies/Tav_AICrumblerWindBehavior.h"
#include "game/ai/enemies/Tav_CrumblerAIComponent2.h"
#include "game/events/PunchStim.h"
#include "support/LogCapture.h"

namespace {

using EnemyTest::idleFor;

// Declares one Crumbler template that tests may still adjust, then spawns it and drives it by
// hand. Stimuli go straight into the actor's onEvent, and results are read from the AI component's
// behaviour, action and health. Whatever a test expects before it runs a frame must therefore
// happen inside the event call itself. Changes to the template, such as m_shielded, have to come
// before spawnCrumbler.
class CrumblerTest : public EnemyTest::EnemyFixture {
 protected:
  CrumblerTest() {
    m_crumbler.m_faction = EnemyTest::kEnemyFaction;
    m_crumbler.m_health = 100;
    m_static = new ORV::Tav_AICrumblerStaticBehavior_Template();
    // The two 1000 s actions outlast a test, so leaving them is the behaviour's own decision,
    // while the 0.5 s attack runs out by itself after about 30 frames.
    m_static->m_idleAction = idleFor(1000.0f, "idle");
    m_static->m_alertAction = idleFor(1000.0f, "alert");
    m_static->m_attackAction = idleFor(0.5f, "attack");
    // The watching test relies on these distances: 8 lies outside the radius, 4 lies inside it but
    // past the box's far edge at 3, and 2 lies inside both.
    m_static->m_alertRadius = 5.0f;
    m_static->m_alertTime = 0.5f;
    m_static->m_attackBox = ORV::BoundingBox2({0.5f, -1.0f}, {3.0f, 1.0f});
    m_crumbler.m_roamBehavior = m_static;
    auto* hit = new ORV::Tav_AIReceiveHitBehavior_Template();
    ORV::Tav_AIReceiveHitBehavior_Template::Reaction reaction;
    reaction.action.reset(reactionOnTimer());
    hit->m_reactions.push_back(std::move(reaction));
    m_crumbler.m_receiveHitBehavior = hit;
    m_crumbler.m_deathBehavior = new ORV::Tav_AIDeathBehavior_Template();
    m_crumbler.m_shape = new ORV::PhysShapeCircle(0.1f);
    declare("crumbler.act", {&m_crumbler, &m_stick, &m_phantom, &m_enemyLog});
  }

  // Points m_crumblerAI at the newest Crumbler, which staticBehavior() and action() then read, so
  // it has to be called before either of them.
  ORV::Actor* spawnCrumbler(ORV::Vector3 pos = {0.0f, 0.5f, 0.0f}) {
    ORV::Actor* actor = spawn("crumbler.act", pos, "crumbler");
    m_crumblerAI = &component<ORV::Tav_CrumblerAIComponent2>(*actor);
    return actor;
  }
  ORV::Tav_AICrumblerStaticBehavior& staticBehavior() const {
    return *dynamic_cast<ORV::Tav_AICrumblerStaticBehavior*>(m_crumblerAI->getRoamBehavior());
  }
  // Tells actions apart by the animation name given to idleFor. With no behaviour or no action
  // running it returns a default NameId instead of dereferencing null.
  ORV::NameId action() const {
    const ORV::AIBehavior* behavior = m_crumblerAI->getCurrentBehavior();
    const ORV::AIAction* current = behavior != nullptr ? behavior->getCurrentAction() : nullptr;
    return current != nullptr ? current->getTemplate()->m_animation : ORV::NameId();
  }
  /// A punch from sender at position going direction.
  static void punchAt(ORV::Actor& target, ORV::ObjectHandle sender, ORV::Vector2 position,
                      ORV::Vector2 direction, std::uint32_t level = 1) {
    ORV::PunchStim stim;
    stim.setSender(sender);
    stim.m_level = level;
    stim.m_position = position;
    stim.m_direction = direction;
    target.onEvent(&stim);
  }
  // The fields are copied out because the stim need not outlive the event call that delivers it.
  struct Punch {
    std::uint32_t level;
    std::int32_t hitType;
    ORV::Vector2 direction;
  };
  /// The hero at pos, his punches recorded.
  ORV::Actor* spawnWatchedHero(ORV::Vector3 pos) {
    ORV::Actor* hero = spawnHero(pos);
    // Runs for each event the hero receives and keeps the punches in order of arrival. The list
    // grows through the whole test, so counting per case means clearing it first.
    log(*hero).m_onEvent = [this](ORV::Event& event) {
      if (auto* punch = dynamic_cast<ORV::PunchStim*>(&event))
        m_heroPunches.push_back({punch->m_level, punch->m_hitType, punch->m_direction});
    };
    return hero;
  }
  const std::vector<Punch>& heroPunches() const { return m_heroPunches; }

  ORV::Tav_CrumblerAIComponent2_Template m_crumbler;
  ORV::Tav_AICrumblerStaticBehavior_Template* m_static = nullptr;
  ORV::Tav_CrumblerAIComponent2* m_crumblerAI = nullptr;
  std::vector<Punch> m_heroPunches;
};

TEST_F(CrumblerTest, itsAttackBoxIsScaledOrderedAndMirrored) {
  struct Case {
    const char* name;
    ORV::Vector2 scale;
    bool flipped;
    ORV::BoundingBox2 expected;
  };
  // From x 0.5 to 3: doubled it spans 1 to 6, and the flip mirrors that to -6 to -1. A scale of -1
  // gives -0.5 to -3, whose ends must be swapped to keep min below max.
  const Case cases[] = {
      {"as given", {1.0f, 1.0f}, false, {{0.5f, -1.0f}, {3.0f, 1.0f}}},
      {"scaled (2, 1) and flipped", {2.0f, 1.0f}, true, {{-6.0f, -1.0f}, {-1.0f, 1.0f}}},
      {"a negative scale reorders it", {-1.0f, 1.0f}, false, {{-3.0f, -1.0f}, {-0.5f, 1.0f}}},
  };
  ORV::Actor* crumbler = spawnCrumbler();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No frame runs between these setters and the reading of the box, so the box has to follow the
    // actor's present scale and flip, not values cached at an update.
    crumbler->setScale(c.scale);
    crumbler->setFlipped(c.flipped);
    const ORV::BoundingBox2 box = staticBehavior().effectiveAttackBox();
    EXPECT_FLOAT_EQ(box.min.x, c.expected.min.x);
    EXPECT_FLOAT_EQ(box.min.y, c.expected.min.y);
    EXPECT_FLOAT_EQ(box.max.x, c.expected.max.x);
    EXPECT_FLOAT_EQ(box.max.y, c.expected.max.y);
  }
}

TEST_F(CrumblerTest, itWatchesTheHeroTurnsToHimAttacksAndIdlesOnceHeHasGone) {
  ORV::Actor* crumbler = spawnCrumbler();
  ORV::Actor* hero = spawnHero({-8.0f, 0.5f, 0.0f});
  // At distance 8 the hero is beyond the alert radius of 5, so the Crumbler keeps idling.
  frames(3);
  EXPECT_EQ(action(), ORV::NameId::fromCString("idle"));
  // behind it and near: it turns round at once (no U-turn action) and is alert
  hero->setPos({-4.0f, 0.5f, 0.0f});
  frame();
  EXPECT_TRUE(crumbler->isFlipped());
  EXPECT_EQ(action(), ORV::NameId::fromCString("alert"));
  // into the box in front of it
  hero->setPos({-2.0f, 0.5f, 0.0f});
  frame();
  EXPECT_EQ(action(), ORV::NameId::fromCString("attack"));
  hero->setPos({-4.0f, 0.5f, 0.0f});
  // One frame more than the 30 of the 0.5 s attack. At distance 4 the hero is out of the box but
  // within the radius, hence alert and neither a new attack nor idle.
  frames(31);
  EXPECT_EQ(action(), ORV::NameId::fromCString("alert")) << "the attack over, it keeps watching";
  // away for less than the alert time, then for the whole of it
  hero->setPos({-12.0f, 0.5f, 0.0f});
  // 20 frames are 0.33 s, short of the 0.5 s alert time; the 12 after them bring it to 0.53 s.
  frames(20);
  EXPECT_EQ(action(), ORV::NameId::fromCString("alert"));
  frames(12);
  EXPECT_EQ(action(), ORV::NameId::fromCString("idle"));
}

TEST_F(CrumblerTest, aLevelTwoPunchBreaksItAndOthersUseTheDamageTable) {
  ORV::Actor* hero = spawnHero({-2.0f, 0.5f, 0.0f});
  struct Case {
    const char* name;
    std::uint32_t level;
    std::int32_t health;
  };
  // Level 1 takes 25 from 100. Level 2 must leave exactly 0 whatever the table holds for it,
  // because it breaks the Crumbler outright.
  const Case cases[] = {{"level 1", 1, 75}, {"level 2", 2, 0}, {"level 3", 3, 0}};
  float x = -12.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::Actor* crumbler = spawnCrumbler({x, 0.5f, 0.0f});
    x += 8.0f;
    frames(2);
    m_crumblerAI->m_health = c.level == 3 ? 100 : m_crumblerAI->m_health;
    // x has already moved on by 8, so x - 9 is one unit left of this Crumbler: spawned at -12, it
    // is punched from -13, towards the right.
    punchAt(*crumbler, hero->getHandle(), {x - 9.0f, 0.5f}, {1.0f, 0.0f}, c.level);
    EXPECT_EQ(m_crumblerAI->m_health, c.health);
  }
}

TEST_F(CrumblerTest, itsShieldAbsorbsPunchesFromAboveAndHitsBack) {
  m_crumbler.m_shielded = 1;
  ORV::Actor* crumbler = spawnCrumbler();
  ORV::Actor* hero = spawnWatchedHero({0.0f, 3.0f, 0.0f});
  frames(2);
  // Read after the frames, so that the punches are placed relative to where it stands now and not
  // to its spawn point.
  const ORV::Vector3 at = crumbler->getPos();
  // straight down from above: absorbed, answered at the next update
  punchAt(*crumbler, hero->getHandle(), {at.x, at.y + 1.0f}, {0.0f, -1.0f});
  // Still roaming, with full health and no answer yet: the event only records that a reply is
  // owed.
  EXPECT_EQ(m_crumblerAI->getCurrentBehavior(), m_crumblerAI->getRoamBehavior());
  EXPECT_EQ(m_crumblerAI->m_health, 100);
  EXPECT_TRUE(heroPunches().empty());
  frame();
  // A copy, so the frame run further down cannot change what is checked here.
  const std::vector<Punch> punches = heroPunches();
  ASSERT_EQ(punches.size(), 1u);
  EXPECT_EQ(punches[0].level, 0u);
  EXPECT_EQ(punches[0].hitType, static_cast<std::int32_t>(ORV::PunchHitType::Push));
  EXPECT_FLOAT_EQ(punches[0].direction.x, 0.0f);
  EXPECT_FLOAT_EQ(punches[0].direction.y, 1.0f);
  // A second update must not repeat the reply, so the pending answer has to be cleared once it is
  // sent.
  frame();
  EXPECT_EQ(heroPunches().size(), 1u) << "once";

  // from the side: an ordinary hit
  punchAt(*crumbler, hero->getHandle(), {at.x - 1.0f, at.y}, {1.0f, 0.0f});
  EXPECT_EQ(m_crumblerAI->getCurrentBehavior(), m_crumblerAI->getReceiveHitBehavior());
}

TEST_F(CrumblerTest, itsShieldHitsBackAnActorHighEnoughAboveIt) {
  m_crumbler.m_shielded = 1;
  ORV::Actor* crumbler = spawnCrumbler();
  ORV::Actor* hero = spawnWatchedHero({0.0f, 3.0f, 0.0f});
  frames(2);
  struct Case {
    const char* name;
    float above;
    std::uint32_t answer;
    std::size_t punches;
  };
  // The height that triggers the shield lies between these two cases.
  const Case cases[] = {{"1.5 above", 1.5f, 0, 0}, {"2.5 above", 2.5f, 8, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero->setPos({crumbler->getPos().x, crumbler->getPos().y + c.above, 0.0f});
    // Drops the punches of the previous case, so the count below belongs to this height alone.
    m_heroPunches.clear();
    ORV::EventInteractionQuery query;
    query.setSender(hero->getHandle());
    // Unlike the absorbed punch, this is settled within the call: the answer is written into the
    // query and the punch reaches the hero without a frame.
    crumbler->onEvent(&query);
    EXPECT_EQ(query.m_answer, c.answer);
    EXPECT_EQ(heroPunches().size(), c.punches);
  }
}

TEST_F(CrumblerTest, windWalksItWhileItBlows) {
  auto* wind = new ORV::Tav_AICrumblerWindBehavior_Template();
  auto* move = new ORV::AIMoveAction_Template();
  // At 2 units a second, 30 frames cover at most about 1 unit, and the test asks for more than
  // half of that.
  move->m_speed = 2.0f;
  wind->m_moveAction = move;
  // in the attack slot: the test starts it once the Crumbler stands, and it roams when it ends
  m_crumbler.m_attackBehavior = wind;
  ORV::Actor* crumbler = spawnCrumbler();
  frames(3);
  m_crumblerAI->startAttack();
  // If the slot were empty, a null current behaviour would equal it and the comparison after the
  // loop would prove nothing.
  ASSERT_NE(m_crumblerAI->getAttackBehavior(), nullptr);
  const float start = crumbler->getPos().x;
  // A fresh gust goes in before each frame, since one gust keeps it walking for just a fifth of a
  // second.
  for (int i = 0; i < 30; ++i) {
    ORV::WindStim gust;
    crumbler->onEvent(&gust);
    frame();
  }
  EXPECT_EQ(m_crumblerAI->getCurrentBehavior(), m_crumblerAI->getAttackBehavior());
  EXPECT_GT(crumbler->getPos().x, start + 0.5f) << "it walks the way it faces";
  // the wind drops: it walks on for a fifth of a second, then roams
  frames(10);
  EXPECT_EQ(m_crumblerAI->getCurrentBehavior(), m_crumblerAI->getAttackBehavior());
  frames(4);
  EXPECT_EQ(m_crumblerAI->getCurrentBehavior(), m_crumblerAI->getRoamBehavior());
}

TEST_F(CrumblerTest, aWindBehaviourWithoutAMoveActionEndsAtOnceSayingSo) {
  m_crumbler.m_spawnBehavior = new ORV::Tav_AICrumblerWindBehavior_Template();
  // Has to exist before the spawn: the behaviour starts, logs its line and ends while
  // spawnCrumbler is still running, with no frame in between.
  TestSupport::LogCapture logs;
  spawnCrumbler();
  EXPECT_EQ(m_crumblerAI->getCurrentBehavior(), m_crumblerAI->getRoamBehavior());
  EXPECT_TRUE(logs.contains("crumbler.act: a Crumbler wind behaviour without a move action ends at once"))
      << logs.all();
}

}  // namespace
