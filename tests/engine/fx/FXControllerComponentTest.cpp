// The FX controller over a sound component on the silent audio device: rows
// and their limit, effects that start nothing, once and stop-on-end effects
// with animation tags, death, the trigger effect and the feedback starts.

#include <gtest/gtest.h>

#include <memory>

#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/sound/SoundTestSupport.h"

namespace {

ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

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

  ORV::FXControllerComponent& attach() {
    load();
    m_fxData.onTemplateLoaded();
    auto* fx = static_cast<ORV::FXControllerComponent*>(m_fxData.createComponent());
    fx->setTemplate(&m_fxData);
    m_actor->addComponent(fx);
    fx->onOwnerLoaded(ORV::LoadMode::First);
    return *fx;
  }

  void fxFrame(ORV::FXControllerComponent& fx) {
    frame();
    fx.update(1.0f / 60.0f);
  }

  ORV::FXControllerComponent_Template m_fxData;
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
    ASSERT_NE(fx.playFeedbackFx(none, none, id("DefaultActor"), id("Silent"), none, none, id("DefaultMaterial"),
                                nullptr, nullptr),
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
  EXPECT_EQ(fx.playFeedbackFxBetweenActors(&nobody, &effect, &nobody, nullptr), ORV::FXControllerComponent::kNoRow);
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
