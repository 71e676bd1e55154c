// The AI component with behaviours and actions of the test's own: damage and
// death, behaviour and action switching, event routing, extern behaviours and
// the AI manager registration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ai/AIAction.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/AIManager.h"
#include "engine/gameplay/ComponentTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

/// Records what its behaviour asks of it.
class RecordingAction final : public ORV::AIAction {
 public:
  // The log is held by reference and shared by all actions and behaviours of a test, which is what
  // makes the order between them visible; it must outlive them.
  RecordingAction(Calls& calls, std::string name) : m_calls(calls), m_name(std::move(name)) {}
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  void finishSetup() override {
    AIAction::finishSetup();
    // Every action registers the same component for this event. The repeats must not add up, or
    // the counts in the event routing test would grow with the number of actions.
    getActor()->registerEventListener(ORV::EventSetOriginalSender::kClassId, m_aiComponent);
  }
  void activate() override {
    AIAction::activate();
    m_calls.push_back(m_name + ".activate");
  }
  void deactivate() override {
    AIAction::deactivate();
    m_calls.push_back(m_name + ".deactivate");
  }
  void onEvent(ORV::Event* event) override {
    // Class ids are kept instead of pointers, because the events are locals of the tests and
    // senders and may be gone when the list is read.
    m_events.push_back(event->getClassId());
    AIAction::onEvent(event);
  }

  Calls& m_calls;
  std::string m_name;
  std::vector<ORV::ClassId> m_events;
};

class RecordingAction_Template final : public ORV::AIAction_Template {
 public:
  explicit RecordingAction_Template(Calls& calls, std::string name)
      : m_calls(calls), m_name(std::move(name)) {}
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  // Each call makes a fresh action and hands it over as a raw pointer, so the caller takes charge
  // of it.
  ORV::AIAction* createAction() const override { return new RecordingAction(m_calls, m_name); }
  Calls& m_calls;
  std::string m_name;
};

/// Two actions: the first starts on activation, a done first action starts the
/// second, a done second one ends the behaviour.
class TwoStepBehavior final : public ORV::AIBehavior {
 public:
  // The action templates are borrowed from the behaviour's template, which has to stay alive while
  // the behaviour can use them.
  TwoStepBehavior(Calls& calls, const ORV::AIAction_Template* first, const ORV::AIAction_Template* second)
      : m_calls(calls), m_firstTemplate(first), m_secondTemplate(second) {}
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  // Both actions are made once and reused on each activation. The casts are unchecked, so the
  // templates passed in must be ones that create a RecordingAction.
  void finishSetup() override {
    m_first = static_cast<RecordingAction*>(createActionFromTemplate(m_firstTemplate));
    m_second = static_cast<RecordingAction*>(createActionFromTemplate(m_secondTemplate));
  }
  void activate() override {
    // Logged before the switch, so the behaviour's entry precedes its first action's. A behaviour
    // activated before it got its name would log "?.activate" and fail the order checks.
    m_calls.push_back(std::string(getName() == ORV::NameId() ? "?" : "bhv") + ".activate");
    switchAction(m_first);
  }
  void deactivate() override {
    // The base call stops the running action first, which puts the action's deactivate entry ahead
    // of the behaviour's own.
    AIBehavior::deactivate();
    m_calls.push_back("bhv.deactivate");
  }
  // Anything but the first action counts as the last step. Ending the behaviour can make the
  // component switch to another one at once, so nothing follows that call.
  void onActionDone() override {
    if (getCurrentAction() == m_first)
      switchAction(m_second);
    else
      getAIComponent()->onCurrentBehaviorEnded();
  }

  Calls& m_calls;
  const ORV::AIAction_Template* m_firstTemplate;
  const ORV::AIAction_Template* m_secondTemplate;
  RecordingAction* m_first = nullptr;
  RecordingAction* m_second = nullptr;
};

class TwoStepBehavior_Template final : public ORV::TemplateAIBehavior {
 public:
  TwoStepBehavior_Template(Calls& calls, const char* name, const char* first, const char* second)
      : m_calls(calls), m_first(calls, first), m_second(calls, second) {
    m_name = ORV::NameId::fromCString(name);
  }
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  ORV::AIBehavior* createBehavior() const override {
    // The behaviour points at members of this template, so the template must not go away or move
    // while the behaviour is in use.
    return new TwoStepBehavior(m_calls, &m_first, &m_second);
  }
  Calls& m_calls;
  RecordingAction_Template m_first;
  RecordingAction_Template m_second;
};

const ORV::NameId kIdle = ORV::NameId::fromCString("idle");
const ORV::NameId kHurt = ORV::NameId::fromCString("hurt");
const ORV::NameId kGrab = ORV::NameId::fromCString("grab");

/// A component whose behaviours are idle and hurt, with idle current after load.
class TestAI final : public ORV::AIComponent {
 public:
  ORV::IRTTIObject* createNew() const override { return nullptr; }
  // The behaviours are added before the base load so that it can attach them and have their
  // actions made. The switch comes last, since activating idle needs its first action. With an
  // empty list the name is not found and no behaviour becomes current.
  void onOwnerLoaded(ORV::LoadMode mode) override {
    for (const ORV::TemplateAIBehavior* t : *m_behaviorTemplates) addBehaviorFromTemplate(t);
    AIComponent::onOwnerLoaded(mode);
    switchBehaviorByName(kIdle);
  }
  // Borrowed from the template and filled in by createComponent(); loading reads it without a null
  // check, so a TestAI must be made that way.
  const std::vector<const ORV::TemplateAIBehavior*>* m_behaviorTemplates = nullptr;
};

class TestAI_Template final : public ORV::AIComponent_Template {
 public:
  ORV::ActorComponent* createComponent() const override {
    auto* component = new TestAI();
    // A pointer and not a copy, so behaviours changed in the template before an actor is spawned
    // still take effect.
    component->m_behaviorTemplates = &m_behaviors;
    return component;
  }
  std::vector<const ORV::TemplateAIBehavior*> m_behaviors;
};

class AIComponentTest : public ComponentTest::ComponentFixture {
 protected:
  AIComponentTest() {
    m_ai.m_behaviors = {&m_idle, &m_hurt};
    // Declared by address: tests edit m_ai after this point, and the edits count for actors
    // spawned later.
    declare("ai.act", {&m_ai, &m_logTemplate});
  }
  TestAI& spawnAI(ORV::Vector3 pos = {}) {
    m_actor = spawn("ai.act", pos);
    return component<TestAI>(*m_actor);
  }
  // The result is dereferenced unchecked, so ask only for names that were loaded.
  ORV::AIBehavior& behavior(TestAI& ai, ORV::NameId name) { return *ai.findBehaviorByName(name); }

  // Stands before the templates because they hold references to it; members are destroyed in
  // reverse order, so the log goes after them.
  Calls m_calls;
  TwoStepBehavior_Template m_idle{m_calls, "idle", "look", "blink"};
  TwoStepBehavior_Template m_hurt{m_calls, "hurt", "flinch", "recover"};
  TestAI_Template m_ai;
  ORV::Actor* m_actor = nullptr;
};

TEST_F(AIComponentTest, damageClampsTheLevelToTheListAndFloorsHealthAtZero) {
  struct Case {
    std::uint32_t level;
    std::uint32_t useTable;
    std::int32_t damage;
    std::int32_t health;
    std::int32_t expectedHealth;
    std::uint32_t expectedLevel;
  };
  // The list deducts 5, 25, 50 and 100 for levels 0 to 3. Levels 7 and 0xFFFFFFFF are both brought
  // down to 3. With useTable 0 the given 30 is deducted instead, yet the level is still clamped.
  // In the last case 20 - 25 stops at 0.
  const Case cases[] = {
      {0, 1, 0, 100, 95, 0},           {2, 1, 0, 100, 50, 2},  {7, 1, 0, 100, 0, 3},
      {0xFFFFFFFFu, 1, 0, 150, 50, 3}, {7, 0, 30, 100, 70, 3}, {1, 1, 0, 20, 0, 1},
  };
  TestAI& ai = spawnAI();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The cases share one component, so health is set afresh and no earlier hit carries over.
    ai.m_health = c.health;
    ai.applyHitDamage(ORV::ObjectHandle(42u), c.level, {1.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, c.useTable,
                      c.damage);
    EXPECT_EQ(ai.m_health, c.expectedHealth);
    EXPECT_EQ(ai.m_lastHitLevel, c.expectedLevel);
  }
  EXPECT_EQ(ai.m_lastHitSender, ORV::ObjectHandle(42u));
  EXPECT_EQ(ai.m_lastHitPosition.y, 3.0f);

  // a hit stim passes its sender, level, direction and position
  ORV::HitStim stim;
  stim.setSender(ORV::ObjectHandle(7u));
  stim.m_level = 1;
  stim.m_direction = {0.0f, -1.0f};
  ai.m_health = 100;
  // Level 1 takes its 25 from the list, so 100 becomes 75.
  ai.receiveHitStim(stim, 1, 0);
  EXPECT_EQ(ai.m_health, 75);
  EXPECT_EQ(ai.m_lastHitSender, ORV::ObjectHandle(7u));
  EXPECT_EQ(ai.m_lastHitDirection.y, -1.0f);
}

TEST_F(AIComponentTest, anEmptyDamageListDeductsNothing) {
  // Emptied before the spawn, so the actor never sees the default list.
  m_ai.m_damagePerLevel.clear();
  TestAI& ai = spawnAI();
  // An empty list has no last entry to clamp to; the highest possible level must not turn into an
  // index and costs nothing.
  ai.applyHitDamage(ORV::ObjectHandle(1u), 0xFFFFFFFFu, {}, {}, 1, 0);
  EXPECT_EQ(ai.m_health, 100);
  // Damage given directly does not need the list: 100 - 40 leaves 60.
  ai.applyHitDamage(ORV::ObjectHandle(1u), 0, {}, {}, 0, 40);
  EXPECT_EQ(ai.m_health, 60);
}

TEST_F(AIComponentTest, deathQueryAnswersBelowOneHealth) {
  TestAI& ai = spawnAI();
  // 1 is the lowest health that still counts as alive and 0 the first that does not, so the two
  // values sit on either side of the limit.
  for (std::int32_t health : {1, 0}) {
    ai.m_health = health;
    ORV::EventQueryIsDead query;
    // The answer is written into the event itself, so it can be read as soon as onEvent returns.
    m_actor->onEvent(&query);
    EXPECT_EQ(query.m_dead, health < 1 ? 1u : 0u) << health;
  }
}

TEST_F(AIComponentTest, behavioursAndActionsSwitchInContractOrder) {
  TestAI& ai = spawnAI();
  ORV::AIBehavior& idle = behavior(ai, kIdle);
  ORV::AIBehavior& hurt = behavior(ai, kHurt);
  EXPECT_EQ(ai.getCurrentBehavior(), &idle);
  EXPECT_EQ(m_calls, (Calls{"bhv.activate", "look.activate"}));

  // the same behaviour without restart: nothing; with restart: off and on again
  m_calls.clear();
  ai.switchBehavior(&idle, 0);
  EXPECT_TRUE(m_calls.empty());
  // A restart goes through the full cycle, action off before behaviour off, and behaviour on
  // before action on. It also counts as a switch, so idle becomes its own previous behaviour.
  ai.switchBehavior(&idle, 1);
  EXPECT_EQ(m_calls, (Calls{"look.deactivate", "bhv.deactivate", "bhv.activate", "look.activate"}));
  EXPECT_EQ(ai.getPreviousBehavior(), &idle);

  // the same action: restart 0 keeps it and its random value, restart 1 draws a new one
  m_calls.clear();
  // The random value is drawn when an action starts, so an unchanged value proves that the action
  // was not quietly restarted.
  const float random = ai.m_randomValue;
  idle.switchAction(idle.getCurrentAction(), 0);
  EXPECT_TRUE(m_calls.empty());
  EXPECT_EQ(ai.m_randomValue, random);
  idle.switchAction(idle.getCurrentAction(), 1);
  EXPECT_EQ(m_calls, (Calls{"look.deactivate", "look.activate"}));
  EXPECT_NE(ai.m_randomValue, random);

  // the end marker finishes an action; the behaviour goes on to its second
  m_calls.clear();
  ORV::AnimGameplayEvent other;
  other.m_name = ORV::NameId::fromCString("footstep");
  // The marker goes to the running action but has another name, so it must not end it.
  m_actor->onEvent(&other);
  EXPECT_TRUE(m_calls.empty());
  ORV::AnimGameplayEvent end;
  end.m_name = ORV::NameId(0xd8a62641u);
  // Ending look calls onActionDone(), which starts blink within the same behaviour; no behaviour
  // entry may appear in the log.
  m_actor->onEvent(&end);
  EXPECT_EQ(m_calls, (Calls{"look.deactivate", "blink.activate"}));

  // by query, with its answer; an unknown name changes nothing
  ORV::EventChangeBehaviourQuery unknown;
  unknown.m_name = ORV::NameId::fromCString("sleep");
  // An unknown name has to be turned down before anything is stopped, or the actor would be left
  // without a behaviour.
  m_actor->onEvent(&unknown);
  EXPECT_EQ(unknown.m_changed, 0u);
  EXPECT_EQ(ai.getCurrentBehavior(), &idle);
  ORV::EventChangeBehaviourQuery query;
  query.m_name = kHurt;
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_changed, 1u);
  EXPECT_EQ(ai.getCurrentBehavior(), &hurt);
  EXPECT_EQ(ai.getPreviousBehavior(), &idle);

  // a behaviour with no action running deactivates quietly
  m_calls.clear();
  // Stopping the action logs its own deactivate entry, so the log is cleared once more; the switch
  // must then show no action entry for hurt.
  hurt.stopCurrentAction();
  m_calls.clear();
  ai.switchBehavior(&idle);
  EXPECT_EQ(m_calls, (Calls{"bhv.deactivate", "bhv.activate", "look.activate"}));
}

TEST_F(AIComponentTest, originalSenderReachesEveryActionOtherEventsOnlyTheCurrentOne) {
  TestAI& ai = spawnAI();
  auto& idle = static_cast<TwoStepBehavior&>(behavior(ai, kIdle));
  auto& hurt = static_cast<TwoStepBehavior&>(behavior(ai, kHurt));
  ORV::EventSetOriginalSender sender;
  m_actor->onEvent(&sender);
  ORV::EventQueryIsDead dead;
  m_actor->onEvent(&dead);
  const auto count = [](const RecordingAction* action, ORV::ClassId id) {
    int n = 0;
    for (ORV::ClassId seen : action->m_events) n += seen == id ? 1 : 0;
    return n;
  };
  // the current action hears the sender event twice: from the component's pass and from its behaviour
  EXPECT_EQ(count(idle.m_first, ORV::EventSetOriginalSender::kClassId), 2);
  // This action is not running and still has two: the idle behaviour passes the sender event to
  // both of its actions, on top of the component's pass.
  EXPECT_EQ(count(idle.m_second, ORV::EventSetOriginalSender::kClassId), 2);
  // Hurt is not current, so its actions get the component's pass alone.
  EXPECT_EQ(count(hurt.m_first, ORV::EventSetOriginalSender::kClassId), 1);
  EXPECT_EQ(count(hurt.m_second, ORV::EventSetOriginalSender::kClassId), 1);
  // Other events go down one path, from the component to the current behaviour to its current
  // action, and the rest hear nothing.
  EXPECT_EQ(count(idle.m_first, ORV::EventQueryIsDead::kClassId), 1);
  EXPECT_EQ(count(idle.m_second, ORV::EventQueryIsDead::kClassId), 0);
  EXPECT_EQ(count(hurt.m_first, ORV::EventQueryIsDead::kClassId), 0);
}

TEST_F(AIComponentTest, externBehaviourAsksBeforeItIsLeftAndReturnsWhenItEnds) {
  TestAI& ai = spawnAI();
  TwoStepBehavior_Template grab{m_calls, "grab", "hold", "release"};
  // The cast holds because this template creates a TwoStepBehavior; it gives access to the actions
  // checked below.
  auto* extern_ = static_cast<TwoStepBehavior*>(ai.addExternBehavior(&grab));
  ASSERT_NE(extern_, nullptr);
  // added after load: attached at once
  ASSERT_NE(extern_->m_first, nullptr);
  EXPECT_EQ(extern_->getActor(), m_actor);

  ai.switchBehaviorByName(kGrab);
  ASSERT_EQ(ai.getCurrentBehavior(), extern_);

  // The queries are stored by value, since the event may not outlive the call. The copy is taken
  // before m_allowed is changed and shows the query as it was sent.
  std::vector<ORV::EventChangeExternBhvValidationQuery> asked;
  // Captured by reference, so clearing it later changes the answer without installing a new
  // handler.
  bool refuse = true;
  log(*m_actor).m_onEvent = [&](ORV::Event& event) {
    if (auto* query = dynamic_cast<ORV::EventChangeExternBhvValidationQuery*>(&event)) {
      asked.push_back(*query);
      if (refuse) query->m_allowed = 0;
    }
  };
  m_calls.clear();
  // The question comes before anything is switched off: after a refusal the log is empty and the
  // extern behaviour is still current.
  ai.switchBehaviorByName(kHurt);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].m_name, kHurt);
  // 0 marks a switch to a named behaviour; the return to the previous one below asks with 1.
  EXPECT_EQ(asked[0].m_word, 0u);
  EXPECT_EQ(ai.getCurrentBehavior(), extern_);
  EXPECT_TRUE(m_calls.empty());

  // the behaviour ends: the previous one comes back once allowed
  refuse = false;
  ORV::AnimGameplayEvent end;
  end.m_name = ORV::NameId(0xd8a62641u);
  m_actor->onEvent(&end);  // hold -> release
  m_actor->onEvent(&end);  // release done: the behaviour ends
  ASSERT_GE(asked.size(), 2u);
  // The refused switch to hurt left no trace, so the behaviour to return to is still idle.
  EXPECT_EQ(asked[1].m_name, kIdle);
  EXPECT_EQ(asked[1].m_word, 1u);
  EXPECT_EQ(ai.getCurrentBehavior(), &behavior(ai, kIdle));
}

TEST_F(AIComponentTest, restoreWithoutPreviousAsksWithTheInvalidName) {
  // Without behaviours the load finds no idle to switch to, so none can end up as the previous
  // one.
  m_ai.m_behaviors = {};
  TestAI& ai = spawnAI();
  TwoStepBehavior_Template grab{m_calls, "grab", "hold", "release"};
  ORV::AIBehavior* extern_ = ai.addExternBehavior(&grab);
  // Clears the state before the extern behaviour becomes current, which makes it the first
  // behaviour with nothing before it.
  ai.resetAIState();  // no previous behaviour
  ai.switchBehavior(extern_);
  ASSERT_EQ(ai.getPreviousBehavior(), nullptr);
  std::vector<ORV::NameId> names;
  log(*m_actor).m_onEvent = [&](ORV::Event& event) {
    if (auto* query = dynamic_cast<ORV::EventChangeExternBhvValidationQuery*>(&event))
      names.push_back(query->m_name);
  };
  // The question is asked even though there is nowhere to go back to. It is not refused here, and
  // the extern behaviour stays because no other one exists to replace it.
  ai.restorePreviousBehavior(0);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_FALSE(names[0].isValid());
  EXPECT_EQ(ai.getCurrentBehavior(), extern_);
}

TEST_F(AIComponentTest, registersAtItsRoundedDepthAndFollowsDepthChanges) {
  m_ai.m_faction = 4;
  TestAI& ai = spawnAI({0.0f, 0.0f, 2.5f});
  const std::uint32_t handle = m_actor->getHandle().value();
  // Activates the actor only if the spawn has not already done so, which avoids a second
  // activation.
  if (!m_actor->isActive() || !m_actor->isRunning()) {
    m_actor->onActivated();
  }
  ASSERT_TRUE(ai.isRegistered());
  // The depth 2.5 rounds up, so the entry is looked up at 3.
  ORV::AIData* data = engine.ai().findActorData(handle, 3.0f);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->faction, 4);
  // The change is written through to the manager's entry, so the pointer fetched earlier shows it
  // without a new lookup.
  ai.setFaction(2);
  EXPECT_EQ(data->faction, 2);

  // 2.4 rounds to 2 and 2.6 to 3, so the two depths belong to different layers. Afterwards the
  // actor must be found at 3 and no longer at 2; the lookups are made anew instead of relying on
  // the old pointer.
  ai.onDepthChanged(2.4f, 2.6f);
  EXPECT_EQ(engine.ai().findActorData(handle, 2.0f), nullptr);
  EXPECT_NE(engine.ai().findActorData(handle, 3.0f), nullptr);

  ai.onDeactivated();
  EXPECT_FALSE(ai.isRegistered());
}

TEST_F(AIComponentTest, randomScaleStaysInItsRange) {
  m_ai.m_randomScale = 0.2f;
  // A scale of 0.2 allows 1 - 0.2 up to, but not including, 1 + 0.2. Each spawn draws its own
  // value, so eight actors test the range better than one lucky draw.
  for (int i = 0; i < 8; ++i) {
    spawnAI();
    const float scale = m_actor->getScale().x;
    EXPECT_GE(scale, 0.8f);
    EXPECT_LT(scale, 1.2f);
  }
}

}  // namespace
