// The hero's fights on a flat hand-made ground, driven frame by frame through
// the front end's entry points: each attack he can start sends punches of its
// own hit type and feedback id to a target in front of him (the animation's
// hit markers are sent as his animation would send them), a charge rises in
// levels, a target is spared while its re-hit time runs, and the punches he
// receives are filtered (protection, cooldown, factions, his own), knock him
// back by type and level, and kill him at level 100; a down punch that
// bounces, and the shrunk hero's launches.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "HeroTerrainFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/GameClassRegistration.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_RewardNotificationEvents.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroScriptedMoves.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"

using HeroTest::Hero;
using HeroTest::kDt;
using ORV::NameId;
using ORV::Vector2;

namespace {

/// Keeps every punch its actor receives, and the notices of hurt heroes.
struct PunchLog final : ORV::IEventListener {
  void onEvent(ORV::Event* event) override {
    if (auto* punch = dynamic_cast<ORV::PunchStim*>(event)) {
      punches.push_back(*punch);
      punches.back().m_shape = nullptr;
    } else if (dynamic_cast<ORV::EventHurtNotification*>(event) != nullptr) {
      ++hurtNotices;
    }
  }
  std::vector<ORV::PunchStim> punches;
  int hurtNotices = 0;
};

class HeroFightTest : public HeroTest::HeroTerrainFixture {
 protected:
  HeroFightTest() {
    m_stims.setEventFactory(&m_events);
    m_powerUps.registerPowerUps();
    m_powerUps.setFlag(ORV::Tav_PowerUpManager::kPunch, 1);
    // the hero (1) is hit and hurt by enemies (2), which he hits and hurts
    m_factions.setTable({{0, 0, 0}, {6, 0, 7}, {0, 7, 0}});
    addPolyline({{-40.0f, 0.0f}, {40.0f, 0.0f}});
  }
  ~HeroFightTest() override {
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_hero = nullptr;
    if (m_targetPhantom != nullptr) m_world->destroyPhantom(m_targetPhantom);
    m_target.reset();
    m_enemy.reset();
    m_actor.reset();
  }

  /// The hero standing on the ground at x, facing right, with 3 hit points.
  void standAt(float x) {
    HeroTerrainFixture::standAt(x);
    m_manager.getPlayer().m_hitPoints = 3;
  }

  /// A target of faction 2 whose phantom stands at (x, y) and logs the punches it takes.
  void placeTarget(Vector2 at, std::uint32_t group = 2) {
    m_target = std::make_unique<ORV::Actor>();
    m_target->setPos(ORV::Vector3(at.x, at.y, 0.0f));
    m_target->registerEventListener(ORV::PunchStim::kClassId, &m_targetLog);
    m_targetPhantom = addTargetPhantom(at, group);
  }
  /// Another phantom of the target's at.
  ORV::PhysPhantom* addTargetPhantom(Vector2 at, std::uint32_t group) {
    ORV::PhysPhantomDesc desc;
    desc.m_pos = at;
    desc.m_shape = &m_targetShape;
    desc.m_ownerId = m_target->getHandle().value();
    desc.m_group = group;
    ORV::PhysPhantom* phantom = m_world->createPhantom(desc);
    m_world->insertPhantom(phantom, 0.0f);
    // as the world's step leaves a phantom standing still: bounds and sweep where it is
    phantom->moveTo(at);
    phantom->resetMotion();
    phantom->updateBounds();
    return phantom;
  }

  /// The punch animation's hit marker (a single hit unless told), with its punch polyline: a box
  /// reaching 1.5 ahead of him (clockwise, as the physics' polygons go).
  void hitMarker(NameId name = NameId(0xd72b73e9u)) {
    const ORV::Vector3 p = m_actor->getPos();
    const float ahead = m_actor->isFlipped() ? -1.0f : 1.0f;
    m_points = {{p.x, p.y + 1.0f},
                {p.x + ahead * 1.5f, p.y + 1.0f},
                {p.x + ahead * 1.5f, p.y - 0.5f},
                {p.x, p.y - 0.5f}};
    ORV::AnimPolylineEvent marker;
    marker.setSender(m_actor->getHandle());
    marker.m_name = name;
    marker.m_points = m_points.data();
    marker.m_pointCount = static_cast<std::uint32_t>(m_points.size());
    m_actor->onEvent(&marker);
  }
  void marker(NameId name) {
    ORV::AnimGameplayEvent event;
    event.setSender(m_actor->getHandle());
    event.m_name = name;
    m_actor->onEvent(&event);
  }
  /// A punch from the enemy actor (faction 2 unless told).
  void punchHero(std::uint32_t level, ORV::PunchHitType hitType = ORV::PunchHitType::KnockBack,
                 std::int32_t faction = 2) {
    if (!m_enemy) {
      m_enemy = std::make_unique<ORV::Actor>();
      m_enemy->setPos(ORV::Vector3(m_actor->getPos().x + 1.0f, m_actor->getPos().y, 0.0f));
    }
    ORV::PunchStim punch;
    punch.setSender(m_enemy->getHandle());
    punch.m_level = level;
    punch.m_faction = faction;
    punch.m_hitType = static_cast<std::int32_t>(hitType);
    punch.m_direction = Vector2(-1.0f, 0.0f);
    m_actor->onEvent(&punch);
  }
  bool idle() const { return m_hero->getCurrentState() == &m_hero->stateIdle(); }
  bool in(const ORV::PlayerControllerState& state) const { return m_hero->getCurrentState() == &state; }

  ORV::EventManager m_eventManager;
  ORV::StimsManager m_stims;
  ORV::FactionManager m_factions;
  ORV::Tav_GameManager m_manager;
  ORV::Tav_PowerUpManager m_powerUps;
  std::unique_ptr<ORV::Actor> m_target;
  std::unique_ptr<ORV::Actor> m_enemy;
  ORV::PhysShapeCircle m_targetShape{0.5f};
  ORV::PhysPhantom* m_targetPhantom = nullptr;
  PunchLog m_targetLog;
  std::vector<Vector2> m_points;
};

TEST_F(HeroFightTest, eachAttackSendsTheHitTypeAndFeedbackOfItsKind) {
  const auto attack = [](Hero& hero) { hero.onInputAction(Hero::kAttack); };
  const auto held = [](Hero& hero) { hero.onInputAction(Hero::kAttackHeld); };
  struct Case {
    const char* name;
    /// Brings the hero into his attack; the hit marker follows.
    std::function<void()> start;
    ORV::Tav_HeroAttackKind kind;
    std::uint32_t level;
    ORV::PunchHitType hitType;
    NameId feedback;
  };
  const Case cases[] = {
      // a tap on the ground is a charge of level 0: the combo
      {"combo on the ground",
       [&] {
         frame(attack);
         frame();
       },
       ORV::Tav_HeroAttackKind::Combo, 0, ORV::PunchHitType::KnockBack, ORV::PunchStim::kFeedbackLevel0},
      // held past the first level's charge time, then let go: the charged punch
      {"charged punch",
       [&] {
         frame(attack);
         frames(40, held);
         frame();
       },
       ORV::Tav_HeroAttackKind::ChargedPunch, 1, ORV::PunchHitType::Jab, ORV::PunchStim::kFeedbackJab},
      {"charged punch aimed up",
       [&] {
         frame(attack);
         frames(40, [&](Hero& hero) {
           held(hero);
           hero.onInputActionValue(Hero::kUp, 1.0f);
         });
         frame([](Hero& hero) { hero.onInputActionValue(Hero::kUp, 1.0f); });
       },
       ORV::Tav_HeroAttackKind::ChargedPunch, 1, ORV::PunchHitType::Uppercut,
       ORV::PunchStim::kFeedbackLevel1},
      {"sprint punch",
       [&] {
         frame([&](Hero& hero) {
           hero.onInputAction(Hero::kSprintHeld);
           attack(hero);
         });
       },
       ORV::Tav_HeroAttackKind::GroundDash, 1, ORV::PunchHitType::KnockBack, ORV::PunchStim::kFeedbackLevel1},
      {"compact punch",
       [&] {
         m_hero->body().setFlags(Hero::kFlagCompact);
         frame(attack);
       },
       ORV::Tav_HeroAttackKind::CompactPunch, 1, ORV::PunchHitType::Lift, ORV::PunchStim::kFeedbackLevel1},
      {"slide punch",
       [&] {
         m_hero->body().setFlags(Hero::kFlagSlide);
         frame(attack);
       },
       ORV::Tav_HeroAttackKind::SlidePunch, 1, ORV::PunchHitType::Lift, ORV::PunchStim::kFeedbackLevel1},
      {"down punch in the air",
       [&] {
         m_physics->unstickFromEdge(true);
         m_actor->setPos(ORV::Vector3(m_actor->getPos().x, 1.0f, 0.0f));
         frame([&](Hero& hero) {
           hero.onInputActionValue(Hero::kDown, 1.0f);
           attack(hero);
         });
       },
       ORV::Tav_HeroAttackKind::DownPunch, 0, ORV::PunchHitType::Blast, ORV::PunchStim::kFeedbackLevel0},
      {"up punch in the air",
       [&] {
         m_physics->unstickFromEdge(true);
         m_actor->setPos(ORV::Vector3(m_actor->getPos().x, 1.0f, 0.0f));
         frame([&](Hero& hero) {
           hero.onInputActionValue(Hero::kUp, 1.0f);
           attack(hero);
         });
       },
       ORV::Tav_HeroAttackKind::UpPunch, 1, ORV::PunchHitType::Uppercut, ORV::PunchStim::kFeedbackLevel1},
      {"combo in the air",
       [&] {
         m_physics->unstickFromEdge(true);
         m_actor->setPos(ORV::Vector3(m_actor->getPos().x, 1.0f, 0.0f));
         frame(attack);
       },
       ORV::Tav_HeroAttackKind::Combo, 1, ORV::PunchHitType::KnockBack, ORV::PunchStim::kFeedbackLevel1},
      // an attack while he turns round charges; let go, it is the turn punch
      {"turn punch",
       [&] {
         frame([&](Hero& hero) {
           hero.onInputAction(Hero::kSprintHeld);
           hero.onInputActionValue(Hero::kLeft, 1.0f);
           attack(hero);
         });
         ASSERT_TRUE(in(m_hero->stateHitPrepare()));
         frame();
       },
       ORV::Tav_HeroAttackKind::TurnPunch, 1, ORV::PunchHitType::KnockBack, ORV::PunchStim::kFeedbackLevel1},
      // a shrunk hero's punch
      {"shrunk punch",
       [&] {
         m_actor->setScale(Vector2(0.5f, 0.5f));
         frame(attack);
       },
       ORV::Tav_HeroAttackKind::ShrunkLaunch, 1, ORV::PunchHitType::KnockBack,
       ORV::PunchStim::kFeedbackShrunk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standAt(0.0f);
    c.start();
    // the target just ahead of him, at his height
    const float ahead = m_actor->isFlipped() ? -1.0f : 1.0f;
    placeTarget({m_actor->getPos().x + ahead, m_actor->getPos().y + 0.3f});
    ASSERT_EQ(m_hero->combat().getAttackKind(), c.kind);
    ASSERT_TRUE(in(m_hero->stateHitRelease()) || in(m_hero->statePunchComboMitraille()));
    EXPECT_EQ(m_hero->combat().getAttackLevel(), c.level);
    m_targetLog.punches.clear();
    hitMarker();
    ASSERT_EQ(m_targetLog.punches.size(), 1u);
    const ORV::PunchStim& punch = m_targetLog.punches.front();
    EXPECT_EQ(punch.m_hitType, static_cast<std::int32_t>(c.hitType));
    EXPECT_EQ(punch.getFeedbackId(), c.feedback);
    EXPECT_EQ(punch.getSender(), m_actor->getHandle());
    EXPECT_EQ(punch.m_level, c.level);
    EXPECT_EQ(punch.m_punchId, m_hero->combat().getPunchCounter());
    EXPECT_FLOAT_EQ(punch.m_punchValue, m_heroTemplate.m_punchStimValue);
    EXPECT_EQ(punch.m_contacts.m_count, 1u) << "the sweep's contact with the target";
    m_hero->onActorClearComponents();
    m_hero = nullptr;
    m_world->destroyPhantom(m_targetPhantom);
    m_targetPhantom = nullptr;
  }
}

TEST_F(HeroFightTest, aChargeRisesInLevelsAndAStandingPunchAlwaysCharges) {
  standAt(0.0f);
  frame([](Hero& hero) { hero.onInputAction(Hero::kAttack); });
  EXPECT_TRUE(in(m_hero->stateHitPrepare())) << "a standing punch at normal size without sprint";
  const auto held = [](Hero& hero) { hero.onInputAction(Hero::kAttackHeld); };
  // level 1 after 0.5 s, 2 after 0.66 s more, then one more every 0.16 s
  struct Step {
    int frames;
    std::uint32_t level;
  };
  const Step steps[] = {{28, 0}, {2, 1}, {38, 1}, {2, 2}, {8, 2}, {2, 3}};
  for (const Step& step : steps) {
    frames(step.frames, held);
    EXPECT_EQ(m_hero->stateHitPrepare().getChargeLevel(), step.level);
  }
  frame();
  EXPECT_TRUE(in(m_hero->stateHitRelease()));
  EXPECT_EQ(m_hero->combat().getAttackKind(), ORV::Tav_HeroAttackKind::ChargedPunch);
  EXPECT_EQ(m_hero->combat().getAttackLevel(), 3u);
}

TEST_F(HeroFightTest, aTargetIsSparedWhileItsRehitTimeRuns) {
  standAt(0.0f);
  placeTarget({m_actor->getPos().x + 1.0f, m_actor->getPos().y + 0.3f});
  frame([](Hero& hero) {
    hero.onInputAction(Hero::kSprintHeld);
    hero.onInputAction(Hero::kAttack);
  });
  ASSERT_TRUE(in(m_hero->stateHitRelease()));
  // a hit window that keeps hitting every frame: one punch, then nothing while the target is spared
  ORV::AnimPolylineEvent window;
  window.setSender(m_actor->getHandle());
  window.m_name = NameId(0x5bcf685au);
  const ORV::Vector3 p = m_actor->getPos();
  m_points = {{p.x, p.y + 1.0f}, {p.x + 1.5f, p.y + 1.0f}, {p.x + 1.5f, p.y - 0.5f}, {p.x, p.y - 0.5f}};
  window.m_points = m_points.data();
  window.m_pointCount = 4;
  m_actor->onEvent(&window);
  EXPECT_EQ(m_targetLog.punches.size(), 1u);
  const int spared = static_cast<int>(ORV::Tav_PlayerControllerComponent::StateHitRelease::kRehitTime / kDt);
  for (int i = 0; i < spared - 1 && in(m_hero->stateHitRelease()); ++i)
    frame([](Hero& hero) { hero.onInputAction(Hero::kSprintHeld); });
  EXPECT_EQ(m_targetLog.punches.size(), 1u) << "hit again while spared";
}

// The sprint punch dashes him forward, the way he faces, whichever way that is.
TEST_F(HeroFightTest, theGroundDashCarriesHimTheWayHeFaces) {
  for (const bool left : {false, true}) {
    SCOPED_TRACE(left ? "facing left" : "facing right");
    standAt(0.0f);
    if (left) {
      // turned round, then brought to a stop
      frames(20, runLeft);
      frames(90);
      ASSERT_TRUE(m_actor->isFlipped());
    }
    ASSERT_TRUE(idle());
    const float from = pos().x;
    frame([](Hero& hero) {
      hero.onInputAction(Hero::kSprintHeld);
      hero.onInputAction(Hero::kAttack);
    });
    ASSERT_TRUE(in(m_hero->stateHitRelease()));
    ASSERT_EQ(m_hero->combat().getAttackKind(), ORV::Tav_HeroAttackKind::GroundDash);
    EXPECT_FLOAT_EQ(m_physics->m_frictionScale, m_heroTemplate.m_groundDashSpeedMultiplier) << "it glides";
    frames(10, [](Hero& hero) { hero.onInputAction(Hero::kSprintHeld); });
    const float ahead = left ? -1.0f : 1.0f;
    EXPECT_GT((pos().x - from) * ahead, 0.5f) << "dashed " << pos().x - from;
    EXPECT_EQ(m_actor->isFlipped(), left) << "the dash does not turn him";
    m_hero->onActorClearComponents();
    m_hero = nullptr;
  }
}

// A hit window punches, each update of the punch until it closes, what comes into his reach: a
// target coming into it is punched once, one that comes after the window closed is not. (With no
// animation to hold it the punch would end at once: its updates are run here by themselves.)
TEST_F(HeroFightTest, aHitWindowPunchesWhatComesIntoReachUntilItCloses) {
  standAt(0.0f);
  frame([](Hero& hero) {
    hero.onInputAction(Hero::kSprintHeld);
    hero.onInputAction(Hero::kAttack);
  });
  ASSERT_TRUE(in(m_hero->stateHitRelease()));
  Hero::StateHitRelease& punch = m_hero->stateHitRelease();
  hitMarker(NameId(0x5bcf685au));
  punch.update(kDt);
  EXPECT_TRUE(m_targetLog.punches.empty()) << "nothing in reach yet";
  placeTarget({m_actor->getPos().x + 1.2f, m_actor->getPos().y + 0.3f});
  punch.update(kDt);
  EXPECT_EQ(m_targetLog.punches.size(), 1u) << "the target that came into reach";
  punch.update(kDt);
  EXPECT_EQ(m_targetLog.punches.size(), 1u) << "punched once";

  marker(NameId(0xf0f4d322u));
  m_world->destroyPhantom(m_targetPhantom);
  m_targetPhantom = nullptr;
  m_targetLog.punches.clear();
  placeTarget({m_actor->getPos().x + 1.0f, m_actor->getPos().y + 0.3f});
  punch.update(kDt);
  EXPECT_TRUE(m_targetLog.punches.empty()) << "punched after the window closed";
}

// A bounce off a material that hurts at level h is a push of level h - 1 that takes his hit point.
TEST_F(HeroFightTest, aBounceThatHurtsIsAPushOneLevelBelowTheMaterials) {
  standAt(0.0f);
  m_physics->setForce(Vector2());
  m_hero->throwImpulse(2, ORV::Tav_HeroImpulseKind::PolylineBounce, NameId(), Vector2(0.0f, 1.0f), Vector2());
  EXPECT_EQ(m_hero->combat().receivedHit().level, 1u);
  EXPECT_EQ(m_hero->combat().receivedHit().damage, 2u);
  EXPECT_EQ(m_hero->combat().receivedHit().hitType, static_cast<std::int32_t>(ORV::PunchHitType::Push));
  // (with no animation to hold it, the push's reaction ends in the update that begins it)
  m_hero->update(kDt);
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 2);
  // thrown up off the ground by the level-1 push
  EXPECT_NEAR(m_physics->getForce().y, m_heroTemplate.m_hitPushUpLevel1, 1e-3f);
}

TEST_F(HeroFightTest, receivedPunchesAreFilteredAndCostOneHitPointPerCooldown) {
  /// What the hero is doing as the punch reaches him.
  enum class Doing { Standing, InASequence, WalkingToAPoint };
  struct Case {
    const char* name;
    std::int32_t faction;
    bool fromHimself;
    Doing doing;
    bool reacts;
    int hitPointsLeft;
  };
  const Case cases[] = {
      {"an enemy's punch", 2, false, Doing::Standing, true, 2},
      {"his own faction's punch", 1, false, Doing::Standing, false, 3},
      {"his own punch", 2, true, Doing::Standing, false, 3},
      {"a punch while a sequence holds him", 2, false, Doing::InASequence, false, 3},
      {"a punch while he walks to a point", 2, false, Doing::WalkingToAPoint, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standAt(0.0f);
    if (c.doing == Doing::InASequence) {
      ORV::EventSequenceActorPrepare prepare;
      m_actor->onEvent(&prepare);
    } else if (c.doing == Doing::WalkingToAPoint) {
      m_hero->scripted().startMoveToPoint(Vector2(10.0f, 0.0f));
    }
    PunchLog notices;
    m_eventManager.registerListener(ORV::EventHurtNotification::kClassId, &notices);
    if (c.fromHimself) {
      ORV::PunchStim own;
      own.setSender(m_actor->getHandle());
      own.m_level = 1;
      own.m_faction = c.faction;
      m_actor->onEvent(&own);
    } else {
      punchHero(1, ORV::PunchHitType::KnockBack, c.faction);
    }
    EXPECT_TRUE(idle()) << "kept for the next update";
    frame();
    EXPECT_EQ(in(m_hero->stateHitReceive()), c.reacts);
    EXPECT_EQ(m_manager.getPlayer().m_hitPoints, c.hitPointsLeft);
    // the notice tells every punch that reached him while he could be hit, the refused ones too
    EXPECT_EQ(notices.hurtNotices, c.fromHimself || c.doing != Doing::Standing ? 0 : 1);
    m_eventManager.unregisterListener(ORV::EventHurtNotification::kClassId, &notices);
    m_hero->onActorClearComponents();
    m_hero = nullptr;
  }

  // 0.1 s after a hit a punch is ignored (protection); 0.5 s after it knocks him back but takes no hit
  // point (cooldown); after the cooldown the next takes one
  standAt(0.0f);
  punchHero(1);
  frame();
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 2);
  frames(5);
  punchHero(1);
  frame();
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 2);
  EXPECT_FLOAT_EQ(m_hero->combat().getHitCooldown(), m_heroTemplate.m_hitInvulnerableTime - 7 * kDt)
      << "ignored";
  frames(23);
  m_physics->setSpeed(Vector2());
  punchHero(1);
  frame();
  EXPECT_TRUE(in(m_hero->stateHitReceive()));
  EXPECT_LT(m_physics->getSpeed().x + m_physics->getForce().x, 0.0f) << "knocked back";
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 2);
  frames(60);
  punchHero(1);
  frame();
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 1);
}

TEST_F(HeroFightTest, aHitOfLevelHundredKillsThroughTheInstantKill) {
  standAt(0.0f);
  punchHero(100);
  frame();
  EXPECT_FALSE(m_hero->isDeadOrDisabled()) << "the kill waits for the next update";
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 3) << "no hit point is taken";
  frame();
  EXPECT_TRUE(in(m_hero->stateDeath()));
  EXPECT_EQ(m_hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathKilled);
}

TEST_F(HeroFightTest, theReactionPushesByHitTypeAndLevel) {
  struct Case {
    const char* name;
    ORV::PunchHitType hitType;
    std::uint32_t level;
    bool facingTheHit;
    /// The force along x and y the reaction gives him.
    Vector2 force;
  };
  const ORV::Tav_PlayerControllerComponent_Template& t = m_heroTemplate;
  const Case cases[] = {
      // he looks at the hit from the right: pushed back to the left
      {"knock-back", ORV::PunchHitType::KnockBack, 1, true, {-t.m_hitKnockbackSpeedLevel1, 0.0f}},
      // a hit from behind turns him round first
      {"knock-back from behind",
       ORV::PunchHitType::KnockBack,
       0,
       false,
       {-t.m_hitKnockbackSpeedLevel0, 0.0f}},
      {"knock-back of level 3 uses level 2's",
       ORV::PunchHitType::KnockBack,
       3,
       true,
       {-t.m_hitKnockbackSpeedLevel2, 0.0f}},
      {"lift", ORV::PunchHitType::Lift, 1, true, {0.0f, t.m_hitLiftImpulseLevel1}},
      // a push to the left along the ground
      {"push", ORV::PunchHitType::Push, 0, true, {-t.m_hitPushAlongLevel0, 0.0f}},
      {"blast on the ground", ORV::PunchHitType::Blast, 1, true, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standAt(0.0f);
    if (!c.facingTheHit) m_actor->setFlipped(true);
    m_physics->setForce(Vector2());
    punchHero(c.level, c.hitType);
    // the reaction is applied in the update: its force waits for the physics step
    m_hero->update(kDt);
    EXPECT_NEAR(m_physics->getForce().x, c.force.x, 1e-3f);
    EXPECT_NEAR(m_physics->getForce().y, c.force.y, 1e-3f);
    EXPECT_EQ(m_hero->gravity().getMode(), c.hitType == ORV::PunchHitType::Lift
                                               ? ORV::Tav_HeroGravity::kHit
                                               : ORV::Tav_HeroGravity::kNone);
    EXPECT_FALSE(m_actor->isFlipped()) << "he faces the hit";
    m_hero->onActorClearComponents();
    m_hero = nullptr;
  }
}

TEST_F(HeroFightTest, aNewHitWhileHeReactsRestartsTheReactionInPlace) {
  standAt(0.0f);
  // a lift throws him up: the reaction lasts until he is back on the ground
  punchHero(1, ORV::PunchHitType::Lift);
  frame();
  ASSERT_TRUE(in(m_hero->stateHitReceive()));
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 2);
  frames(18);
  ASSERT_TRUE(in(m_hero->stateHitReceive()));
  ASSERT_FALSE(m_physics->isStuck());
  // past the protection a knock-back takes over the reaction, without a hit point (cooldown)
  punchHero(2);
  m_physics->setForce(Vector2());
  m_hero->update(kDt);
  EXPECT_TRUE(in(m_hero->stateHitReceive()));
  EXPECT_EQ(m_hero->combat().receivedHit().level, 2u);
  EXPECT_EQ(m_hero->combat().receivedHit().hitType, 0);
  EXPECT_NEAR(m_physics->getForce().x, -m_heroTemplate.m_hitKnockbackSpeedLevel2, 1e-3f);
  EXPECT_EQ(m_manager.getPlayer().m_hitPoints, 2);
}

// The camera director hears, on his subject record, of each jump, each bounce that launches him and
// each hit that lifts him, so the camera can tell a launch from a run.
TEST_F(HeroFightTest, theCameraDirectorHearsOfHisJumpsBouncesAndLiftingHits) {
  standAt(0.0f);
  // what a director with him as its subject heard while act ran
  const auto heard = [&](const std::function<void()>& act) {
    ORV::CameraControllerManager director;
    director.addSubject(m_actor->getHandle(), true, true, false, 0.0f);
    act();
    return director.getSubjectFrameFlags(m_actor->getHandle());
  };
  const auto landAgain = [&] {
    for (int i = 0; i < 240 && !landed(); ++i) frame();
    ASSERT_TRUE(landed());
  };
  const ORV::CameraSubjectFrameFlags jump = heard([&] { frame(press); });
  EXPECT_EQ(jump.jumped, 1u) << "a jump";
  EXPECT_EQ(jump.launched + jump.hit, 0u);
  landAgain();
  const ORV::CameraSubjectFrameFlags bounce = heard([&] {
    m_hero->throwImpulse(0, ORV::Tav_HeroImpulseKind::UpBounce, NameId(), Vector2(0.0f, 1.0f), Vector2());
    m_hero->impulses().applyPendingImpulse();
  });
  EXPECT_EQ(bounce.launched, 1u) << "a bounce";
  EXPECT_EQ(bounce.jumped + bounce.hit, 0u);
  landAgain();
  frames(90);  // past the bounce's protection
  const ORV::CameraSubjectFrameFlags lift = heard([&] {
    punchHero(1, ORV::PunchHitType::Lift);
    frame();
    ASSERT_TRUE(in(m_hero->stateHitReceive()));
  });
  EXPECT_EQ(lift.hit, 1u) << "a lifting hit";
  EXPECT_EQ(lift.jumped + lift.launched, 0u);
}

}  // namespace

// A down punch whose animation says it bounces punches what is under him once: a hit bounces him up
// (the jump), a miss lands him (the idle state). A bounce that reaches a down punch on its own is
// taken with a punch sent below him, and it is the strongest bounce.
TEST_F(HeroFightTest, aDownPunchThatBouncesHitsWhatIsUnderHimAndJumpsOffIt) {
  const auto downPunch = [&] {
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    standAt(0.0f);
    m_physics->unstickFromEdge(true);
    m_actor->setPos(ORV::Vector3(0.0f, 3.0f, 0.0f));
    frame([](Hero& hero) {
      hero.onInputActionValue(Hero::kDown, 1.0f);
      hero.onInputAction(Hero::kAttack);
    });
    ASSERT_TRUE(in(m_hero->stateHitRelease()));
    ASSERT_EQ(m_hero->combat().getAttackKind(), ORV::Tav_HeroAttackKind::DownPunch);
  };
  // an animation marker (the bounce unless told) with a box reaching 1.5 below him
  const auto bounceMarker = [&](NameId name = Hero::StateHitRelease::kBounceHitMarker) {
    const ORV::Vector3 p = m_actor->getPos();
    m_points = {{p.x - 0.5f, p.y}, {p.x + 0.5f, p.y}, {p.x + 0.5f, p.y - 1.5f}, {p.x - 0.5f, p.y - 1.5f}};
    ORV::AnimPolylineEvent marker;
    marker.setSender(m_actor->getHandle());
    marker.m_name = name;
    marker.m_points = m_points.data();
    marker.m_pointCount = static_cast<std::uint32_t>(m_points.size());
    m_actor->onEvent(&marker);
  };

  downPunch();
  placeTarget({m_actor->getPos().x, m_actor->getPos().y - 1.0f});
  m_targetLog.punches.clear();
  bounceMarker();
  ASSERT_EQ(m_targetLog.punches.size(), 1u);
  EXPECT_EQ(m_targetLog.punches.front().m_hitType, static_cast<std::int32_t>(ORV::PunchHitType::Blast));
  EXPECT_TRUE(in(m_hero->stateJump())) << "a hit bounces him off";
  m_world->destroyPhantom(m_targetPhantom);
  m_targetPhantom = nullptr;

  downPunch();
  bounceMarker();
  EXPECT_TRUE(in(m_hero->stateIdle())) << "a miss ends the punch";

  // the punch's shape set by a sweep that sends nothing, then a bounce reaches him
  downPunch();
  placeTarget({m_actor->getPos().x, m_actor->getPos().y - 1.0f});
  bounceMarker(Hero::StateHitRelease::kComboSweepMarker);
  m_targetLog.punches.clear();
  m_hero->throwImpulse(0, ORV::Tav_HeroImpulseKind::UpBounce, NameId(), Vector2(0.0f, 1.0f), Vector2());
  EXPECT_EQ(m_hero->impulses().getImpulse().strength, 3) << "a bounce out of a down punch";
  frame();
  EXPECT_EQ(m_targetLog.punches.size(), 1u) << "what is under him is punched as he bounces";
  EXPECT_TRUE(in(m_hero->stateJump()));
  EXPECT_FALSE(m_hero->impulses().hasPendingImpulse()) << "the jump took the bounce";
}

// The shrunk hero's punch launches him: up (aimed up, lighter gravity) or to the side he holds in the
// air, along his facing with no direction; on the ground the up input launches him too.
TEST_F(HeroFightTest, theShrunkHerosPunchLaunchesHimByTheDirectionHeHolds) {
  struct Case {
    const char* name;
    bool inAir;
    /// The direction's input action, -1 for none.
    std::int32_t action;
    Vector2 way;
  };
  const float up = m_heroTemplate.m_launchUpSpeed / 60.0f;
  const float side = m_heroTemplate.m_launchSideSpeed / 60.0f;
  for (const Case& c : {Case{"up in the air", true, Hero::kUp, {0.0f, up}},
                        Case{"left in the air", true, Hero::kLeft, {-side, 0.0f}},
                        Case{"right in the air", true, Hero::kRight, {side, 0.0f}},
                        Case{"no direction in the air", true, -1, {side, 0.0f}},
                        Case{"up on the ground", false, Hero::kUp, {0.0f, up}}}) {
    SCOPED_TRACE(c.name);
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    standAt(0.0f);
    m_actor->setScale(Vector2(0.5f, 0.5f));
    if (c.inAir) {
      m_physics->unstickFromEdge(true);
      m_actor->setPos(ORV::Vector3(0.0f, 3.0f, 0.0f));
      m_physics->setSpeed(Vector2());
    }
    frame([&](Hero& hero) {
      if (c.action >= 0) hero.onInputActionValue(c.action, 1.0f);
      hero.onInputAction(Hero::kAttack);
    });
    ASSERT_TRUE(in(m_hero->stateHitRelease()));
    ASSERT_EQ(m_hero->combat().getAttackKind(), ORV::Tav_HeroAttackKind::ShrunkLaunch);
    const Vector2 speed = m_physics->getSpeed();
    // the first physics step takes a little off along the ground
    EXPECT_NEAR(speed.x, c.way.x, 0.15f * std::abs(c.way.x) + 0.05f);
    EXPECT_NEAR(speed.y, c.way.y, 0.1f * std::abs(c.way.y) + 1.0f);
    const bool upward = c.way.y > 0.0f;
    EXPECT_EQ(m_hero->combat().isLaunchingUp(), upward);
    EXPECT_EQ(m_hero->combat().getAttackAimAngle() == 90.0f, upward);
    EXPECT_EQ(m_hero->gravity().getMode() == ORV::Tav_HeroGravity::kLaunch, upward);
  }
}

/// Answers the hero's crush query and counts the crushes it takes.
struct CrushLog final : ORV::IEventListener {
  void onEvent(ORV::Event* event) override {
    if (auto* query = dynamic_cast<ORV::EventInteractionQuery*>(event)) {
      query->m_answer = answer;
    } else if (auto* crush = dynamic_cast<ORV::EventCrushed*>(event)) {
      ++crushes;
      hurt = crush->m_words[0];
    }
  }
  std::uint32_t answer = 1;
  int crushes = 0;
  std::uint32_t hurt = 0;
};

// Falling fast onto something that answers a crush, he crushes it once, though he touches two of its
// shapes, and bounces up off it; a slow fall, or something that does not answer, he lands on.
TEST_F(HeroFightTest, aFastFallOntoWhatAnswersACrushCrushesItOnceAndBouncesHimUp) {
  m_heroTemplate.m_phantomShape = new ORV::PhysShapeCircle(0.5f);
  struct Case {
    const char* name;
    std::uint32_t answer;
    float height;
    bool crushed;
  };
  for (const Case& c : {Case{"a fast fall", 1, 8.0f, true}, Case{"no answer", 0, 8.0f, false},
                        Case{"a slow fall", 1, 1.3f, false}}) {
    SCOPED_TRACE(c.name);
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_hero = nullptr;
    standAt(0.0f);
    CrushLog log;
    log.answer = c.answer;
    placeTarget({3.0f, 0.4f}, 4);
    ORV::PhysPhantom* second = addTargetPhantom({3.0f, 0.9f}, 4);
    m_target->registerEventListener(ORV::EventInteractionQuery::kClassId, &log);
    m_target->registerEventListener(ORV::EventCrushed::kClassId, &log);
    m_physics->unstickFromEdge(true);
    m_actor->setPos(ORV::Vector3(3.0f, c.height, 0.0f));
    m_physics->setSpeed(Vector2());
    bool rose = false;
    for (int i = 0; i < 90 && !rose; ++i) {
      frame();
      rose = log.crushes > 0 && m_physics->getSpeed().y > 5.0f;
    }
    EXPECT_EQ(log.crushes, c.crushed ? 1 : 0);
    EXPECT_EQ(rose, c.crushed) << "the crush bounces him up";
    if (c.crushed) {
      EXPECT_TRUE(in(m_hero->stateJump()));
      EXPECT_EQ(log.hurt, 1u) << "a hero of his own size hurts what he crushes";
    } else {
      frames(60);
      EXPECT_TRUE(idle()) << "he lands";
    }
    m_world->destroyPhantom(second);
    m_target->unregisterEventListener(ORV::EventInteractionQuery::kClassId, &log);
    m_target->unregisterEventListener(ORV::EventCrushed::kClassId, &log);
    m_world->destroyPhantom(m_targetPhantom);
    m_targetPhantom = nullptr;
  }
}
