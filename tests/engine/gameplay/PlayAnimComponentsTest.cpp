// The play-animation components on a bare actor with a stand-in animation
// component: actions started by events, ended, paused and restored; switches
// by weight, triggers and events, with their follow-up animations and the
// published weight.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/PlayAnimOnEventReceiveComponent.h"
#include "engine/gameplay/PlayAnimOnWeightChangeComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/sound/SoundComponent.h"
#include "support/BareEngineOptions.h"

namespace {

ORV::NameId id(const char* text) { return ORV::NameId::fromCString(text); }

/// An animated component whose requests are recorded and whose end the test decides.
class FakeAnim final : public ORV::AnimatedComponent {
 public:
  void setAnim(ORV::NameId name, std::int32_t) override { requested.push_back(name); }
  bool isAnimFinished() const override { return finished; }
  void setLooping(bool looping) {
    getPlaying().clear();
    if (looping) {
      getPlaying().emplace_back();
      getPlaying().back().m_state.m_loop = 1;
    }
  }
  ORV::NameId last() const { return requested.empty() ? ORV::NameId() : requested.back(); }

  std::vector<ORV::NameId> requested;
  bool finished = false;
};

/// Stands for the FX controller: only whether an effect still plays.
class FakeFxController final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(FakeFxController, 0x8d4fffb6u, ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(FakeFxController)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  bool isPlaying() const override { return playing; }
  bool playing = false;
};

class PlayAnimComponentsTest : public ::testing::Test {
 protected:
  ORV::EngineRuntime m_engine{TestSupport::bareEngineOptions()};
  ORV::Actor m_actor;
  FakeAnim* m_anim = nullptr;

  template <class Component>
  Component& attach(const ORV::TemplateActorComponent& data, bool withAnim = true) {
    if (withAnim) {
      m_anim = new FakeAnim();
      m_actor.addComponent(m_anim);
    }
    auto* component = static_cast<Component*>(data.createComponent());
    component->setTemplate(&data);
    m_actor.addComponent(component);
    component->onOwnerLoaded(ORV::LoadMode::First);
    return *component;
  }
};

// ---- play on event -------------------------------------------------------------------

struct EventTemplate : ORV::PlayAnimOnEventReceiveComponent_Template {
  EventTemplate() {
    m_events.push_back(std::make_unique<ORV::EventTrigger>());
    m_idleAnim = id("idle");
    m_actionAnim = id("open");
    m_useAnimatedComponent = 1;
  }
};

TEST_F(PlayAnimComponentsTest, anEventStartsTheActionOnceAndItsEndGoesBackToIdle) {
  EventTemplate data;
  auto& component = attach<ORV::PlayAnimOnEventReceiveComponent>(data);
  EXPECT_EQ(m_anim->last(), id("idle"));
  ORV::EventTrigger trigger;
  component.onEvent(&trigger);
  component.onEvent(&trigger);
  ORV::EventDie other;
  component.onEvent(&other);
  component.update(0.0f);
  EXPECT_EQ(m_anim->requested, (std::vector<ORV::NameId>{id("idle"), id("open")}));
  EXPECT_TRUE(component.isPlayingAction());
  // a looping action never ends
  m_anim->finished = true;
  m_anim->setLooping(true);
  component.update(0.0f);
  EXPECT_TRUE(component.isPlayingAction());
  m_anim->setLooping(false);
  component.update(0.0f);
  EXPECT_EQ(m_anim->last(), id("idle"));
  EXPECT_FALSE(component.isPlayingAction());
  EXPECT_FALSE(component.hasPlayed());
}

TEST_F(PlayAnimComponentsTest, playOnceIgnoresLaterEventsAndPauseWaitsForTheEffects) {
  EventTemplate data;
  data.m_playOnce = 1;
  data.m_pauseWhenDone = 1;
  auto* fx = new FakeFxController();
  m_actor.addComponent(fx);
  auto& component = attach<ORV::PlayAnimOnEventReceiveComponent>(data);
  ORV::EventTrigger trigger;
  component.onEvent(&trigger);
  component.update(0.0f);
  m_anim->finished = true;
  fx->playing = true;
  component.update(0.0f);
  EXPECT_TRUE(m_actor.isRunning());
  fx->playing = false;
  component.update(0.0f);
  EXPECT_FALSE(m_actor.isRunning());
  EXPECT_TRUE(component.hasPausedWhenDone());
  component.onEvent(&trigger);
  EXPECT_FALSE(component.isPending());
}

TEST_F(PlayAnimComponentsTest, withoutAnAnimationEventsAreIgnored) {
  EventTemplate data;
  auto& component = attach<ORV::PlayAnimOnEventReceiveComponent>(data, false);
  ORV::EventTrigger trigger;
  component.onEvent(&trigger);
  component.update(0.0f);
  EXPECT_FALSE(component.isPending());
  EXPECT_FALSE(component.isPlayingAction());
}

// ---- play on weight ------------------------------------------------------------------

struct WeightTemplate : ORV::PlayAnimOnWeightChangeComponent_Template {
  WeightTemplate() {
    m_onAnim = id("bend");
    m_afterOnAnim = id("bent");
    m_offAnim = id("release");
    m_weightThreshold = 2.0f;
  }
};

ORV::EventStickOnPolyline stick(float weight, bool stuck) {
  ORV::EventStickOnPolyline event;
  event.m_weight = weight;
  event.m_stuck = stuck ? 1 : 0;
  return event;
}

TEST_F(PlayAnimComponentsTest, weightAtTheThresholdSwitchesOnAndIsPublished) {
  WeightTemplate data;
  ORV::SoundComponent_Template soundData;
  ORV::InputDesc weightInput;
  weightInput.m_name = ORV::NameId(ORV::PlayAnimOnWeightChangeComponent::kWeightInput);
  soundData.m_inputs = {weightInput};
  auto* sound = static_cast<ORV::SoundComponent*>(soundData.createComponent());
  sound->setTemplate(&soundData);
  m_actor.addComponent(sound);
  sound->onOwnerLoaded(ORV::LoadMode::First);
  auto& component = attach<ORV::PlayAnimOnWeightChangeComponent>(data);

  // two actors of weight 1 land in one frame: on, with the follow-up pending
  ORV::EventStickOnPolyline landed = stick(1.0f, true);
  component.onEvent(&landed);
  component.onEvent(&landed);
  component.update(0.0f);
  EXPECT_EQ(m_anim->last(), id("bend"));
  EXPECT_TRUE(component.isAfterOnPending());
  EXPECT_FLOAT_EQ(sound->getInputs()[0].m_value.f, 2.0f);
  m_anim->finished = true;
  component.update(0.0f);
  EXPECT_EQ(m_anim->last(), id("bent"));

  // one leaves: a total of 1 is below the threshold, nothing plays
  ORV::EventStickOnPolyline left = stick(1.0f, false);
  component.onEvent(&left);
  component.update(0.0f);
  EXPECT_EQ(m_anim->last(), id("bent"));
  EXPECT_FLOAT_EQ(component.getTotalWeight(), 1.0f);

  // deactivation forgets the weight; death silences the component
  component.onDeactivated();
  EXPECT_EQ(component.getTotalWeight(), 0.0f);
  ORV::EventDead dead;
  component.onEvent(&dead);
  ORV::EventTrigger trigger;
  trigger.setActivated(true);
  component.onEvent(&trigger);
  EXPECT_EQ(m_anim->last(), id("bent"));
}

// Waiting for the on animation: while it plays the weight is held back; when it ends its follow-up
// plays and the held weight counts again.
TEST_F(PlayAnimComponentsTest, waitingForTheOnAnimationPlaysItsFollowUpAndThenCountsAgain) {
  WeightTemplate data;
  data.m_waitForOnAnim = 1;
  data.m_weightThreshold = 0.0f;
  auto& component = attach<ORV::PlayAnimOnWeightChangeComponent>(data);
  ORV::EventStickOnPolyline landed = stick(1.0f, true);
  component.onEvent(&landed);
  component.update(0.0f);
  EXPECT_EQ(m_anim->last(), id("bend"));
  ASSERT_TRUE(component.isAfterOnPending());
  // the weight that arrives meanwhile waits
  ORV::EventStickOnPolyline left = stick(1.0f, false);
  component.onEvent(&left);
  component.update(0.0f);
  EXPECT_EQ(m_anim->last(), id("bend"));
  EXPECT_FLOAT_EQ(component.getTotalWeight(), 1.0f);
  // the on animation ends: its follow-up, then the held weight switches off
  m_anim->finished = true;
  component.update(0.0f);
  EXPECT_FALSE(component.isAfterOnPending());
  EXPECT_EQ(m_anim->requested, (std::vector<ORV::NameId>{id("bend"), id("bent"), id("release")}));
  EXPECT_FLOAT_EQ(component.getTotalWeight(), 0.0f);
}

TEST_F(PlayAnimComponentsTest, triggersSwitchAndInvalidOrMissingAnimationsChangeNothing) {
  WeightTemplate data;
  data.m_weightThreshold = 0.0f;
  auto& component = attach<ORV::PlayAnimOnWeightChangeComponent>(data);
  ORV::EventTrigger trigger;
  trigger.setActivated(false);
  component.onEvent(&trigger);
  EXPECT_EQ(m_anim->last(), id("release"));
  EXPECT_FALSE(component.isAfterOffPending());  // no follow-up named
  trigger.setActivated(true);
  component.onEvent(&trigger);
  EXPECT_EQ(m_anim->last(), id("bend"));

  // no onAnim: switching on leaves even the pending flags alone
  data.m_onAnim = ORV::NameId();
  component.onEvent(&trigger);
  EXPECT_TRUE(component.isAfterOnPending());
  EXPECT_EQ(m_anim->requested.size(), 2u);

  // an actor without a light animation never switches
  ORV::Actor bare;
  WeightTemplate other;
  auto* lone = static_cast<ORV::PlayAnimOnWeightChangeComponent*>(other.createComponent());
  lone->setTemplate(&other);
  bare.addComponent(lone);
  lone->onOwnerLoaded(ORV::LoadMode::First);
  lone->onEvent(&trigger);
  EXPECT_FALSE(lone->isAfterOnPending());
}

}  // namespace
