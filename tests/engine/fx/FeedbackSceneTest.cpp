// The feedback scene, cooked from data/scenes/feedback.isc.json with the build's
// feedback archetypes and game materials (data/materials): two actors land, one on grass and one
// on rock. Each landing plays the archetype of its material (the land sound on
// the silent audio device and the material's own particles from a slot the
// feedback manager lends), the particles live a few frames, are drawn as in
// their stored picture, end by themselves, and the slots go back when the actors
// are deactivated.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/core/CookedFile.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/fx/ParticleGenerator.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundComponent.h"
#include "framework/audio/IPAudioMgr.h"
#include "support/CookedSceneFixture.h"

namespace {

ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

class FeedbackSceneTest : public TestSupport::CookedSceneFixture {
 protected:
  struct Lander {
    ORV::Actor* actor = nullptr;
    ORV::FXControllerComponent* fx = nullptr;
    ORV::FxBankComponent* bank = nullptr;
    ORV::SoundComponent* sounds = nullptr;
    std::unique_ptr<ORV::GameMaterial_Template> material;
    const char* particles = nullptr;
    std::uint32_t row = ORV::FXControllerComponent::kNoRow;
  };

  static Lander lander(ORV::Scene& scene, const char* name, const char* material, const char* particles) {
    Lander l;
    l.actor = static_cast<ORV::Actor*>(scene.findPickableByName(name));
    if (l.actor == nullptr) return l;
    l.fx = static_cast<ORV::FXControllerComponent*>(
        l.actor->findComponent(ORV::FXControllerComponent::kClassId));
    l.bank = static_cast<ORV::FxBankComponent*>(l.actor->findFxBankComponent());
    l.sounds = static_cast<ORV::SoundComponent*>(l.actor->getSoundComponent());
    // read as the engine reads a material (the game's own material class is not needed for feedback)
    l.material = std::make_unique<ORV::GameMaterial_Template>(ORV::FilePath::fromCString(material));
    if (ORV::loadCookedFile(ORV::WideString::fromCString(material), *l.material) || !l.material->onLoaded())
      l.material.reset();
    l.particles = particles;
    return l;
  }

  /// The bank instance of the row's particles, or null.
  static const ORV::FxInstance* particlesOf(const Lander& l) {
    const ORV::FXControllerComponent::Row* row = l.fx->getRow(l.row);
    if (row == nullptr || row->extraParticles.size() != 1 || row->extraParticles[0].index < 0) return nullptr;
    return &l.bank->getInstances()[std::size_t(row->extraParticles[0].index)];
  }
};

TEST_F(FeedbackSceneTest, landingOnGrassAndOnRockPlaysEachMaterialsParticles) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  Vesk::IPAudioMgr audio;
  audio.setSilentOnly(true);
  audio.init();
  // a frame of the engine, then of the silent device (which ends the sounds)
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      runFrames(1);
      audio.update(16);
    }
  };
  m_engine->loadManagerData();
  ORV::FeedbackFXManager& feedback = m_engine->feedback();
  ASSERT_NE(feedback.getFxBankDescriptor(id("fb_leaves")), nullptr);

  ORV::Scene* scene = loadScene("scenes/feedback.isc");
  ASSERT_NE(scene, nullptr);
  Lander landers[] = {lander(*scene, "onGrass", "materials/grass.gmt", "fb_leaves"),
                      lander(*scene, "onRock", "materials/rock.gmt", "fb_chips")};
  for (Lander& l : landers) {
    SCOPED_TRACE(l.particles);
    ASSERT_NE(l.actor, nullptr);
    ASSERT_NE(l.fx, nullptr);
    ASSERT_NE(l.bank, nullptr);
    ASSERT_NE(l.sounds, nullptr);
    ASSERT_NE(l.material, nullptr);
    // the material's group holds the land sound and its own particle texture: load it
    ORV::ResourceGroup* group = l.material->getResourceGroup();
    ASSERT_NE(group, nullptr);
    const ORV::Resource* texture = feedback.getFxBankDescriptor(id(l.particles))->m_texture.get();
    EXPECT_TRUE(std::any_of(group->getChildren().begin(), group->getChildren().end(),
                            [texture](const ORV::ResourceHandle& child) { return child.get() == texture; }));
    m_engine->resources().addPhysicalUser(group);
  }
  for (int i = 0; i < 120; ++i) {
    bool ready = true;
    for (const Lander& l : landers) {
      l.material->getResourceGroup()->updateReady();
      ready = ready && l.actor->isResourcesReady() && l.material->getResourceGroup()->isLoaded();
    }
    if (ready) break;
    frames(1);
  }
  for (const Lander& l : landers) ASSERT_TRUE(l.material->getResourceGroup()->isLoaded()) << l.particles;

  for (Lander& l : landers) {
    SCOPED_TRACE(l.particles);
    l.row = l.fx->playFeedbackFxOnMaterial(id("LandFx"), l.material.get());
    const ORV::FXControllerComponent::Row* row = l.fx->getRow(l.row);
    ASSERT_NE(row, nullptr);
    // the land sound plays from an entry the manager lends
    ASSERT_EQ(row->extraSounds.size(), 1u);
    EXPECT_TRUE(l.sounds->isSoundPlaying(row->extraSounds[0]));
    // the material's particles play from the manager's descriptor through a lent slot
    const ORV::FxInstance* instance = particlesOf(l);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->name, id(l.particles));
    EXPECT_EQ(*instance->descriptor, feedback.getFxBankDescriptor(id(l.particles)));
  }
  EXPECT_EQ(feedback.getUsedFxSlots(), 2u);
  EXPECT_EQ(feedback.getUsedSoundSlots(), 2u);

  // a fifth of a second later both bursts are in the air
  frames(12);
  for (const Lander& l : landers) {
    const ORV::FxInstance* instance = particlesOf(l);
    ASSERT_NE(instance, nullptr) << l.particles;
    EXPECT_GT(instance->generator->getActiveCount(), 4u) << l.particles;
  }
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      drawFrame(0.0f, 0.0f, 7.0f),
      std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/fx/reference/feedback_landing.png"));

  // the bursts end by themselves and their rows are freed; the banks keep their lent slots
  for (int i = 0; i < 90 && (landers[0].fx->getRowsInUse() + landers[1].fx->getRowsInUse()) != 0; ++i)
    frames(1);
  // a bank lets go of a stopped generator at its next update
  frames(1);
  for (const Lander& l : landers) {
    EXPECT_EQ(l.fx->getRowsInUse(), 0u) << l.particles;
    EXPECT_FALSE(l.bank->isPlaying()) << l.particles;
  }
  EXPECT_EQ(feedback.getUsedFxSlots(), 2u);
  // landing again reuses the actor's slot
  ASSERT_NE(landers[0].fx->playFeedbackFxOnMaterial(id("LandFx"), landers[0].material.get()),
            ORV::FXControllerComponent::kNoRow);
  EXPECT_EQ(feedback.getUsedFxSlots(), 2u);

  // deactivated actors give their slots and sound entries back
  for (const Lander& l : landers) l.actor->onDeactivated();
  EXPECT_EQ(feedback.getUsedFxSlots(), 0u);
  EXPECT_EQ(feedback.getUsedSoundSlots(), 0u);
  for (const Lander& l : landers) m_engine->resources().removePhysicalUser(l.material->getResourceGroup());
}

}  // namespace
