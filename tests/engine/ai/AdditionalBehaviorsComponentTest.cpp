// The additional behaviours component: extern behaviours added at load, the
// start behaviour, trigger switches with transitions, the physics switched off
// and restored by the behaviours that ask it, and its template's data form.

#include <gtest/gtest.h>

#include <vector>

#include "engine/actors/PhysComponent.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/ai/AdditionalBehaviorsComponent.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/ComponentTestSupport.h"

namespace {

// Names shared by the tests. kIdle belongs to the AI's own behaviour, while kA, kB and kC exist
// only where a test adds an entry for them, so a test that leaves one out can use it as an unknown
// name.
const ORV::NameId kIdle = ORV::NameId::fromCString("idle");
const ORV::NameId kA = ORV::NameId::fromCString("a");
const ORV::NameId kB = ORV::NameId::fromCString("b");
const ORV::NameId kC = ORV::NameId::fromCString("c");

/// Counts its activations.
class CountingBehavior final : public ORV::AIBehavior {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  void activate() override { ++m_activations; }
  int m_activations = 0;
};

// Its name is set at construction because the tests find and compare behaviours by name only.
class CountingBehavior_Template final : public ORV::TemplateAIBehavior {
 public:
  explicit CountingBehavior_Template(ORV::NameId name) { m_name = name; }
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  ORV::AIBehavior* createBehavior() const override { return new CountingBehavior(); }
};

/// An AI whose own behaviour "idle" is current before the other components load.
class IdleAI final : public ORV::AIComponent {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  void onOwnerLoaded(ORV::LoadMode mode) override {
    // The behaviour is added before the switch below, which looks it up by name and would
    // otherwise find nothing to start.
    addBehaviorFromTemplate(m_idle);
    AIComponent::onOwnerLoaded(mode);
    switchBehaviorByName(kIdle);
  }
  const ORV::TemplateAIBehavior* m_idle = nullptr;
};

class IdleAI_Template final : public ORV::AIComponent_Template {
 public:
  ORV::ActorComponent* createComponent() const override {
    auto* component = new IdleAI();
    // Only the address is stored, so the component reads the template's own m_idle when its owner
    // loads.
    component->m_idle = &m_idle;
    return component;
  }
  CountingBehavior_Template m_idle{kIdle};
};

class AdditionalBehaviorsTest : public ComponentTest::ComponentFixture {
 protected:
  /// An entry adding a counting behaviour of that name (none: an entry naming an AI behaviour).
  ORV::AdditionalBehaviorEntry& addEntry(ORV::NameId name, bool withTemplate, std::int32_t physicsOff) {
    ORV::AdditionalBehaviorEntry entry;
    if (withTemplate)
      entry.m_behavior = new CountingBehavior_Template(name);
    else
      entry.m_name = name;
    entry.m_physicsOff = physicsOff;
    m_template.m_behaviors.push_back(std::move(entry));
    // Refers to the stored element, since the local entry has been moved from. Use it at once: a
    // later addEntry may move the stored entries.
    return m_template.m_behaviors.back();
  }
  // Declares and spawns the actor with the AI ahead of the additional behaviours, so that "idle"
  // is already current when they load. Entries and the start behaviour must be set before this
  // call, because they are used at load.
  ORV::AdditionalBehaviorsComponent& start(bool withAI = true) {
    std::vector<const ORV::TemplateActorComponent*> components;
    if (withAI) components.push_back(&m_ai);
    components.push_back(&m_phys);
    components.push_back(&m_template);
    declare("extra.act", components);
    m_actor = spawn("extra.act");
    return component<ORV::AdditionalBehaviorsComponent>(*m_actor);
  }
  ORV::NameId current() const {
    const ORV::AIBehavior* behavior = component<IdleAI>(*m_actor).getCurrentBehavior();
    return behavior != nullptr ? behavior->getName() : ORV::NameId();
  }
  // The name must belong to a behaviour the AI holds, as the lookup result is cast and read
  // without a null check.
  int activations(ORV::NameId name) const {
    return static_cast<CountingBehavior*>(component<IdleAI>(*m_actor).findBehaviorByName(name))
        ->m_activations;
  }
  bool physicsOff() const { return m_actor->getPhysComponent()->isDisabled(); }
  void trigger(bool on) {
    ORV::EventTrigger event;
    event.setActivated(on);
    m_actor->onEvent(&event);
  }

  IdleAI_Template m_ai;
  ORV::PhysComponent_Template m_phys;
  ORV::AdditionalBehaviorsComponent_Template m_template;
  ORV::Actor* m_actor = nullptr;
};

TEST_F(AdditionalBehaviorsTest, addsExternBehavioursAndStartsOneThatSwitchesThePhysicsOff) {
  addEntry(kA, true, 1);
  addEntry(kB, true, 0);
  // This entry has no behaviour template and names the AI's own "idle". It still gets a record,
  // found by name below, but that record's m_behavior stays null.
  addEntry(kIdle, false, 0);
  m_template.m_startBehavior = kA;
  ORV::AdditionalBehaviorsComponent& extra = start();
  ASSERT_EQ(extra.getRecords().size(), 3u);
  EXPECT_NE(extra.getRecords()[0].m_behavior, nullptr);
  EXPECT_EQ(extra.getRecords()[0].m_behavior->isExtern(), 1u);
  EXPECT_EQ(extra.getRecords()[2].m_behavior, nullptr);
  EXPECT_EQ(extra.findRecord(kIdle), &extra.getRecords()[2]);
  EXPECT_EQ(current(), kA);
  EXPECT_TRUE(physicsOff());

  // leaving a behaviour that switched the physics off gives back the state it found
  extra.changeBehavior(kB, 1);
  EXPECT_EQ(current(), kB);
  EXPECT_FALSE(physicsOff());

  // a physics already off when the behaviour starts stays off after it
  m_actor->getPhysComponent()->setDisabled(true);
  // "a" finds the physics already off, so leaving it for "idle" gives back off. Switching the
  // physics on after every such behaviour would fail here.
  extra.changeBehavior(kA, 1);
  extra.changeBehavior(kIdle, 1);
  EXPECT_EQ(current(), kIdle);
  EXPECT_TRUE(physicsOff());

  // a name no behaviour carries changes nothing
  m_actor->getPhysComponent()->setDisabled(false);
  extra.changeBehavior(kC, 1);
  EXPECT_EQ(current(), kIdle);
  EXPECT_FALSE(physicsOff());

  // a checkpoint load starts the start behaviour again
  extra.onCheckpointLoaded();
  // "idle" was current with the physics on, so both checks depend on the checkpoint load really
  // starting "a" again.
  EXPECT_EQ(current(), kA);
  EXPECT_TRUE(physicsOff());
}

TEST_F(AdditionalBehaviorsTest, anOnTriggerOnTheCurrentBehaviourRestartsItAndKeepsThePhysics) {
  addEntry(kA, true, 1);
  m_template.m_startBehavior = kA;
  m_template.m_onTriggerBehavior = kA;
  start();
  // The one activation comes from the start behaviour, so a count of 2 after the trigger means a
  // restart even though the current name stays the same.
  ASSERT_EQ(activations(kA), 1);
  trigger(true);
  EXPECT_EQ(activations(kA), 2);
  EXPECT_TRUE(physicsOff());
  // no off-trigger name: an off trigger does nothing
  trigger(false);
  EXPECT_EQ(activations(kA), 2);
  EXPECT_EQ(current(), kA);
}

TEST_F(AdditionalBehaviorsTest, transitionsPickTheOnTriggerTargetFromThePreviousBehaviour) {
  addEntry(kA, true, 0);
  // The pair sits on "b", the behaviour being left: if "b" was entered from "idle", an on trigger
  // leads to "c" instead of the template's "a".
  addEntry(kB, true, 0).m_transitions.push_back({kIdle, kC});
  addEntry(kC, true, 0);
  m_template.m_onTriggerBehavior = kA;
  m_template.m_offTriggerBehavior = kB;
  m_template.m_useTransitions = 1;
  ORV::AdditionalBehaviorsComponent& extra = start();
  // No start behaviour is set, so the AI's own stays current and becomes the previous behaviour of
  // "b" below.
  EXPECT_EQ(current(), kIdle);

  trigger(false);  // idle -> b
  EXPECT_EQ(current(), kB);
  trigger(true);  // b entered from idle: (idle -> c)
  EXPECT_EQ(current(), kC);

  // Going c -> a -> b makes "a" the previous behaviour of "b". Its only pair starts from "idle",
  // so nothing matches.
  extra.changeBehavior(kA, 1);
  extra.changeBehavior(kB, 1);
  trigger(true);  // b entered from a: no pair, the on-trigger behaviour
  EXPECT_EQ(current(), kA);

  // without transitions the on-trigger behaviour always starts
  m_template.m_useTransitions = 0;
  // Repeats the idle -> b path that led to "c" above; with the flag cleared on the template after
  // the spawn, the same on trigger now leads to "a".
  extra.changeBehavior(kIdle, 1);
  trigger(false);
  trigger(true);
  EXPECT_EQ(current(), kA);
}

TEST_F(AdditionalBehaviorsTest, physicsAlwaysOffIsNeverTouchedAgain) {
  addEntry(kA, true, 1);
  addEntry(kB, true, 0);
  m_template.m_startBehavior = kB;
  m_template.m_physicsAlwaysOff = 1;
  ORV::AdditionalBehaviorsComponent& extra = start();
  // The start behaviour "b" does not ask for the physics off, so this state comes from
  // m_physicsAlwaysOff alone.
  EXPECT_TRUE(physicsOff());
  // "b" is current at first, so each step is a real change: into "a", which asks for the physics
  // off, out of it again, then to "idle", which has no entry here.
  for (ORV::NameId name : {kA, kB, kIdle}) {
    extra.changeBehavior(name, 1);
    EXPECT_EQ(current(), name);
    EXPECT_TRUE(physicsOff());
  }
}

TEST_F(AdditionalBehaviorsTest, withoutAnAIComponentNothingHappensButPhysicsAlwaysOff) {
  addEntry(kA, true, 1);
  m_template.m_startBehavior = kA;
  m_template.m_onTriggerBehavior = kA;
  m_template.m_physicsAlwaysOff = 1;
  ORV::AdditionalBehaviorsComponent& extra = start(false);
  // The entry on the template yields no record, as there is no AI to hold its behaviour.
  EXPECT_EQ(extra.getRecords().size(), 0u);
  EXPECT_EQ(extra.findRecord(kA), nullptr);
  // An on-trigger name is set, so the event has a target to look for and must cope with the absent
  // AI.
  trigger(true);
  EXPECT_TRUE(physicsOff());
}

// Writes a filled template to memory and reads it into a fresh one. Neighbouring name fields get
// different values, so fields read in the wrong order would show up.
TEST(AdditionalBehaviorsTemplateTest, readsBackWhatItWrites) {
  ORV::AdditionalBehaviorsComponent_Template written;
  ORV::AdditionalBehaviorEntry entry;
  entry.m_name = kA;
  entry.m_names = {kB, kC};
  entry.m_physicsOff = 1;
  entry.m_transitions = {{kB, kC}, {kC, kA}};
  entry.m_secondName = kIdle;
  written.m_behaviors.push_back(std::move(entry));
  written.m_startBehavior = kA;
  written.m_onTriggerBehavior = kB;
  written.m_offTriggerBehavior = kC;
  written.m_physicsAlwaysOff = 1;
  written.m_useTransitions = 1;

  ORV::CSerializerObjectBinary stream(new ORV::MemoryArchive(), true);
  stream.setFlags(stream.getFlags() | ORV::SerializeFlags::kData);
  written.serializeFields(stream, ORV::SerializeFlags::kData);
  // The same stream serves both directions, so it must be rewound before the second template reads
  // from it.
  stream.rewindForReading();
  ORV::AdditionalBehaviorsComponent_Template read;
  read.serializeFields(stream, ORV::SerializeFlags::kData);
  ASSERT_FALSE(stream.hasFailed()) << stream.getError();
  // Nothing may be left over: a field written but never read at the end would pass the value
  // checks below.
  EXPECT_EQ(stream.getArchive()->bytesLeft(), 0u);
  ASSERT_EQ(read.m_behaviors.size(), 1u);
  const ORV::AdditionalBehaviorEntry& back = read.m_behaviors[0];
  EXPECT_EQ(back.m_behavior, nullptr);
  EXPECT_EQ(back.getName(), kA);
  EXPECT_EQ(back.m_names, (std::vector<ORV::NameId>{kB, kC}));
  EXPECT_EQ(back.m_physicsOff, 1);
  ASSERT_EQ(back.m_transitions.size(), 2u);
  // Checks the second pair, {c, a}, which comes out right only if the first was read at its full
  // length.
  EXPECT_EQ(back.m_transitions[1].m_from, kC);
  EXPECT_EQ(back.m_transitions[1].m_to, kA);
  EXPECT_EQ(back.m_secondName, kIdle);
  EXPECT_EQ(read.m_startBehavior, kA);
  EXPECT_EQ(read.m_onTriggerBehavior, kB);
  EXPECT_EQ(read.m_offTriggerBehavior, kC);
  EXPECT_EQ(read.m_physicsAlwaysOff, 1);
  EXPECT_EQ(read.m_useTransitions, 1);
}

}  // namespace
