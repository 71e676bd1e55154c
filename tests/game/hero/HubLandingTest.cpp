// The hub's hero from the build's cooked data loads standing, with every input
// of his animation tree found; dropped onto the hub's ground, the
// terrain's collision carries the game's grass material (loaded with the
// terrain, the game's material class), and his landing plays the grass
// archetype's "LandFx" through his FX controller: the land sound from an entry
// the feedback manager lends, the leaves from a lent FX slot, in the air a
// moment later and gone by themselves.

#include <gtest/gtest.h>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/sound/SoundComponent.h"
#include "framework/audio/IPAudioMgr.h"
#include "game/GameClassRegistration.h"
#include "game/hero/Tav_HeroAnimInputs.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "support/CookedSceneFixture.h"

namespace {

ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

class HubLandingTest : public TestSupport::CookedSceneFixture {
 protected:
  /// The one row the controller has in use, or kNoRow.
  static std::uint32_t liveRow(const ORV::FXControllerComponent& fx) {
    for (std::uint32_t i = 0; i < fx.getRowCount(); ++i) {
      if (fx.getRow(i) != nullptr && fx.getRow(i)->descriptor != nullptr) return i;
    }
    return ORV::FXControllerComponent::kNoRow;
  }
};

TEST_F(HubLandingTest, theHeroLandingOnTheHubsGrassPlaysItsLeavesAndLandSound) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  Vesk::IPAudioMgr audio;
  audio.setSilentOnly(true);
  audio.init();
  ORV::registerGameClasses(m_engine->factoryMaps());
  m_engine->loadManagerData();
  ORV::FeedbackFXManager& feedback = m_engine->feedback();

  ORV::Scene* scene = loadScene("scenes/accueil.isc");
  ASSERT_NE(scene, nullptr);
  auto* hero = static_cast<ORV::Actor*>(scene->findPickableByName("hero"));
  ASSERT_NE(hero, nullptr);
  auto* fx = static_cast<ORV::FXControllerComponent*>(hero->findFXControllerComponent());
  auto* bank = static_cast<ORV::FxBankComponent*>(hero->findFxBankComponent());
  auto* sounds = static_cast<ORV::SoundComponent*>(hero->getSoundComponent());
  auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(
      hero->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
  ASSERT_NE(fx, nullptr);
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(physics, nullptr);
  // dropped from higher than the scene places him
  hero->setPos(ORV::Vector3(-2.0f, 2.5f, hero->getPos().z));

  std::uint32_t row = ORV::FXControllerComponent::kNoRow;
  for (int i = 0; i < 180 && row == ORV::FXControllerComponent::kNoRow; ++i) {
    runFrames(1);
    audio.update(16);
    row = liveRow(*fx);
  }
  ASSERT_NE(row, ORV::FXControllerComponent::kNoRow) << "no landing effect";
  ASSERT_TRUE(physics->isStuck());
  ASSERT_NE(physics->getCurrentEdge(), nullptr);
  // he stands on the terrain's grass, a game material
  const ORV::Tav_GameMaterial_Template* grass =
      ORV::Tav_GameMaterial_Template::findGameMaterial(physics->getCurrentEdge()->m_gameMaterial);
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->m_feedbackId, id("grass"));

  const ORV::FXControllerComponent::Row* played = fx->getRow(row);
  ASSERT_NE(played, nullptr);
  ASSERT_EQ(played->extraSounds.size(), 1u);
  EXPECT_TRUE(sounds->isSoundPlaying(played->extraSounds[0]));
  ASSERT_EQ(played->extraParticles.size(), 1u);
  ASSERT_GE(played->extraParticles[0].index, 0);
  const std::size_t slot = std::size_t(played->extraParticles[0].index);
  ASSERT_LT(slot, bank->getInstances().size());
  EXPECT_EQ(bank->getInstances()[slot].name, id("fb_leaves"));
  EXPECT_EQ(*bank->getInstances()[slot].descriptor, feedback.getFxBankDescriptor(id("fb_leaves")));
  EXPECT_EQ(feedback.getUsedFxSlots(), 1u);
  EXPECT_EQ(feedback.getUsedSoundSlots(), 1u);

  // a moment later the leaves are in the air; then they end by themselves
  runFrames(10);
  const ORV::ParticleGenerator* leaves = bank->getInstances()[slot].generator;
  ASSERT_NE(leaves, nullptr);
  EXPECT_GT(leaves->getActiveCount(), 0u);
  for (int i = 0; i < 120 && fx->getRowsInUse() != 0; ++i) {
    runFrames(1);
    audio.update(16);
  }
  EXPECT_EQ(fx->getRowsInUse(), 0u);
  // standing on, he plays nothing more
  runFrames(30);
  EXPECT_EQ(fx->getRowsInUse(), 0u);
}

TEST_F(HubLandingTest, theHubsHeroLoadsStandingWithEveryInputOfHisTreeFound) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::registerGameClasses(m_engine->factoryMaps());
  m_engine->loadManagerData();
  ORV::Scene* scene = loadScene("scenes/accueil.isc");
  ASSERT_NE(scene, nullptr);
  auto* hero = static_cast<ORV::Actor*>(scene->findPickableByName("hero"));
  ASSERT_NE(hero, nullptr);
  auto* controller = dynamic_cast<ORV::Tav_PlayerControllerComponent*>(hero->getPlayerControllerComponent());
  auto* animated = dynamic_cast<ORV::AnimatedComponent*>(hero->getAnimatedComponent());
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(animated, nullptr) << "the hero plays through his animation tree";
  EXPECT_EQ(controller->getCurrentState(), &controller->stateIdle());
  // the inputs are found once his resources are ready
  EXPECT_EQ(controller->animInputs().getAnimInputCount(), 0u);
  for (int i = 0; i < 60 && controller->animInputs().getAnimInputCount() == 0; ++i) runFrames(1);
  ASSERT_EQ(controller->animInputs().getAnimInputCount(), ORV::Tav_HeroAnimInputs::kAnimInputCount);
  const ORV::AnimInputVector& inputs = animated->getInputs();
  for (std::uint32_t i = 0; i < ORV::Tav_HeroAnimInputs::kAnimInputCount; ++i) {
    const std::uint32_t index = controller->animInputs().getAnimInputIndex(i);
    ASSERT_LT(index, inputs.size()) << "input " << i;
    EXPECT_EQ(inputs[index].m_name, ORV::Tav_HeroAnimInputs::kAnimInputIds[i]) << "input " << i;
  }
  // he falls onto the ground and stands there, the tree told he is no longer airborne; the fall
  // tells it how he will land, and his landing holds for a moment
  const auto input = [&](std::uint32_t i) {
    return inputs[controller->animInputs().getAnimInputIndex(i)].asFloat();
  };
  bool fell = false;
  int landingFrames = 0;
  for (int i = 0; i < 90; ++i) {
    runFrames(1);
    if (controller->getCurrentState() == &controller->stateFalling()) fell = fell || input(36) == 1.0f;
    if (input(34) == 1.0f) ++landingFrames;
  }
  EXPECT_TRUE(fell);
  EXPECT_EQ(landingFrames, 15) << "the landing time";
  EXPECT_EQ(controller->getCurrentState(), &controller->stateIdle());
  EXPECT_EQ(inputs[controller->animInputs().getAnimInputIndex(10)].m_value.u, 0u);
}

}  // namespace
