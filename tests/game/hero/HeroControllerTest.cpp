// The hero on a hand-made terrain piece, driven by scripted actions frame by
// frame as the front end sends them: he loads into his idle state with his
// listeners, lands, runs both ways at a bounded speed, stops, jumps off the
// piece and lands back on it, keeps a jump pressed shortly before landing or
// after running off a ledge, attacks only with the punch power-up, reacts to
// hits and kills from outside a frame later, and dies in a death region (the
// player record is reset when he loads again).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeroTerrainFixture.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/fx/ParticleGeneratorPool.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/templates/TemplateDatabase.h"
#include "framework/files/IPFileMgr.h"
#include "game/GameClassRegistration.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/Tav_EventInstantKill.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/events/Tav_HeroQueryEvents.h"
#include "game/events/Tav_LevelEndEvents.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCarrier.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroCurrents.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroImpulses.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroPresence.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using HeroTest::Hero;
using HeroTest::kDt;
using ORV::NameId;
using ORV::Vector2;

namespace {

/// Writes material as the cooked file name.ckd of the data folder and loads it
/// into templates, finished; the path it is found by.
template <class Material>
ORV::FilePath loadMaterial(const TestSupport::TempDir& data, ORV::TemplateDatabase& templates,
                           const char* name, Material& material) {
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(material, ORV::SerializeFlags::kData);
  std::ofstream(data.file(std::string(name) + ".ckd"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const ORV::FilePath path = ORV::FilePath::fromCString(name);
  auto* loaded = templates.loadTemplate<Material>(path);
  EXPECT_NE(loaded, nullptr) << name;
  if (loaded != nullptr) templates.finishTemplateLoad(nullptr, loaded, path);
  return path;
}

class HeroControllerTest : public HeroTest::HeroTerrainFixture {
 protected:
  HeroControllerTest() {
    // the terrain piece: flat ground from -20 to 10, then a drop to a lower floor
    addPolyline({{-20.0f, 0.0f}, {10.0f, 0.0f}});
    addPolyline({{10.0f, -6.0f}, {40.0f, -6.0f}});
  }
};

TEST_F(HeroControllerTest, loadsIntoIdleWithItsListenersInOrderAndLeavesNoneBehind) {
  ORV::EventManager events;
  makeHero({0.0f, 0.5f});
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
  // the 22 states in the hero's order (the swim last), once, also after a second load
  const std::vector<ORV::PlayerControllerState*> order = {
      &m_hero->stateIdle(),       &m_hero->stateHitPrepare(),
      &m_hero->stateHitRelease(), &m_hero->stateJump(),
      &m_hero->stateHelicopter(), &m_hero->stateFalling(),
      &m_hero->stateHanging(),    &m_hero->stateIdleToHang(),
      &m_hero->stateHangToIdle(), &m_hero->stateHangToJump(),
      &m_hero->stateHitReceive(), &m_hero->stateHitReceiveCrash(),
      &m_hero->stateClimbing(),   &m_hero->statePunchComboMitraille(),
      &m_hero->stateWallSlide(),  &m_hero->stateDeadSoul(),
      &m_hero->stateRevive(),     &m_hero->stateHangToStanding(),
      &m_hero->statePlayAnim(),   &m_hero->stateSwing(),
      &m_hero->stateDeath(),      &m_hero->stateSwim()};
  EXPECT_EQ(m_hero->m_states, order);
  m_hero->onOwnerLoaded(ORV::LoadMode::First);
  EXPECT_EQ(m_hero->m_states, order);

  // on an actor of his own: the base's six classes, then his own 67 in order
  // (the door teleport is a teleport, which the base's entry already covers)
  {
    ORV::Actor alone;
    auto* hero = new Hero();
    alone.addComponent(hero);
    hero->setActor(&alone);
    hero->setTemplate(&m_heroTemplate);
    hero->onOwnerLoaded(ORV::LoadMode::First);
    std::vector<ORV::ClassId> his;
    for (const ORV::EventListenerEntry& entry : alone.getEventListeners()) {
      EXPECT_EQ(entry.listeners, std::vector<ORV::IEventListener*>{hero});
      his.push_back(entry.classId);
    }
    ASSERT_EQ(his.size(), 6u + 66u);
    EXPECT_EQ(std::vector<ORV::ClassId>(his.begin() + 6, his.begin() + 9),
              (std::vector<ORV::ClassId>{ORV::EventReset::kClassId, ORV::PunchStim::kClassId,
                                         ORV::EventStickOnPolylineUpdate::kClassId}));
    EXPECT_EQ(his.back(), ORV::Tav_EventTriggerStartTimeAttack::kClassId);
    hero->onActorClearComponents();
  }
  // four classes on the event manager, registered once whatever the loads
  const ORV::ClassId global[] = {
      ORV::EventPlayerActivationChanged::kClassId, ORV::EventPlayerHpChanged::kClassId,
      ORV::EventRevertToLastCheckpoint::kClassId, ORV::Tav_EventTriggerVictory::kClassId};
  for (ORV::ClassId classId : global) EXPECT_EQ(events.getListenerCount(classId), 1u);

  // teardown: nothing of him stays with the event manager, whether the
  // components are cleared or the actor goes with him loaded
  m_hero->onActorClearComponents();
  for (ORV::ClassId classId : global) EXPECT_EQ(events.getListenerCount(classId), 0u);
  EXPECT_EQ(m_hero->getCurrentState(), nullptr);
  m_hero->onOwnerLoaded(ORV::LoadMode::First);
  for (ORV::ClassId classId : global) EXPECT_EQ(events.getListenerCount(classId), 1u);
  m_hero = nullptr;
  m_actor.reset();
  for (ORV::ClassId classId : global) EXPECT_EQ(events.getListenerCount(classId), 0u);
}

// Two states that hand over to each other for ever.
class PingPongState final : public ORV::PlayerControllerState {
 public:
  ORV::NameId getAnimId() const override { return ORV::NameId::fromCString("PingPong"); }
  bool checkStateChange(float /*dt*/) override {
    m_owner->changeState(m_other);
    return true;
  }
  void update(float /*dt*/) override { ++m_updates; }
  PingPongState* m_other = nullptr;
  int m_updates = 0;
};

TEST_F(HeroControllerTest, aStateGraphThatNeverSettlesIsCutOnceAndTheLastStateStillUpdates) {
  makeHero({0.0f, 0.5f});
  PingPongState ping;
  PingPongState pong;
  ping.m_other = &pong;
  pong.m_other = &ping;
  for (PingPongState* state : {&ping, &pong}) state->setOwner(m_hero);
  m_hero->changeState(&ping);
  testing::internal::CaptureStdout();
  frame(runRight);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "PlayerControllerComponent::updateCurrentState infinite\n");
  EXPECT_EQ(ping.m_updates + pong.m_updates, 1);
  EXPECT_EQ(m_hero->input().getBlock().stickX, 0.0f) << "the frame went on to its end";
  m_hero->changeState(&m_hero->stateIdle());
}

TEST_F(HeroControllerTest, anAttackNeedsThePunchPowerUp) {
  ORV::Tav_PowerUpManager powerUps;
  powerUps.registerPowerUps();
  for (const bool punch : {false, true}) {
    SCOPED_TRACE(punch);
    powerUps.setFlag(ORV::Tav_PowerUpManager::kPunch, punch ? 1 : 0);
    standAt(0.0f);
    // placed at his full size
    m_actor->setInitialScale(Vector2(1.0f, 1.0f));
    frame();
    m_hero->onInputAction(Hero::kAttack);
    EXPECT_EQ(m_hero->input().getBlock().attackPressed, 1u) << "the press is in the frame's block either way";
    EXPECT_EQ(m_hero->input().isIdle(false), !punch);
    frame();
    if (punch) {
      // standing at normal size without sprint, a punch starts with its charge
      EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateHitPrepare());
      // once the punch is over he stands again
      for (int i = 0; i < 5 && m_hero->getCurrentState() != &m_hero->stateIdle(); ++i) frame();
      EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
    } else {
      EXPECT_EQ(m_hero->input().getAttackBufferTime(), 0.0f);
      EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
    }
    m_hero->onActorClearComponents();
    m_hero = nullptr;
  }
}

TEST_F(HeroControllerTest, aRelayedHitIsNotHisAndAKillWaitsForTheFrame) {
  ORV::Tav_GameManager manager;
  standAt(0.0f);
  manager.getPlayer().m_hitPoints = 3;
  ORV::RehitStim rehit;
  rehit.m_level = 1;
  m_actor->onEvent(&rehit);
  ORV::Tav_EventInstantKill kill;
  m_actor->onEvent(&kill);
  EXPECT_FALSE(m_hero->isDeadOrDisabled());
  frame();
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateDeath());
  EXPECT_EQ(m_hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathKilled);
  EXPECT_TRUE(manager.getPlayer().isDead());
  manager.getPlayer().m_hitPoints = 3;
}

TEST_F(HeroControllerTest, inputBlockLastsOneFrame) {
  makeHero({0.0f, 0.5f});
  Hero& hero = *m_hero;
  hero.onInputActionValue(Hero::kUp, -1.0f);  // up is full whatever the value
  hero.onInputActionValue(Hero::kDown, 0.5f);
  EXPECT_EQ(hero.input().getBlock().stickY, -0.5f);
  hero.onInputActionValue(Hero::kUp, -1.0f);
  EXPECT_EQ(hero.input().getBlock().stickY, 1.0f);
  hero.onInputActionValue(Hero::kLeft, 0.25f);
  EXPECT_EQ(hero.input().getBlock().stickX, -0.25f);
  for (std::int32_t code : {4, 5, 6, 7, 8, 9, 10, 11, -1}) hero.onInputAction(code);
  const ORV::Tav_HeroInputRoad::InputBlock& block = hero.input().getBlock();
  EXPECT_EQ(block.jumpPressed + block.jumpHeld + block.hoverPressed + block.hoverHeld + block.sprintHeld +
                block.attackPressed + block.attackHeld,
            7u);
  frame();
  EXPECT_EQ(hero.input().getBlock().stickX, 0.0f);
  EXPECT_EQ(hero.input().getBlock().jumpPressed, 0u);
  EXPECT_EQ(hero.input().getBlock().sprintHeld, 0u);
}

TEST_F(HeroControllerTest, landsThenRunsBothWaysAndStops) {
  makeHero({0.0f, 2.0f});
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
  frame();
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateFalling()) << "no ground under him";
  for (int i = 0; i < 120 && !landed(); ++i) frame();
  ASSERT_TRUE(landed());
  EXPECT_NEAR(pos().y, 0.5f, 1e-3f) << "his circle rests on the ground";
  EXPECT_NEAR(pos().x, 0.0f, 1e-3f);

  // running right: the push ramps up, the speed stays under the ground speed cap
  float top = 0.0f;
  float lastX = pos().x;
  for (int i = 0; i < 120; ++i) {
    frame(runRight);
    ASSERT_TRUE(m_physics->isStuck()) << "frame " << i;
    EXPECT_GE(pos().x, lastX - 1e-5f) << "frame " << i;
    lastX = pos().x;
    top = std::max(top, m_physics->getSpeed().x);
  }
  EXPECT_GT(top, 3.0f);
  EXPECT_LT(top, m_heroTemplate.m_groundSpeedFactorCap);
  EXPECT_GT(pos().x, 4.0f);
  EXPECT_FALSE(m_actor->isFlipped());
  EXPECT_NEAR(pos().y, 0.5f, 1e-3f);

  // left: he turns and comes back
  const float turnX = pos().x;
  frames(120, runLeft);
  EXPECT_TRUE(m_actor->isFlipped());
  EXPECT_LT(m_physics->getSpeed().x, -3.0f);
  EXPECT_LT(pos().x, turnX - 2.0f);

  // nothing sent: friction stops him
  frames(60);
  EXPECT_NEAR(m_physics->getSpeed().length(), 0.0f, 1e-4f);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
}

TEST_F(HeroControllerTest, jumpLeavesThePieceAndLandsOnIt) {
  standAt(0.0f);
  frame();  // the landing frame's jump waits a frame
  frame(press);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
  EXPECT_FALSE(m_physics->isStuck()) << "the impulse tears him off the ground at once";
  float top = pos().y;
  int airborne = 0;
  bool fell = false;
  bool steered = false;
  for (; airborne < 240 && !m_physics->isStuck(); ++airborne) {
    frame([](Hero& hero) {
      hero.onInputAction(Hero::kJumpHeld);
      runRight(hero);
    });
    top = std::max(top, pos().y);
    fell = fell || m_hero->getCurrentState() == &m_hero->stateFalling();
    steered = steered || m_hero->air().getAirControlPush().x > 0.0f;
  }
  EXPECT_TRUE(steered) << "the frame's air-control push is kept";
  EXPECT_TRUE(fell) << "the rise ends and he falls";
  ASSERT_TRUE(m_physics->isStuck());
  EXPECT_EQ(m_physics->getCurrentPolyline(), m_polylines[0].get());
  frame();
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
  EXPECT_GT(top, 1.5f) << "jump height above the rest height";
  EXPECT_GT(pos().x, 0.5f) << "air control carried him right";
  EXPECT_NEAR(pos().y, 0.5f, 1e-3f);
}

TEST_F(HeroControllerTest, holdingTheJumpGoesHigherThanATap) {
  auto jumpTop = [this](bool hold) {
    standAt(0.0f);
    frame();
    frame(press);
    float top = pos().y;
    for (int i = 0; i < 240 && !m_physics->isStuck(); ++i) {
      frame([hold](Hero& hero) {
        if (hold) hero.onInputAction(Hero::kJumpHeld);
      });
      top = std::max(top, pos().y);
    }
    m_hero->onActorClearComponents();
    m_hero = nullptr;
    return top;
  };
  const float tap = jumpTop(false);
  const float held = jumpTop(true);
  EXPECT_GT(tap, 1.0f);
  EXPECT_GT(held, tap + 0.2f);
}

TEST_F(HeroControllerTest, jumpPressedJustBeforeLandingIsKept) {
  struct Case {
    int framesBeforeLanding;
    bool jumps;
  };
  // the press stays pending 0.2 s: 9 frames (0.15 s) before the landing it still jumps, 15 (0.25 s) not;
  // the hover is off, as in the first levels (a press in the air would start it)
  ORV::Tav_PowerUpManager powerUps;
  powerUps.registerPowerUps();
  powerUps.setFlag(ORV::Tav_PowerUpManager::kFly, 0);
  for (const Case c : {Case{9, true}, Case{15, false}}) {
    SCOPED_TRACE(c.framesBeforeLanding);
    // how many frames the fall from 3 takes
    makeHero({0.0f, 3.0f});
    int fall = 0;
    while (!m_physics->isStuck() && fall < 240) {
      frame();
      ++fall;
    }
    m_hero->onActorClearComponents();

    makeHero({0.0f, 3.0f});
    frames(fall - c.framesBeforeLanding);
    frame(press);
    frames(c.framesBeforeLanding + 3);
    bool jumped = false;
    for (int i = 0; i < 20; ++i) {
      frame();
      jumped = jumped || m_hero->getCurrentState() == &m_hero->stateJump();
    }
    EXPECT_EQ(jumped, c.jumps);
    m_hero->onActorClearComponents();
    m_hero = nullptr;
  }
}

TEST_F(HeroControllerTest, jumpJustAfterRunningOffALedge) {
  standAt(8.0f);
  // run right until he leaves the ledge at x = 10
  for (int i = 0; i < 120 && m_physics->isStuck(); ++i) frame(runRight);
  ASSERT_FALSE(m_physics->isStuck());
  frame(runRight);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateFalling());
  frame([](Hero& hero) {
    runRight(hero);
    press(hero);
  });
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateJump()) << "within the grace time after leaving";
  frame(runRight);
  EXPECT_GT(m_physics->getSpeed().y, 5.0f) << "the jump's impulse";
}

TEST_F(HeroControllerTest, deathRegionKillsAndReloadResetsThePlayer) {
  ORV::Tav_GameManager manager;
  ORV::RegionsManager regions;
  // a death region over the lower floor
  ORV::PolyLine& region = addPolyline({{12.0f, -7.0f}, {12.0f, -2.0f}, {30.0f, -2.0f}, {30.0f, -7.0f}}, true);
  regions.addRegion(region.getHandle(), ORV::NameId(ORV::Tav_HeroRegions::kDeathRegion), 0.0f);

  standAt(8.0f);
  EXPECT_EQ(m_hero->getPlayerIndex(), 0);
  EXPECT_EQ(manager.getPlayer().m_actor, m_actor->getHandle());
  EXPECT_FALSE(m_hero->isDeadOrDisabled());
  for (int i = 0; i < 300 && !m_hero->isDeadOrDisabled(); ++i) frame(runRight);
  ASSERT_TRUE(m_hero->isDeadOrDisabled());
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateDeath());
  EXPECT_EQ(m_hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathKilled);
  EXPECT_TRUE(manager.getPlayer().isDead());
  EXPECT_GT(pos().x, 12.0f);
  // dead, he no longer moves
  const Vector2 at = pos();
  frames(30, runRight);
  EXPECT_EQ(pos().x, at.x);
  EXPECT_EQ(pos().y, at.y);

  // the level restarts: the hero loads again and the player record comes back
  m_hero->onActorClearComponents();
  standAt(0.0f);
  EXPECT_FALSE(manager.getPlayer().isDead());
  EXPECT_FALSE(m_hero->isDeadOrDisabled());
  regions.removeRegion(region.getHandle());
}

TEST_F(HeroControllerTest, sprintRaisesTheSpeedCapAndLandingWithoutInputBlocksIt) {
  standAt(-19.0f);
  // he landed without a direction: sprint held alone stays off for the block time
  auto sprint = [](Hero& hero) { hero.onInputAction(Hero::kSprintHeld); };
  frames(30, sprint);
  EXPECT_FALSE(m_hero->ground().isSprinting());
  frames(31, sprint);
  EXPECT_TRUE(m_hero->ground().isSprinting()) << "after the block time";
  EXPECT_NE(m_hero->body().getFlags() & Hero::kFlagSprint, 0);

  // sprinting right goes past the running cap, under the edge speed limit
  float top = 0.0f;
  for (int i = 0; i < 90; ++i) {
    frame([](Hero& hero) {
      hero.onInputAction(Hero::kSprintHeld);
      runRight(hero);
    });
    ASSERT_TRUE(m_physics->isStuck()) << "frame " << i;
    top = std::max(top, m_physics->getSpeed().x);
  }
  EXPECT_GT(top, m_heroTemplate.m_groundSpeedFactorCap * 1.5f);
  EXPECT_LT(top, m_heroTemplate.m_edgeSpeedLimit);
  EXPECT_NEAR(m_hero->ground().getSprintClock(), m_heroTemplate.m_sprintRampTime, 1e-4f);

  // running without sprint: the raised cap winds down with the sprint clock
  frames(20, runRight);
  EXPECT_FALSE(m_hero->ground().isSprinting());
  // the clock follows the sprint state of the frame before: 19 frames down
  EXPECT_NEAR(m_hero->ground().getSprintClock(), m_heroTemplate.m_sprintRampTime - 19 * kDt, 1e-3f);
  EXPECT_LT(m_physics->getSpeed().x, top - 1.0f);
}

TEST_F(HeroControllerTest, playAnimRequestHoldsUntilTheStateIsChangedFromOutside) {
  standAt(0.0f);
  ORV::Tav_EventPlayAnimState play(ORV::NameId::fromCString("Dance"));
  m_actor->onEvent(&play);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle()) << "the request waits for the next update";
  frame();
  ASSERT_EQ(m_hero->getCurrentState(), &m_hero->statePlayAnim());
  EXPECT_EQ(m_hero->getCurrentState()->getAnimId(), ORV::NameId::fromCString("Dance"));
  // neither running nor jumping takes him out of it
  frames(30, [](Hero& hero) {
    runRight(hero);
    press(hero);
  });
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->statePlayAnim());
  EXPECT_TRUE(m_physics->isStuck());
  ORV::EventQueryIsDead query;
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_dead, 0u);
  m_hero->life().requestDeath(ORV::Tav_HeroLife::kDeathCrushed);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateDeath());
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_dead, 1u);
  // a request while dead is dropped
  m_actor->onEvent(&play);
  frame();
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateDeath());
}

// The landing feedback: an edge without a loaded material plays the hero's own
// "LandFx" effect; an edge of a material plays the feedback archetype of that
// material, from the feedback manager's particles. Standing on does not repeat it.
TEST_F(HeroControllerTest, landingPlaysTheLandFeedbackOfTheEdgesMaterial) {
  const NameId landFx = NameId::fromCString("LandFx");
  const NameId dust = NameId::fromCString("dust");
  const NameId chips = NameId::fromCString("chips");
  auto particles = [](const char* name) {
    auto descriptor = std::make_unique<ORV::FxBankDescriptor>();
    descriptor->m_name = NameId::fromCString(name);
    descriptor->m_particles.m_parameters.m_maxParticles = 4;
    descriptor->m_particles.m_parameters.m_emitCount = 4;
    return descriptor;
  };
  // the lower floor is of rock, a material loaded by the template database
  TestSupport::TempDir data;
  TestSupport::ScopedPaths paths(data.path());
  Vesk::IPFileMgr files;
  ORV::TemplateDatabase templates;
  templates.setLoadingEnabled(true);
  ORV::FeedbackFXManager feedback;
  ORV::FeedbackFXManager_Template archetypes;
  archetypes.m_fxBanks.push_back(particles("chips"));
  ORV::FxDescriptor& onRock =
      archetypes.m_archetypes[NameId::fromCString("DefaultActor")][NameId::fromCString("rock")][landFx];
  onRock.m_extraParticleEffects = {chips};
  feedback.setArchetypes(archetypes);
  ORV::GameMaterial_Template rock;
  rock.m_feedbackId = NameId::fromCString("rock");
  const ORV::FilePath rockPath = loadMaterial(data, templates, "rock.gmt", rock);
  m_polylines[1]->points().setGameMaterial(rockPath.getNameId());

  // the hero's effects: his own dust on landing, on an FX bank
  ORV::ParticleGeneratorPool pool;
  ORV::FxBankComponent_Template bankData;
  bankData.m_descriptors.push_back(particles("dust"));
  ORV::FXControllerComponent_Template fxData;
  fxData.m_effects.push_back(std::make_unique<ORV::FxDescriptor>());
  fxData.m_effects.back()->m_name = landFx;
  fxData.m_effects.back()->m_particleEffect = dust;
  fxData.onTemplateLoaded();
  // the actor goes before the templates, the managers and the data folder it uses
  struct OnExit {
    std::function<void()> run;
    ~OnExit() { run(); }
  } actorGoesFirst{[this] {
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_hero = nullptr;
    m_actor.reset();
  }};
  makeHero({8.0f, 2.0f});
  auto* bank = static_cast<ORV::FxBankComponent*>(bankData.createComponent());
  auto* fx = static_cast<ORV::FXControllerComponent*>(fxData.createComponent());
  for (ORV::ActorComponent* component :
       {static_cast<ORV::ActorComponent*>(bank), static_cast<ORV::ActorComponent*>(fx)}) {
    m_actor->addComponent(component);
    component->setActor(m_actor.get());
  }
  bank->setTemplate(&bankData);
  fx->setTemplate(&fxData);
  bank->onOwnerLoaded(ORV::LoadMode::First);
  fx->onOwnerLoaded(ORV::LoadMode::First);
  auto started = [bank] {
    std::vector<NameId> names;
    for (std::uint32_t i = 0; i < bank->getInstances().size(); ++i) names.push_back(bank->getFxName(i));
    return names;
  };

  for (int i = 0; i < 120 && !m_physics->isStuck(); ++i) frame();
  ASSERT_TRUE(m_physics->isStuck());
  EXPECT_TRUE(started().empty());
  frame();  // the controller, updated before the physics, sees the landing a frame later
  EXPECT_EQ(started(), std::vector<NameId>{dust});
  frames(10);
  EXPECT_EQ(started(), std::vector<NameId>{dust}) << "standing on plays nothing more";

  // off the ledge onto the rock floor
  for (int i = 0; i < 120 && m_physics->isStuck(); ++i) frame(runRight);
  for (int i = 0; i < 240 && !m_physics->isStuck(); ++i) frame(runRight);
  ASSERT_TRUE(m_physics->isStuck());
  frame(runRight);
  ASSERT_EQ(m_physics->getCurrentPolyline(), m_polylines[1].get());
  EXPECT_EQ(started(), (std::vector<NameId>{dust, chips}));
  EXPECT_EQ(feedback.getUsedFxSlots(), 1u);
}

}  // namespace

// The clocks around the state machine: the acrobatic window closes after its
// time (another listener's answer stays), a timed gravity blends back to 1,
// and the soft-collision presence goes while he runs and comes back with no
// weight once he stands, gaining it over its delay and blend time.
TEST_F(HeroControllerTest, theWindowsAndBlendsAroundTheStateMachineRunOutOnTime) {
  standAt(0.0f);
  const auto acrobatic = [this](std::int32_t answered) {
    ORV::Tav_EventQueryIsAccrobatic query;
    query.m_acrobatic = answered;
    m_actor->onEvent(&query);
    return query.m_acrobatic;
  };
  EXPECT_EQ(acrobatic(0), 0);
  m_hero->air().startAcrobaticWindow();
  m_hero->air().startAcrobaticWindow();
  EXPECT_EQ(m_hero->air().getAcrobaticCounter(), 2u);
  frames(5);
  EXPECT_EQ(acrobatic(0), 1) << "open for 0.1 s";
  frames(2);
  EXPECT_EQ(m_hero->air().getAcrobaticCounter(), 0u);
  EXPECT_EQ(acrobatic(0), 0);
  EXPECT_EQ(acrobatic(1), 1) << "closed, another listener's answer stays";

  m_hero->gravity().setMode(ORV::Tav_HeroGravity::kTimed, 0.4f);
  EXPECT_FLOAT_EQ(m_physics->getGravityMultiplier(), 0.4f);
  frames(60);
  EXPECT_NEAR(m_physics->getGravityMultiplier(), 0.7f, 0.01f) << "half of its time";
  frames(61);
  EXPECT_EQ(m_hero->gravity().getMode(), ORV::Tav_HeroGravity::kNone);
  EXPECT_EQ(m_physics->getGravityMultiplier(), 1.0f);

  const auto presence = [this] {
    ORV::Tav_EventQueryAIData query;
    m_actor->onEvent(&query);
    return std::pair(query.m_radius, query.m_pushable);
  };
  EXPECT_FLOAT_EQ(presence().first, m_physics->getScaledRadius());
  frames(10, runRight);
  EXPECT_EQ(presence().first, 0.0f) << "others pass through him while he runs";
  frame();
  EXPECT_FLOAT_EQ(presence().first, m_physics->getScaledRadius());
  EXPECT_EQ(presence().second, 0.0f);
  frames(60);
  EXPECT_EQ(presence().second, 0.0f) << "within the delay";
  frames(60);
  EXPECT_NEAR(presence().second, 0.5f, 0.02f) << "half way through the blend";
  frames(62);
  EXPECT_EQ(presence().second, 1.0f);
}

TEST_F(HeroControllerTest, aCheckpointReloadRevivesADeadHeroAndSnapsHimToTheGround) {
  ORV::Tav_GameManager manager;
  ORV::EventRevertToLastCheckpoint revert;
  // a living hero keeps his state and hit points
  standAt(0.0f);
  manager.getPlayer().m_hitPoints = 2;
  m_hero->onEvent(&revert);
  EXPECT_TRUE(m_hero->isSnapToGroundRequested());
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
  EXPECT_EQ(manager.getPlayer().m_hitPoints, 2);
  frame();
  EXPECT_FALSE(m_hero->isSnapToGroundRequested());
  EXPECT_TRUE(m_physics->isStuck());

  // a dead one stands again with one hit point
  m_hero->life().requestDeath(ORV::Tav_HeroLife::kDeathKilled);
  ASSERT_TRUE(m_hero->isDeadOrDisabled());
  m_hero->onEvent(&revert);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateIdle());
  EXPECT_EQ(manager.getPlayer().m_hitPoints, 1);
  EXPECT_FALSE(m_hero->isDeadOrDisabled());
}

// The sound component and the FX bank read his speed, his speed along his
// facing, his speed against gravity and his attack level by name.
TEST_F(HeroControllerTest, theFxBanksInputsFollowHisSpeed) {
  ORV::FxBankComponent_Template bankData;
  for (const char* name : {"Speed", "Unrelated"}) {
    ORV::InputDesc input;
    input.m_name = NameId::fromCString(name);
    bankData.m_inputs.push_back(input);
  }
  for (std::uint32_t id : {0xee31b1bau, 0x1b7d047du, 0xb571e94au}) {
    ORV::InputDesc input;
    input.m_name = NameId(id);
    bankData.m_inputs.push_back(input);
  }
  standAt(0.0f);
  auto* bank = static_cast<ORV::FxBankComponent*>(bankData.createComponent());
  m_actor->addComponent(bank);
  bank->setActor(m_actor.get());
  bank->setTemplate(&bankData);
  bank->onOwnerLoaded(ORV::LoadMode::First);
  // he finds his siblings as his actor loads: once more, now that the bank is there
  m_hero->onOwnerLoaded(ORV::LoadMode::First);
  frames(30, runLeft);
  m_hero->updateFxInputCriteria();
  const ORV::AnimInputVector& inputs = bank->getInputValues();
  ASSERT_EQ(inputs.size(), 5u);
  const Vector2 speed = m_physics->getSpeed();
  ASSERT_LT(speed.x, -1.0f);
  EXPECT_FLOAT_EQ(inputs[0].asFloat(), speed.length());
  EXPECT_EQ(inputs[1].asFloat(), 0.0f);
  EXPECT_NEAR(inputs[2].asFloat(), -speed.x, 1e-4f) << "facing left, he runs forwards";
  EXPECT_NEAR(inputs[3].asFloat(), 0.0f, 1e-4f) << "along flat ground";
  EXPECT_EQ(inputs[4].asFloat(), 0.0f);
}

// A "current" region whose material flows carries him the way its owner faces;
// leaving it, he keeps its push as speed.
TEST_F(HeroControllerTest, aCurrentCarriesHimTheWayItsOwnerFacesAndLeavingItKeepsItsPush) {
  TestSupport::TempDir data;
  TestSupport::ScopedPaths paths(data.path());
  Vesk::IPFileMgr files;
  ORV::TemplateDatabase templates;
  templates.setLoadingEnabled(true);
  ORV::GameMaterial_Template flow;
  flow.m_moveSpeed = 3.0f;
  const ORV::FilePath flowPath = loadMaterial(data, templates, "flow.gmt", flow);
  ORV::RegionsManager regions;
  ORV::Actor owner;
  ORV::PolyLine& current =
      addPolyline({{-4.0f, -1.0f}, {-4.0f, 3.0f}, {8.0f, 3.0f}, {8.0f, -1.0f}, {-4.0f, -1.0f}}, true);
  current.points().setGameMaterial(flowPath.getNameId());
  current.setOwner(&owner);
  regions.addRegion(current.getHandle(), NameId(ORV::Tav_HeroRegions::kCurrentRegion), 0.0f);
  struct OnExit {
    std::function<void()> run;
    ~OnExit() { run(); }
  } actorGoesFirst{[&] {
    regions.removeRegion(current.getHandle());
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_hero = nullptr;
    m_actor.reset();
  }};

  // it carries him while he drops onto the ground too
  standAt(-3.0f);
  EXPECT_GT(pos().x, -2.5f);
  ASSERT_EQ(m_hero->currents().getRegion(), current.getHandle());
  const float x = pos().x;
  frames(30);
  EXPECT_NEAR(pos().x - x, 1.5f, 0.05f) << "carried at 3 units a second, standing";
  EXPECT_TRUE(m_physics->isStuck());
  for (int i = 0; i < 240 && Hero::isSet(m_hero->currents().getRegion()); ++i) frame();
  ASSERT_FALSE(Hero::isSet(m_hero->currents().getRegion()));
  EXPECT_GT(m_physics->getSpeed().x, 1.0f) << "out of it, he keeps its push (standing, he had none)";
  EXPECT_EQ(m_hero->currents().getPush(), Vector2());
}

// The flags word's bits as others ask for them: the pedestal is 0x20 (0x10 is
// the alternative shape), the sprint 0x4.
TEST_F(HeroControllerTest, theFlagsWordAnswersThePedestalAndSprintQueries) {
  makeHero({0.0f, 0.5f});
  struct Case {
    std::uint16_t flags;
    std::int32_t pedestal;
    std::uint32_t sprinting;
  };
  for (const Case& c : {Case{0x20, 1, 0}, Case{0x10, 0, 0}, Case{0x04, 0, 1}, Case{0x24, 1, 1}}) {
    SCOPED_TRACE(c.flags);
    m_hero->body().setFlags(c.flags);
    ORV::Tav_EventQueryIsInPedestal pedestal;
    ORV::EventQueryIsSprinting sprinting;
    m_actor->onEvent(&pedestal);
    m_actor->onEvent(&sprinting);
    EXPECT_EQ(pedestal.m_isPedestal, c.pedestal);
    EXPECT_EQ(sprinting.m_sprinting, c.sprinting);
  }
}

// A carrier under him: its speed is measured where he stood on it, and a jump
// takes the material's shares of it, along the side axis and against gravity
// (only a rising carrier lifts him).
TEST_F(HeroControllerTest, aJumpOffAMovingLiftTakesTheMaterialsSharesOfItsSpeed) {
  TestSupport::TempDir data;
  TestSupport::ScopedPaths paths(data.path());
  Vesk::IPFileMgr files;
  ORV::TemplateDatabase templates;
  templates.setLoadingEnabled(true);
  ORV::Tav_GameMaterial_Template lift;
  lift.m_carrierTransferFactors = Vector2(0.5f, 1.0f);
  const ORV::FilePath liftPath = loadMaterial(data, templates, "lift.gmt", lift);
  ORV::Actor owner;
  ORV::PolyLine& platform = addPolyline({{12.0f, -3.0f}, {22.0f, -3.0f}});
  platform.points().setGameMaterial(liftPath.getNameId());
  platform.setOwner(&owner);
  struct OnExit {
    std::function<void()> run;
    ~OnExit() { run(); }
  } actorGoesFirst{[this] {
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_hero = nullptr;
    m_actor.reset();
  }};
  standAt(17.0f);
  ASSERT_EQ(m_physics->getPolylineHandle(), platform.getHandle().value());
  EXPECT_EQ(m_hero->carrier().getTransferFactors(), Vector2(0.5f, 1.0f));
  EXPECT_EQ(m_hero->carrier().getSpeed(), Vector2()) << "a carrier standing still";

  // 0.05 a frame is 3 units a second; a jump's force acts over one step
  struct Case {
    const char* name;
    Vector2 step;
    Vector2 boost;
  };
  for (const Case& c :
       {Case{"rising", {0.0f, 0.05f}, {0.0f, 3.0f / kDt}}, Case{"sinking", {0.0f, -0.05f}, {0.0f, 0.0f}},
        Case{"sliding", {0.05f, 0.0f}, {0.5f * 3.0f / kDt, 0.0f}}}) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 5; ++i) {
      platform.translatePoints(c.step);
      frame();
    }
    ASSERT_TRUE(m_physics->isStuck());
    EXPECT_NEAR(m_hero->carrier().getSpeed().x, c.step.x / kDt, 1e-2f);
    EXPECT_NEAR(m_hero->carrier().getSpeed().y, c.step.y / kDt, 1e-2f);
    EXPECT_NEAR(m_hero->carrier().jumpBoost().x, c.boost.x, 0.5f);
    EXPECT_NEAR(m_hero->carrier().jumpBoost().y, c.boost.y, 0.5f);
    frames(2);
  }

  // off the rising lift he leaves 3 units a second faster than off the still one
  const auto jumpSpeed = [&](float rise) {
    platform.translatePoints({0.0f, rise});
    frame();
    platform.translatePoints({0.0f, rise});
    frame(press);
    EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
    return m_physics->getSpeed().y;
  };
  const float still = jumpSpeed(0.0f);
  for (int i = 0; i < 240 && !landed(); ++i) frame();
  ASSERT_TRUE(landed());
  frames(10);
  EXPECT_NEAR(jumpSpeed(0.05f) - still, 3.0f, 0.1f);
}

// The road's flags: landing gives the air attack back unless he runs up a wall;
// an activation holds for the update that follows it.
TEST_F(HeroControllerTest, landingGivesTheAirAttackBackOffAWallRunAndAnActivationLastsOneUpdate) {
  standAt(0.0f);
  m_hero->combat().setAirAttackUsed(true);
  frame();
  EXPECT_FALSE(m_hero->combat().isAirAttackUsed());
  m_hero->modeChanges().changeMode(Hero::kModeWallRun);
  m_hero->combat().setAirAttackUsed(true);
  frame();
  EXPECT_TRUE(m_hero->combat().isAirAttackUsed()) << "a wall run is on an edge, not on the ground";

  int player = 0;
  ORV::EventPlayerActivationChanged activation;
  activation.m_player = &player;
  activation.m_word1 = 1;
  m_hero->life().onPlayerActivationChanged(activation);
  EXPECT_TRUE(m_hero->life().isJustActivated());
  frame();
  EXPECT_FALSE(m_hero->life().isJustActivated());
}

// One snapping to him without a pose is given his actor's place and side.
TEST_F(HeroControllerTest, heAnswersTheSnapQueryWithHisPlaceAndSide) {
  makeHero({3.0f, 0.5f});
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped);
    m_actor->setFlipped(flipped);
    ORV::EventQuerySnapData query;
    m_actor->onEvent(&query);
    EXPECT_EQ(query.getPosition(), Vector2(3.0f, 0.5f));
    EXPECT_EQ(query.getDepth(), 0.0f);
    EXPECT_EQ(query.getAngle(), m_actor->getAngle());
    EXPECT_EQ(query.isNotFlipped(), !flipped);
  }
}

// A bounce carries him onto the place of the stim that bounced him, over the template's bounce target time.
TEST_F(HeroControllerTest, aBounceStimCarriesHimOntoItsPlace) {
  standAt(0.0f);
  ORV::BounceStim stim;
  stim.m_bounceType = ORV::impulseKindNumber(ORV::Tav_HeroImpulseKind::UpBounce);
  stim.m_direction = Vector2(0.0f, 1.0f);
  stim.m_position = Vector2(1.5f, 0.5f);
  m_actor->onEvent(&stim);
  EXPECT_EQ(stim.m_refused, 0u);
  EXPECT_EQ(m_hero->impulses().getImpulse().target, stim.m_position);
  const int flight = int(std::ceil(m_heroTemplate.m_bounceTargetTime / kDt)) + 3;
  frames(flight);
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateJump());
  EXPECT_NEAR(pos().x, 1.5f, 0.05f) << "the flight ends over the stim's place";
}

// The template's wall-stick setting reaches the character physics as it loads.
TEST_F(HeroControllerTest, theWallStickSettingReachesThePhysicsAsHeLoads) {
  for (const std::int32_t setting : {1, 0}) {
    SCOPED_TRACE(setting);
    if (m_hero != nullptr) m_hero->onActorClearComponents();
    m_heroTemplate.m_wallStickSetting = setting;
    m_physicsTemplate.m_radius = 0.5f;
    makeHero({0.0f, 0.5f});
    EXPECT_EQ(m_physics->m_wallRun, std::uint32_t(setting));
  }
}

// Under a ceiling that touches the top of his shape he keeps his compact shape: a jump is refused and
// his punch is the compact one; once he is out from under it he stands up and jumps again.
TEST_F(HeroControllerTest, underALowCeilingHeIsCompactPunchesLowAndCannotJump) {
  m_heroTemplate.m_phantomShape = new ORV::PhysShapeCircle(0.5f);
  m_heroTemplate.m_compactPhantomShape = new ORV::PhysShapeCircle(0.3f);
  standAt(0.0f);
  const auto shapeRadius = [this] {
    return static_cast<const ORV::PhysShapeCircle*>(m_hero->getPhantomShape())->getRadius();
  };
  EXPECT_EQ(shapeRadius(), 0.5f);
  // his circle reaches 1.0 above the ground: the ceiling's underside, facing down, grazes it
  addPolyline({{4.0f, 0.95f}, {-4.0f, 0.95f}});
  frame();
  EXPECT_NE(m_hero->body().getFlags() & Hero::kFlagAltShape, 0);
  EXPECT_EQ(shapeRadius(), 0.3f);
  frames(10, [](Hero& hero) {
    hero.onInputAction(Hero::kJump);
    hero.onInputAction(Hero::kJumpHeld);
  });
  EXPECT_TRUE(landed()) << "no jump under the ceiling";

  ORV::Tav_PowerUpManager powerUps;
  powerUps.registerPowerUps();
  powerUps.setFlag(ORV::Tav_PowerUpManager::kPunch, 1);
  frame([](Hero& hero) { hero.onInputAction(Hero::kAttack); });
  EXPECT_EQ(m_hero->getCurrentState(), &m_hero->stateHitRelease());
  EXPECT_EQ(m_hero->combat().getAttackKind(), ORV::Tav_HeroAttackKind::CompactPunch) << "the compact punch";
}
