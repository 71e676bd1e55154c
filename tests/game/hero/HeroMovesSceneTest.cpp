// The hero in a test scene of our own (data/scenes/test_moves.isc.json: ground
// with slopes, a wall leaning at 75 degrees to run up, a springpad, a crusher),
// from the build's cooked data, driven frame by frame through the front end's
// entry points: bounces on the springpad rise to the template's heights by their
// strength, the crusher crushes him standing under it, held down he ducks into his compact
// shape and crouches, a run up the wall and the jump from it tell the front end which way he
// runs, a kick off a wall puffs dust from the wall's grass, his jump, hover, punch, hurt and death
// have sounds of their own, and pictures of him running, hovering, running up the wall and kicking
// off it match the stored ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/sound/SoundComponent.h"
#include "engine/sound/SoundDescriptor.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameFlowHost.h"
#include "game/rules/Tav_GameManager.h"
#include "game/rules/Tav_PowerUpManager.h"
#include "support/LevelSceneFixture.h"
#include "support/ReferencePicture.h"

namespace {

using Hero = ORV::Tav_PlayerControllerComponent;

std::string reference(const char* name) {
  return std::string(TAVRIN_SOURCE_DIR) + "/tests/game/hero/reference/" + name;
}

struct RecordingHost final : ORV::Tav_GameFlowHost {
  void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t kind) override {
    reports.push_back({code, std::int32_t(durationMs), kind});
  }
  void clearChrono(bool) override {}
  std::vector<std::array<std::int32_t, 3>> reports;
};

class HeroMovesSceneTest : public TestSupport::LevelSceneFixture {
 protected:
  void adoptManagers() override {
    game = &m_engine->adopt(ORV::AdoptedManager::kGameRules, std::make_unique<ORV::Tav_GameManager>());
    powerUps = &m_engine->adopt(ORV::AdoptedManager::kPowerUps, std::make_unique<ORV::Tav_PowerUpManager>());
    powerUps->registerPowerUps();
  }
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    loadLevel("scenes/test_moves.isc");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(hero, nullptr);
    game->setGameFlowHost(&host);
    game->getPlayer().m_actor = heroActor->getHandle();
    game->getPlayer().m_hitPoints = 1;
    physics = static_cast<ORV::StickToPolylinePhysComponent*>(
        heroActor->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
    ASSERT_NE(physics, nullptr);
    for (int i = 0; i < 120 && !(heroActor->isResourcesReady() && standing()); ++i) runFrames(1);
    ASSERT_TRUE(standing());
  }
  void TearDown() override {
    if (game != nullptr) game->setGameFlowHost(nullptr);
    LevelSceneFixture::TearDown();
  }

  bool standing() const { return physics->isStuck() && hero->getCurrentState() == &hero->stateIdle(); }
  ORV::Vector2 pos() const { return {heroActor->getPos().x, heroActor->getPos().y}; }
  /// One frame with the front end's actions.
  template <class Actions>
  void frame(Actions actions) {
    actions(*hero);
    runFrames(1);
  }
  static void right(Hero& h) { h.onInputActionValue(Hero::kRight, 1.0f); }
  static void sprintRight(Hero& h) {
    h.onInputAction(Hero::kSprintHeld);
    right(h);
  }
  static void press(Hero& h) {
    h.onInputAction(Hero::kHoverPressed);
    h.onInputAction(Hero::kJump);
    hold(h);
  }
  static void hold(Hero& h) {
    h.onInputAction(Hero::kJumpHeld);
    h.onInputAction(Hero::kHoverHeld);
  }
  static void none(Hero&) {}
  /// From the ground before the leaning wall, a sprint to the right until he runs on the wall
  /// (his edge a wall); false when he never gets there.
  bool sprintUpTheWall() {
    teleport({14.0f, 1.0f});
    for (int i = 0; i < 60 && !standing(); ++i) frame(sprintRight);
    for (int i = 0; i < 240; ++i) {
      frame(sprintRight);
      const ORV::PolyLineEdge* edge = physics->getCurrentEdge();
      if (edge != nullptr && ORV::Tav_HeroNumbers::edgeKind(physics->getEdgeOrientation(edge->m_direction)) ==
                                 ORV::Tav_HeroNumbers::EdgeKind::Wall)
        return true;
    }
    return false;
  }
  /// Places him standing at x on the ground.
  void teleport(ORV::Vector2 at) {
    heroActor->setPos(ORV::Vector3(at.x, at.y, heroActor->getPos().z));
    physics->unstickFromEdge(true);
    physics->setSpeed(ORV::Vector2());
  }

  ORV::Tav_GameManager* game = nullptr;
  ORV::Tav_PowerUpManager* powerUps = nullptr;
  ORV::StickToPolylinePhysComponent* physics = nullptr;
  RecordingHost host;
};

TEST_F(HeroMovesSceneTest, bouncesOnTheSpringpadRiseToTheHeightOfTheirStrength) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const ORV::Tav_PlayerControllerComponent_Template& data = *hero->heroTemplate();
  // no hover here: a press in the air is a jump waiting for the landing
  powerUps->setFlag(ORV::Tav_PowerUpManager::kFly, 0);
  struct Case {
    bool jumpBuffered;
    float height;
  };
  // without a jump a small bounce, with one pressed just before the landing a medium one
  for (const Case c :
       {Case{false, data.m_bounceHeightKind3Level1}, Case{true, data.m_bounceHeightKind3Level2}}) {
    SCOPED_TRACE(c.jumpBuffered);
    // dropped over the pad (he may still be bouncing from the case before)
    teleport({-32.0f, 5.0f});
    for (int i = 0; i < 30 && hero->getCurrentState() != &hero->stateFalling(); ++i) frame(none);
    ASSERT_EQ(hero->getCurrentState(), &hero->stateFalling());
    int frames = 0;
    while (hero->getCurrentState() != &hero->stateJump() && frames < 180) {
      const bool nearPad = pos().y < 2.2f && physics->getSpeed().y < 0.0f;
      frame(c.jumpBuffered && nearPad ? press : none);
      ++frames;
    }
    ASSERT_EQ(hero->getCurrentState(), &hero->stateJump()) << "he never bounced";
    // the impulse gives v = sqrt(2 |g| h), less the step of gravity it shared
    const float g = hero->gravity().getGravity().length();
    EXPECT_NEAR(physics->getSpeed().y + g / 60.0f, std::sqrt(2.0f * g * c.height), 0.05f);
    const float start = pos().y;
    float top = start;
    for (int i = 0; i < 120 && physics->getSpeed().y >= 0.0f; ++i) {
      frame(none);
      top = std::max(top, pos().y);
    }
    EXPECT_NEAR(top - start, c.height, 0.15f * c.height);
  }
}

// The crusher between the springpad and his place pounds from the start: standing
// under it he is crushed.
TEST_F(HeroMovesSceneTest, theCrusherPoundingOnItsOwnCrushesHimStandingUnderIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  auto* crusher = static_cast<ORV::Actor*>(level->findPickableByName("crusher"));
  ASSERT_NE(crusher, nullptr);
  teleport({crusher->getPos().x, 0.6f});
  for (int i = 0; i < 240 && hero->getCurrentState() != &hero->stateDeath(); ++i) frame(none);
  EXPECT_EQ(hero->getCurrentState(), &hero->stateDeath());
  EXPECT_EQ(hero->life().getDeathCause(), ORV::Tav_HeroLife::kDeathCrushed) << "crushed";
}

// A kick off a wall, from the wall he runs up and from the one he drifts into, plays the wall-jump
// effect on the wall's material: on grass, a puff of dust where he leaves it.
TEST_F(HeroMovesSceneTest, aKickOffAWallPuffsDustFromTheWallsMaterial) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const auto* fx = static_cast<const ORV::FXControllerComponent*>(heroActor->findFXControllerComponent());
  const auto* bank = static_cast<const ORV::FxBankComponent*>(heroActor->findFxBankComponent());
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(bank, nullptr);
  // the particles of the wall-jump row he plays (null: none plays)
  const auto puff = [&]() -> const ORV::FxInstance* {
    for (std::uint32_t i = 0; i < fx->getRowCount(); ++i) {
      const ORV::FXControllerComponent::Row* row = fx->getRow(i);
      if (row == nullptr || row->descriptor == nullptr ||
          row->descriptor->m_name != ORV::Tav_HeroEffects::kWallJumpFx || row->extraParticles.size() != 1 ||
          row->extraParticles[0].index < 0)
        continue;
      return &bank->getInstances()[std::size_t(row->extraParticles[0].index)];
    }
    return nullptr;
  };
  const ORV::NameId dust = ORV::NameId::fromCString("fb_wall_puff");

  // off the wall: hovering beside the tall wall at the far left, drifted into it, a jump
  powerUps->setFlag(ORV::Tav_PowerUpManager::kFly, 1);
  static constexpr auto left = [](Hero& h) { h.onInputActionValue(Hero::kLeft, 1.0f); };
  static constexpr auto leftHold = [](Hero& h) {
    left(h);
    hold(h);
  };
  for (int i = 0; i < 30; ++i) frame(left);
  ASSERT_TRUE(heroActor->isFlipped()) << "he faces the wall";
  teleport({-36.0f, 9.5f});
  for (int i = 0; i < 20; ++i) frame(none);
  frame(press);
  // until he stands against it
  for (int i = 0; i < 90; ++i) {
    const float x = pos().x;
    frame(leftHold);
    if (std::fabs(pos().x - x) < 1e-3f) break;
  }
  ASSERT_EQ(hero->getCurrentState(), &hero->stateHelicopter());
  frame([](Hero& h) {
    left(h);
    press(h);
  });
  ASSERT_EQ(hero->getCurrentState(), &hero->stateJump()) << "he kicks off the wall he drifts into";
  const ORV::FxInstance* kicked = puff();
  ASSERT_NE(kicked, nullptr) << "the kick off the wall found beside him plays the effect";
  EXPECT_EQ(kicked->name, dust);
  for (int i = 0; i < 8; ++i) frame(none);
  ASSERT_NE(puff(), nullptr);
  EXPECT_GT(puff()->generator->getActiveCount(), 3u);
  const ORV::Vector3 at = heroActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.6f, at.z + 4.0f),
                                                   reference("moves_wall_kick.png")));

  // on the wall: up the leaning wall at a sprint, then a jump
  for (int i = 0; i < 60 && puff() != nullptr; ++i) frame(none);
  ASSERT_EQ(puff(), nullptr) << "the first puff is over";
  powerUps->setFlag(ORV::Tav_PowerUpManager::kWallRun, 1);
  const bool onWall = sprintUpTheWall();
  ASSERT_TRUE(onWall);
  frame([](Hero& h) {
    sprintRight(h);
    press(h);
  });
  ASSERT_EQ(hero->getCurrentState(), &hero->stateJump());
  kicked = puff();
  ASSERT_NE(kicked, nullptr) << "the kick off the wall he stands on plays the effect";
  EXPECT_EQ(kicked->name, dust);
}

// A side held early in a ground dash, when the dash began without one, sets it off again: its time
// starts afresh, once.
TEST_F(HeroMovesSceneTest, aSideHeldEarlyInAGroundDashSetsItOffAgainOnce) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  powerUps->setFlag(ORV::Tav_PowerUpManager::kPunch, 1);
  const auto sprintAttack = [](Hero& h) {
    h.onInputAction(Hero::kSprintHeld);
    h.onInputAction(Hero::kAttack);
  };
  const auto sprint = [](Hero& h) { h.onInputAction(Hero::kSprintHeld); };
  frame(sprintAttack);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateHitRelease());
  ASSERT_EQ(hero->combat().getAttackKind(), ORV::Tav_HeroAttackKind::GroundDash) << "a ground dash";
  const Hero::StateHitRelease& dash = hero->stateHitRelease();
  // (the frame that starts the dash also counts its first step down)
  const float afterOneStep = dash.getDashTime();
  frame(sprint);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateHitRelease());
  ASSERT_LT(dash.getDashTime(), afterOneStep);
  frame(sprintRight);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateHitRelease());
  EXPECT_GT(dash.getDashTime(), afterOneStep) << "set off again, its whole time ahead";
  frame(sprintRight);
  EXPECT_FLOAT_EQ(dash.getDashTime(), afterOneStep) << "counting down again: only once";
}

TEST_F(HeroMovesSceneTest, aRunUpTheWallAndTheJumpFromItTellTheFrontEndWhichWayHeRuns) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  powerUps->setFlag(ORV::Tav_PowerUpManager::kWallRun, 1);
  const bool onWall = sprintUpTheWall();
  ASSERT_TRUE(onWall) << "he runs up the wall while he sprints";
  frame(sprintRight);
  const ORV::Vector3 at = heroActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.6f, at.z + 4.0f),
                                                   reference("moves_wall_run.png")));
  ASSERT_FALSE(host.reports.empty());
  EXPECT_EQ(host.reports.back(), (std::array<std::int32_t, 3>{ORV::Tav_GameFlowHost::kRunRight, 800,
                                                              ORV::Tav_GameFlowHost::kFromMove}));
  host.reports.clear();
  frame([](Hero& h) {
    sprintRight(h);
    press(h);
  });
  frame(sprintRight);
  ASSERT_FALSE(host.reports.empty());
  EXPECT_EQ(host.reports.back(), (std::array<std::int32_t, 3>{ORV::Tav_GameFlowHost::kRunLeft, 800,
                                                              ORV::Tav_GameFlowHost::kFromMove}));
}

TEST_F(HeroMovesSceneTest, hisMovesStartEffectsWithSoundsOfTheirOwn) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const auto* fx = static_cast<const ORV::FXControllerComponent*>(heroActor->findFXControllerComponent());
  const auto* sound = static_cast<const ORV::SoundComponent*>(heroActor->getSoundComponent());
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(sound, nullptr);
  const auto* sounds = static_cast<const ORV::SoundComponent_Template*>(sound->getTemplate());
  ASSERT_NE(sounds, nullptr);
  // the jump and the hover by the controller's own effects, the others by his moves' markers
  const struct {
    const char* name;
    ORV::NameId effect;
  } cases[] = {
      {"jump", ORV::Tav_HeroEffects::kJumpFx},          {"hover", ORV::Tav_HeroEffects::kHoverLoopFx},
      {"punch", ORV::NameId::fromCString("tav_punch")}, {"hurt", ORV::NameId::fromCString("tav_hurt")},
      {"death", ORV::NameId::fromCString("tav_death")},
  };
  std::vector<ORV::NameId> seen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ORV::FxDescriptor* effect = fx->findFxDescriptor(c.effect);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->m_sound.isValid());
    const auto found = std::find_if(sounds->m_sounds.begin(), sounds->m_sounds.end(),
                                    [&](const auto& s) { return s->m_name == effect->m_sound; });
    ASSERT_NE(found, sounds->m_sounds.end()) << "the sound component lists the effect's sound";
    EXPECT_EQ((*found)->m_files.size(), 1u);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), effect->m_sound), seen.end()) << "each move sounds its own";
    seen.push_back(effect->m_sound);
  }
}

// Held down, he ducks: his compact shape stands in for his full one and he crouches; let go, he stands.
TEST_F(HeroMovesSceneTest, heldDownHeDucksIntoHisCompactShapeAndCrouches) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  const auto shapeRadius = [this] {
    const auto* circle = dynamic_cast<const ORV::PhysShapeCircle*>(hero->getPhantomShape());
    return circle != nullptr ? circle->getRadius() : -1.0f;
  };
  const float full = shapeRadius();
  static constexpr auto down = [](Hero& h) { h.onInputActionValue(Hero::kDown, 1.0f); };
  for (int i = 0; i < 40; ++i) frame(down);
  ASSERT_TRUE(standing());
  EXPECT_NE(hero->body().getFlags() & Hero::kFlagCompact, 0);
  EXPECT_LT(shapeRadius(), full) << "the compact shape is the smaller one";
  EXPECT_GT(shapeRadius(), 0.0f);
  const ORV::Vector3 at = heroActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.6f, at.z + 4.0f),
                                                   reference("moves_crouch.png")));
  for (int i = 0; i < 10; ++i) frame(none);
  EXPECT_EQ(hero->body().getFlags() & Hero::kFlagCompact, 0);
  EXPECT_EQ(shapeRadius(), full);
}

TEST_F(HeroMovesSceneTest, picturesOfHimRunningAndHoveringMatchTheStoredOnes) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  powerUps->setFlag(ORV::Tav_PowerUpManager::kFly, 1);
  // running right along the flat
  for (int i = 0; i < 40; ++i) frame(right);
  ASSERT_TRUE(standing());
  ORV::Vector3 at = heroActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.6f, at.z + 4.0f),
                                                   reference("moves_run.png")));
  // a jump, then hovering on the way down
  frame(press);
  for (int i = 0; i < 90 && physics->getSpeed().y > 0.0f; ++i) frame(hold);
  frame(press);
  for (int i = 0; i < 20; ++i) frame(hold);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateHelicopter());
  at = heroActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.6f, at.z + 4.0f),
                                                   reference("moves_hover.png")));

  // dropped beside the tall wall at the far left, drifting into it, he slides down its face
  teleport({-36.8f, 9.5f});
  static constexpr auto left = [](Hero& h) { h.onInputActionValue(Hero::kLeft, 1.0f); };
  for (int i = 0; i < 60 && hero->getCurrentState() != &hero->stateWallSlide(); ++i) frame(left);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateWallSlide());
  for (int i = 0; i < 10; ++i) frame(left);
  ASSERT_EQ(hero->getCurrentState(), &hero->stateWallSlide());
  at = heroActor->getPos();
  EXPECT_TRUE(TestSupport::matchesReferencePicture(drawFrame(at.x, at.y + 0.6f, at.z + 4.0f),
                                                   reference("moves_wall_slide.png")));
}

}  // namespace
