// The FX controller over a sound component on the silent audio device: rows
// and their limit, effects that start nothing, once and stop-on-end effects
// with animation tags, death, the trigger effect and the feedback starts.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "ParticleTestSupport.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/tween/TweenComponent.h"
#include "engine/tween/TweenInstructionTemplates.h"
#include "engine/tween/TweenInstructions.h"

namespace {

ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

/// An animation component standing for a posed skeleton: its bones in the given
/// order, each a unit segment from a world point the test can move.
class PosedSkeleton final : public ORV::AnimLightComponent {
 public:
  explicit PosedSkeleton(const std::vector<std::pair<const char*, ORV::Vector2>>& bones) {
    for (const auto& [name, at] : bones) {
      m_names.push_back(id(name));
      m_states.push_back({at.x, at.y, at.x + 1.0f, at.y});
    }
  }

  std::int32_t getBoneIndex(ORV::NameId bone) const override {
    for (std::size_t i = 0; i < m_names.size(); ++i) {
      if (m_names[i] == bone) return std::int32_t(i);
    }
    return -1;
  }
  const float* getBoneWorldState(std::int32_t index) const override {
    return index >= 0 && std::size_t(index) < m_states.size() ? m_states[std::size_t(index)].data() : nullptr;
  }
  std::int32_t getBoneCount() const override { return std::int32_t(m_names.size()); }

  void moveBone(const char* name, ORV::Vector2 at) {
    m_states[std::size_t(getBoneIndex(id(name)))] = {at.x, at.y, at.x + 1.0f, at.y};
  }

 private:
  std::vector<ORV::NameId> m_names;
  std::vector<std::array<float, 4>> m_states;
};

class FXControllerComponentTest : public SoundTest::SoundFixture {
 protected:
  void SetUp() override {
    SoundFixture::SetUp();
    addSound("blip", {tone("blip", 4410)});
    addSound("blip2", {tone("blip2", 4410)});
    addSound("hum", {tone("hum", 4410)}).m_params.m_loop = 1;
  }

  ORV::FxDescriptor& addEffect(const char* name, const char* sound) {
    auto record = std::make_unique<ORV::FxDescriptor>();
    record->m_name = id(name);
    record->m_sound = id(sound);
    m_fxData.m_effects.push_back(std::move(record));
    return *m_fxData.m_effects.back();
  }

  /// An FX bank on the actor with one looping dust effect of short-lived particles.
  void addBank() {
    auto dust = std::make_unique<ORV::FxBankDescriptor>();
    dust->m_name = id("dust");
    dust->m_particles.m_parameters.m_maxParticles = 10;
    dust->m_particles.m_parameters.m_emitCount = ORV::kUnlimitedParticles;
    dust->m_particles.m_parameters.m_emitPeriod = 0.05f;
    dust->m_particles.m_parameters.m_phases[0].m_duration = 0.1f;
    dust->m_texture = ORV::ResourceHandle(&m_texture);
    m_bankData.m_descriptors.push_back(std::move(dust));
    m_withBank = true;
  }

  ORV::FXControllerComponent& attach() {
    load();
    if (m_withBank) {
      m_bank = static_cast<ORV::FxBankComponent*>(m_bankData.createComponent());
      m_bank->setTemplate(&m_bankData);
      m_actor->addComponent(m_bank);
      m_bank->onOwnerLoaded(ORV::LoadMode::First);
    }
    m_fxData.onTemplateLoaded();
    auto* fx = static_cast<ORV::FXControllerComponent*>(m_fxData.createComponent());
    fx->setTemplate(&m_fxData);
    m_actor->addComponent(fx);
    fx->onOwnerLoaded(ORV::LoadMode::First);
    return *fx;
  }

  struct BonedActor {
    std::unique_ptr<ORV::Actor> actor;
    PosedSkeleton* skeleton = nullptr;
    ORV::FxBankComponent* bank = nullptr;
    ORV::FXControllerComponent* fx = nullptr;

    /// Where the bank's instance started by the row places its particles.
    ORV::Vector2 particlesOf(std::uint32_t row) const {
      const ORV::FXControllerComponent::Row* r = fx->getRow(row);
      if (r == nullptr || r->mainParticle.index < 0) return {-1000.0f, -1000.0f};
      return bank->getInstances()[std::size_t(r->mainParticle.index)].generator->m_params.m_pos.xy();
    }
  };

  /// An active actor of its own skeleton, with an FX bank and an FX controller of the shared
  /// templates, loaded up to its resources being ready.
  BonedActor bonedActor(const std::vector<std::pair<const char*, ORV::Vector2>>& bones) {
    BonedActor a;
    a.actor = std::make_unique<ORV::Actor>();
    a.actor->onActivated();
    a.skeleton = new PosedSkeleton(bones);
    a.actor->addComponent(a.skeleton);
    a.bank = static_cast<ORV::FxBankComponent*>(m_bankData.createComponent());
    a.bank->setTemplate(&m_bankData);
    a.actor->addComponent(a.bank);
    a.bank->onOwnerLoaded(ORV::LoadMode::First);
    a.fx = static_cast<ORV::FXControllerComponent*>(m_fxData.createComponent());
    a.fx->setTemplate(&m_fxData);
    a.actor->addComponent(a.fx);
    a.fx->onOwnerLoaded(ORV::LoadMode::First);
    a.fx->onPostResourcesReady();
    return a;
  }

  void fxFrame(ORV::FXControllerComponent& fx) {
    frame();
    if (m_bank != nullptr) m_bank->update(1.0f / 60.0f);
    fx.update(1.0f / 60.0f);
  }

  ORV::FXControllerComponent_Template m_fxData;
  ParticleTest::TestTexture m_texture;
  ORV::FxBankComponent_Template m_bankData;
  ORV::FxBankComponent* m_bank = nullptr;
  bool m_withBank = false;
};

TEST_F(FXControllerComponentTest, rowsAreLimitedAndReusedOnceTheirSoundsEnd) {
  addEffect("beep", "blip");
  addEffect("beep2", "blip2");
  addEffect("drone", "hum");
  ORV::FXControllerComponent& fx = attach();
  // two live instances per variant: 2 rows of each sound, then loops fill the table
  std::vector<std::uint32_t> rows = {fx.playFxDefault(id("beep")), fx.playFxDefault(id("beep2"))};
  for (std::uint32_t row : rows) ASSERT_NE(row, ORV::FXControllerComponent::kNoRow);
  EXPECT_TRUE(fx.areEffectsPlaying());
  // at most 21 rows: fill the rest with rows that start nothing kept by feedback starts
  ORV::FeedbackFXManager_Template archetypes;
  archetypes.m_archetypes[id("DefaultActor")][id("DefaultMaterial")][id("Silent")].m_sound = id("nothing");
  m_engine->feedback().setArchetypes(archetypes);
  const ORV::NameId none;
  for (int i = 0; i < 19; ++i) {
    ASSERT_NE(fx.playFeedbackFx(none, none, id("DefaultActor"), id("Silent"), none, none,
                                id("DefaultMaterial"), nullptr, nullptr),
              ORV::FXControllerComponent::kNoRow);
  }
  EXPECT_EQ(fx.getRowCount(), 21u);
  EXPECT_EQ(fx.playFxDefault(id("drone")), ORV::FXControllerComponent::kNoRow);
  // the silent rows go at the next update, the sounds' rows once their sounds end
  fxFrame(fx);
  EXPECT_EQ(fx.getRowsInUse(), 2u);
  for (int i = 0; i < 8; ++i) fxFrame(fx);
  EXPECT_EQ(fx.getRowsInUse(), 0u);
  EXPECT_EQ(fx.playFxDefault(id("drone")), 0u);
}

// A row outlives its particles while its loop plays; the bank slot they left is filled by another
// effect, which the old row's commands never reach.
TEST_F(FXControllerComponentTest, aRowWhoseParticleSlotWentToAnotherEffectLeavesThatEffectAlone) {
  addEffect("drone", "hum").m_particleEffect = id("dust");
  addEffect("puff", "blip").m_particleEffect = id("dust");
  addBank();
  ORV::FXControllerComponent& fx = attach();
  const std::uint32_t drone = fx.playFxDefault(id("drone"));
  ASSERT_NE(drone, ORV::FXControllerComponent::kNoRow);
  const ORV::FxInstanceRef dust = fx.getRow(drone)->mainParticle;
  ASSERT_GE(dust.index, 0);
  // the drone's particles die out and free their slot; its loop plays on
  m_bank->stopFx(std::uint32_t(dust.index));
  for (int i = 0; i < 30 && m_bank->getInstances()[std::size_t(dust.index)].generator != nullptr; ++i) {
    fxFrame(fx);
  }
  ASSERT_EQ(m_bank->getInstances()[std::size_t(dust.index)].generator, nullptr);
  ASSERT_NE(fx.getRow(drone), nullptr);
  const std::uint32_t puff = fx.playFxDefault(id("puff"));
  ASSERT_NE(puff, ORV::FXControllerComponent::kNoRow);
  ASSERT_EQ(fx.getRow(puff)->mainParticle.index, dust.index);

  fx.setFxPosition(drone, ORV::Vector3(50.0f, 0.0f, 0.0f));
  fx.stopFx(drone, false);
  const ORV::FxInstance& now = m_bank->getInstances()[std::size_t(dust.index)];
  EXPECT_EQ(now.state, ORV::FxBankComponent::kStatePlaying);
  EXPECT_NE(now.placement, 3u);
  EXPECT_EQ(fx.findFxParticle(drone, id("dust")), nullptr);
  EXPECT_EQ(fx.findFxParticle(puff, id("dust")), now.generator);
}

TEST_F(FXControllerComponentTest, soundsAndParticlesStartTogetherInOneRowAndStopAsARow) {
  ORV::FxDescriptor& burst = addEffect("burst", "hum");
  burst.m_extraSounds = {id("blip")};
  burst.m_particleEffect = id("dust");
  addBank();
  ORV::FXControllerComponent& fx = attach();
  const std::uint32_t first = fx.playFxDefault(id("burst"));
  const std::uint32_t second = fx.playFxDefault(id("burst"));
  ASSERT_NE(first, ORV::FXControllerComponent::kNoRow);
  ASSERT_NE(second, ORV::FXControllerComponent::kNoRow);
  const ORV::FXControllerComponent::Row* a = fx.getRow(first);
  const ORV::FXControllerComponent::Row* b = fx.getRow(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(m_component->isSoundPlaying(a->mainSound));
  EXPECT_TRUE(m_component->isSoundPlaying(a->extraSounds[0]));
  ASSERT_GE(a->mainParticle.index, 0);
  EXPECT_NE(a->mainParticle.index, b->mainParticle.index);
  EXPECT_TRUE(m_bank->isFxPlaying(std::uint32_t(a->mainParticle.index)));

  // stopping loops only: the loop and the particles stop, the one-shot sound plays on
  fx.stopFx(first, true);
  EXPECT_FALSE(m_component->isSoundPlaying(a->mainSound));
  EXPECT_TRUE(m_component->isSoundPlaying(a->extraSounds[0]));
  EXPECT_EQ(m_bank->getInstances()[std::size_t(a->mainParticle.index)].state,
            ORV::FxBankComponent::kStateStopping);
  // a full stop of the other row ends everything of it; the untouched row is never affected by it
  const std::uint64_t otherLoop = b->mainSound;
  fx.stopFx(second, false);
  EXPECT_FALSE(m_component->isSoundPlaying(otherLoop));
  for (int i = 0; i < 30; ++i) fxFrame(fx);
  EXPECT_EQ(fx.getRow(second), nullptr);
  EXPECT_EQ(fx.getRowsInUse(), 0u);
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(FXControllerComponentTest, actorsSharingATemplateEachPlaceEffectsOnTheirOwnSkeletonsBone) {
  ORV::FxDescriptor& spark = addEffect("spark", "");
  spark.m_particleEffect = id("dust");
  spark.m_bone = id("hand");
  m_fxData.m_activationEffect = id("spark");
  addBank();
  m_fxData.onTemplateLoaded();
  // the same bone names in opposite orders; the second actor's resources are ready last
  BonedActor first = bonedActor({{"hand", {1.0f, 2.0f}}, {"foot", {5.0f, 6.0f}}});
  BonedActor second = bonedActor({{"foot", {7.0f, 8.0f}}, {"hand", {3.0f, 4.0f}}});

  struct Case {
    BonedActor* actor;
    ORV::Vector2 hand;
    ORV::Vector2 movedHand;
  };
  for (const Case& c :
       {Case{&first, {1.0f, 2.0f}, {-1.0f, 0.5f}}, Case{&second, {3.0f, 4.0f}, {9.0f, -2.0f}}}) {
    SCOPED_TRACE(c.actor == &first ? "first actor" : "second actor");
    // started while the resources became ready, and started later by name
    const std::uint32_t activation = c.actor->fx->getActivationRow();
    const std::uint32_t played = c.actor->fx->playFxDefault(id("spark"));
    ASSERT_NE(activation, ORV::FXControllerComponent::kNoRow);
    ASSERT_NE(played, ORV::FXControllerComponent::kNoRow);
    EXPECT_EQ(c.actor->fx->getRow(played)->placement, 2u);
    for (std::uint32_t row : {activation, played}) {
      EXPECT_FLOAT_EQ(c.actor->particlesOf(row).x, c.hand.x);
      EXPECT_FLOAT_EQ(c.actor->particlesOf(row).y, c.hand.y);
    }
    // the effect follows the hand as it moves
    c.actor->skeleton->moveBone("hand", c.movedHand);
    c.actor->bank->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(c.actor->particlesOf(played).x, c.movedHand.x);
    EXPECT_FLOAT_EQ(c.actor->particlesOf(played).y, c.movedHand.y);
  }
}

TEST_F(FXControllerComponentTest, feedbackParticlesPlayTheManagersDescriptorThroughALentSlot) {
  addBank();
  ORV::FeedbackFXManager_Template archetypes;
  auto spark = std::make_unique<ORV::FxBankDescriptor>(*m_bankData.m_descriptors[0]);
  spark->m_name = id("spark");
  archetypes.m_fxBanks.push_back(std::move(spark));
  ORV::FxDescriptor& record = archetypes.m_archetypes[id("DefaultActor")][id("DefaultMaterial")][id("Hit")];
  record.m_particleEffect = id("spark");
  record.m_extraParticleEffects = {id("dust")};
  m_engine->feedback().setArchetypes(archetypes);
  ORV::FXControllerComponent& fx = attach();
  const ORV::NameId none;
  const std::uint32_t row = fx.playFeedbackFx(none, none, id("DefaultActor"), id("Hit"), none, none,
                                              id("DefaultMaterial"), nullptr, nullptr);
  const ORV::FXControllerComponent::Row* r = fx.getRow(row);
  ASSERT_NE(r, nullptr);
  // "spark" is only the manager's: it plays from a lent slot; "dust" is the bank's own
  ASSERT_GE(r->mainParticle.index, 0);
  ASSERT_GE(r->extraParticles[0].index, 0);
  EXPECT_EQ(m_engine->feedback().getUsedFxSlots(), 1u);
  EXPECT_EQ(*m_bank->getInstances()[std::size_t(r->mainParticle.index)].descriptor,
            m_engine->feedback().getFxBankDescriptor(id("spark")));
  m_bank->onDeactivated();
  EXPECT_EQ(m_engine->feedback().getUsedFxSlots(), 0u);
}

TEST_F(FXControllerComponentTest, anEffectThatStartsNothingTakesNoRow) {
  addEffect("ghost", "missing");
  addEffect("", "blip");
  ORV::FXControllerComponent& fx = attach();
  EXPECT_EQ(fx.playFxDefault(id("ghost")), ORV::FXControllerComponent::kNoRow);
  EXPECT_EQ(fx.getRowsInUse(), 0u);
  EXPECT_EQ(fx.playFxDefault(id("unlisted")), ORV::FXControllerComponent::kNoRow);
  // the record without a name was dropped when the template loaded
  EXPECT_EQ(m_fxData.m_effects.size(), 1u);
  EXPECT_EQ(fx.playFeedbackFxOnMaterial(id("ghost"), nullptr), ORV::FXControllerComponent::kNoRow);
  const ORV::ObjectHandle nobody{0u};
  const ORV::NameId effect = id("ghost");
  EXPECT_EQ(fx.playFeedbackFxBetweenActors(&nobody, &effect, &nobody, nullptr),
            ORV::FXControllerComponent::kNoRow);
}

TEST_F(FXControllerComponentTest, aTaggedOnceEffectStaysBlockedUntilItsAnimationChanges) {
  ORV::FxDescriptor& once = addEffect("once", "hum");
  once.m_once = 1;
  once.m_stopOnEnd = 1;
  ORV::FXControllerComponent& fx = attach();
  const ORV::NameId tag = id("jump");
  const std::uint32_t row = fx.playFx(id("once"), &tag);
  ASSERT_NE(row, ORV::FXControllerComponent::kNoRow);
  EXPECT_EQ(fx.playFx(id("once"), &tag), ORV::FXControllerComponent::kNoRow);
  // untagged, the effect is never blocked
  EXPECT_NE(fx.playFxDefault(id("once")), ORV::FXControllerComponent::kNoRow);
  ORV::EventAnimChanged changed;
  changed.m_anim = tag;
  fx.onEvent(&changed);
  fxFrame(fx);
  EXPECT_TRUE(fx.getOnceList().empty());
  EXPECT_NE(fx.playFx(id("once"), &tag), ORV::FXControllerComponent::kNoRow);
}

TEST_F(FXControllerComponentTest, deathStopsLoopsAndTheTriggerEffectFollowsTheTrigger) {
  ORV::FxDescriptor& both = addEffect("both", "hum");
  both.m_extraSounds = {id("blip")};
  addEffect("ping", "blip2");
  m_fxData.m_triggerEffect = id("ping");
  ORV::FXControllerComponent& fx = attach();
  const std::uint32_t row = fx.playFxDefault(id("both"));
  ORV::EventDie die;
  die.m_value = 1;
  fx.onEvent(&die);
  const ORV::FXControllerComponent::Row* r = fx.getRow(row);
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(m_component->isSoundPlaying(r->mainSound));
  EXPECT_TRUE(m_component->isSoundPlaying(r->extraSounds[0]));
  for (int i = 0; i < 8; ++i) fxFrame(fx);
  EXPECT_EQ(fx.getRow(row), nullptr);

  // the trigger effect ends by itself and is not restarted while the trigger stays on
  ORV::EventTrigger trigger;
  trigger.setActivated(true);
  fx.onEvent(&trigger);
  const std::uint32_t triggerRow = fx.getTriggerRow();
  ASSERT_NE(triggerRow, ORV::FXControllerComponent::kNoRow);
  for (int i = 0; i < 8; ++i) fxFrame(fx);
  EXPECT_EQ(fx.getRowsInUse(), 0u);
  EXPECT_EQ(fx.getTriggerRow(), triggerRow);
  trigger.setActivated(false);
  fx.onEvent(&trigger);
  EXPECT_EQ(fx.getTriggerRow(), ORV::FXControllerComponent::kNoRow);
}

}  // namespace

namespace {

TEST_F(FXControllerComponentTest, aTweenFxInstructionPlaysItsEffectOnceAndStopsItWithItsSet) {
  ORV::FxDescriptor& ring = addEffect("ring", "hum");
  ring.m_once = 1;
  ring.m_stopOnEnd = 1;
  ORV::FXControllerComponent& fx = attach();
  auto* tween = new ORV::TweenComponent();
  m_actor->addComponent(tween);
  ORV::TweenInstructionFX_Template playData;
  playData.m_fx = id("ring");
  ORV::TweenInstructionFX play;
  play.init(tween, &playData);

  play.onStart(ORV::TweenTransform{});
  ASSERT_EQ(fx.getRowsInUse(), 1u);
  EXPECT_EQ(play.m_started, 1u);
  // a later pass of the set does not start a once effect again
  play.onStart(ORV::TweenTransform{});
  EXPECT_EQ(fx.getRowsInUse(), 1u);
  // the set stops: a stop-on-end effect stops with it
  play.onSetStopped();
  EXPECT_EQ(play.m_started, 0u);
  for (int i = 0; i < 5; ++i) fxFrame(fx);
  EXPECT_FALSE(fx.isPlaying());

  // a stop instruction stops the effect by name
  ORV::TweenInstructionFX_Template stopData;
  stopData.m_fx = id("ring");
  stopData.m_stop = 1;
  ORV::TweenInstructionFX stop;
  stop.init(tween, &stopData);
  play.onStart(ORV::TweenTransform{});
  EXPECT_TRUE(fx.isPlaying());
  stop.onStart(ORV::TweenTransform{});
  for (int i = 0; i < 5; ++i) fxFrame(fx);
  EXPECT_FALSE(fx.isPlaying());
}

}  // namespace
