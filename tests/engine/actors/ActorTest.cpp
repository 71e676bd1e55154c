// Actors: records read through the serializer, template order of components,
// validation and data errors, update and draw lists, listeners and events,
// checkpoint state and clones.

#include <gtest/gtest.h>

#include "ActorTestSupport.h"
#include "engine/actors/GraphicComponent.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/runtime/EngineClassRegistration.h"
#include "platform/Log.h"
#include "support/LogCapture.h"

using namespace ActorTest;
using ORV::Actor;
using ORV::ClassId;

namespace {

// Gives the class ids in the actor's component order, so a single comparison checks both which
// components exist and how they are ordered.
std::vector<ClassId> classesOf(const Actor& actor) {
  std::vector<ClassId> ids;
  for (const ORV::ActorComponent* component : actor.getComponents()) ids.push_back(component->getClassId());
  return ids;
}

/// Writes a record the way the scene tools store one (flags 0x80), reads it back as data (0x40).
std::unique_ptr<Actor> readRecord(Actor& source) {
  // The actor goes back without onLoaded having been called, so a test can look at the components
  // as they were read before the template puts them in order.
  auto actor = std::make_unique<Actor>();
  EXPECT_TRUE(ORV::copyObjectBySerialization(source, *actor, 0x80, 0x40));
  return actor;
}

// Counts every event handed to it without looking at its class, so the count shows how often the
// dispatch reached this listener.
class CountingListener final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event*) override { ++m_calls; }
  int m_calls = 0;
};

}  // namespace

class ActorRecordTest : public ActorFixture {};

// Each record departs from the template in order, number or class of its components. Reading must
// keep the record as it is; onLoaded must then bring it to A, B, C.
TEST_F(ActorRecordTest, recordComponentsEndInTemplateOrder) {
  m_templates.add("a.act", {&m_templateA, &m_templateB, &m_templateC});
  struct Case {
    const char* name;
    std::vector<ORV::ActorComponent*> record;
  };
  // Marks two components of one class with different values, so that the test can tell which of
  // them survived.
  auto withValue = [](RecordingComponent* component, int value) {
    component->m_value = value;
    return component;
  };
  Case cases[] = {
      {"C, A, B", {new TestCompC(), new TestCompA(), new TestCompB()}},
      {"two A",
       {withValue(new TestCompA(), 1), withValue(new TestCompA(), 2), new TestCompB(), new TestCompC()}},
      {"B missing", {new TestCompA(), new TestCompC()}},
      {"unknown class", {new TestCompA(), new FakeAnimLight(), new TestCompB(), new TestCompC()}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Actor source;
    source.setTemplatePath(ORV::FilePath::fromCString("a.act"));
    for (ORV::ActorComponent* component : c.record) source.addComponent(component);
    std::unique_ptr<Actor> actor = readRecord(source);
    // Reading drops and adds nothing: "two A" and "unknown class" still hold 4 components here and
    // "B missing" holds 2.
    ASSERT_EQ(actor->getComponents().size(), c.record.size());
    // This call fits the components to the template: it sorts them, makes the missing B, drops the
    // second A and drops the class that the template does not list.
    actor->onLoaded(ORV::LoadMode::First);
    EXPECT_EQ(classesOf(*actor),
              (std::vector<ClassId>{TestCompA::kClassId, TestCompB::kClassId, TestCompC::kClassId}));
    // Each component must also be bound to the template entry of its own class, whether it came
    // from the record or was made by onLoaded.
    EXPECT_EQ(actor->getComponents()[0]->getTemplate(), &m_templateA);
    EXPECT_EQ(actor->getComponents()[1]->getTemplate(), &m_templateB);
    EXPECT_EQ(actor->getComponents()[2]->getTemplate(), &m_templateC);
    for (ORV::ActorComponent* component : actor->getComponents())
      EXPECT_EQ(component->getActor(), actor.get());
    if (std::string(c.name) == "two A") {
      // Of two components of one class the first in the record wins: value 1 stays, value 2 goes.
      EXPECT_EQ(static_cast<RecordingComponent*>(actor->getComponents()[0])->m_value, 1);
    }
    EXPECT_FALSE(actor->isDataError());
  }
}

TEST_F(ActorRecordTest, recordKeepsTransformNameAndTemplatePath) {
  m_templates.add("a.act", {&m_templateA});
  Actor source;
  source.setTemplatePath(ORV::FilePath::fromCString("a.act"));
  source.setInitialPos(ORV::Vector2(3.0f, 4.0f));
  source.setInitialDepth(2.0f);
  source.setName("door");
  std::unique_ptr<Actor> actor = readRecord(source);
  actor->onLoaded(ORV::LoadMode::First);
  EXPECT_EQ(actor->getName().view(), "door");
  // Position and depth are set separately but meet in one vector: (3, 4) with depth 2 gives (3, 4,
  // 2).
  EXPECT_EQ(actor->getPos(), ORV::Vector3(3.0f, 4.0f, 2.0f));
  EXPECT_TRUE(actor->getTemplatePath() == source.getTemplatePath());
  // no stored angle or scale: the template's defaults are taken
  EXPECT_EQ(actor->getScale(), ORV::Vector2(1.0f, 1.0f));
  EXPECT_EQ(actor->getAngle(), 0.0f);
}

TEST_F(ActorRecordTest, truncatedRecordFailsTheStreamWithoutCrash) {
  m_templates.add("a.act", {&m_templateA});
  Actor source;
  source.setTemplatePath(ORV::FilePath::fromCString("a.act"));
  source.addComponent(new TestCompA());
  std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(source, 0x80);
  // The stream is cut two bytes before its end, at half its length and after three bytes, so the
  // read runs out at different depths of the record.
  for (std::size_t keep : {bytes.size() - 2, bytes.size() / 2, std::size_t(3)}) {
    SCOPED_TRACE(keep);
    ORV::MemoryArchive archive(bytes.data(), keep, "actor.isc");
    ORV::CSerializerObjectBinary serializer(&archive, false);
    // A fresh actor for each cut keeps what one broken read left behind out of the next.
    Actor actor;
    actor.serialize(serializer, 0x40);
    // A short stream is reported by the serializer's failed state, which the caller has to ask for
    // after reading.
    EXPECT_TRUE(serializer.hasFailed());
  }
}

TEST_F(ActorRecordTest, templateTakesDepthScaleLimitsAndUpdateType) {
  // The reference leads to the stored entry, so the values set below are in place before makeActor
  // resolves the template.
  ORV::ActorTemplateInfo& info = m_templates.add("a.act", {&m_templateA});
  info.forceDepth = true;
  info.depth = 7.0f;
  info.defaultScale = ORV::Vector2(2.0f, 2.0f);
  info.minScale = ORV::Vector2(0.5f, 0.0f);
  info.updateType = 1;
  auto actor = makeActor("a.act");
  // The test gives the actor no depth of its own; the 7 comes from the template through
  // forceDepth.
  EXPECT_EQ(actor->getPos().z, 7.0f);
  EXPECT_EQ(actor->getScale(), ORV::Vector2(2.0f, 2.0f));
  EXPECT_EQ(actor->getUpdateType(), ORV::UpdateType::Always);
  actor->setScale(ORV::Vector2(0.1f, -3.0f));
  // The limit works per axis, and zero means no limit: x is raised from 0.1 to 0.5, while y stays
  // at -3 where a plain maximum with 0 would have given 0.
  EXPECT_EQ(actor->getScale(), ORV::Vector2(0.5f, -3.0f));
}

class ActorErrorTest : public ActorFixture {};

// No template is registered for this path, so the actor ends in data error while still holding the
// component it was given.
TEST_F(ActorErrorTest, missingTemplatePausesComponentsAndSkipsUpdateAndDraw) {
  auto* component = new TestCompA();
  // Drawing is asked for, so a draw count of 0 below comes from the data error and not from the
  // component's own predicate.
  component->m_draw = true;
  auto actor = makeActor("missing.act", {component});
  EXPECT_TRUE(actor->isDataError());
  EXPECT_TRUE(component->isPaused());
  // The lengths are compared, and the message ends in the template path, so a different path needs
  // a different expected text.
  EXPECT_EQ(
      actor->getLastDataErrorText().length(),
      ORV::WideString::fromCString("Lua has some error(s) or lua file is missing : missing.act").length());
  actor->update(1.0f / 60.0f);
  actor->draw();
  EXPECT_EQ(component->m_updates, 0);
  EXPECT_EQ(component->m_draws, 0);
  // An actor in data error still answers that its resources are ready, so nothing waits for it
  // without end.
  EXPECT_TRUE(actor->checkResourcesReady());
}

TEST_F(ActorErrorTest, validationFailsForInvalidComponentAndEmptyTemplate) {
  m_templates.add("a.act", {&m_templateA, &m_templateB});
  m_templates.add("empty.act", {});
  {
    auto actor = makeActor("a.act");
    // Only the second component is made invalid, which is enough to fail the whole actor.
    static_cast<RecordingComponent*>(actor->getComponents()[1])->m_valid = false;
    EXPECT_FALSE(actor->validate());
    EXPECT_TRUE(actor->isDataError());
    // This component is valid itself: a failed validation pauses the other components along with
    // the one at fault.
    EXPECT_TRUE(actor->getComponents()[0]->isPaused());
    // fixed: validation passes again and the components run
    static_cast<RecordingComponent*>(actor->getComponents()[1])->m_valid = true;
    // The data error of a failed validation is not final. A later validate that passes clears it
    // and lets the paused components run again.
    EXPECT_TRUE(actor->validate());
    EXPECT_FALSE(actor->isDataError());
    EXPECT_FALSE(actor->getComponents()[0]->isPaused());
  }
  {
    // Unlike a missing file, this template exists but lists no component, and validate is what
    // turns that into an error.
    auto actor = makeActor("empty.act");
    EXPECT_FALSE(actor->validate());
    EXPECT_EQ(actor->getLastDataErrorText().length(),
              ORV::WideString::fromCString("Actor has no component : 'empty.act'").length());
  }
}

TEST_F(ActorErrorTest, checkpointSaveActorDestroysItselfAtLoad) {
  auto actor = makeActor("checkpoint_save.act");
  // The request is already there when makeActor returns, without any update, and the test
  // registers no template for this path.
  EXPECT_TRUE(actor->isDestroyRequested());
}

class ActorFrameTest : public ActorFixture {};

TEST_F(ActorFrameTest, updateRunsOncePerFrameAndDrawListsFollowThePredicates) {
  m_templates.add("a.act", {&m_templateA, &m_templateB, &m_templateC});
  auto* a = new TestCompA();
  auto* b = new TestCompB();
  auto* c = new TestCompC();
  // The predicates are set before makeActor because the update and draw lists are checked as it
  // leaves them.
  b->m_update = false;
  b->m_draw = true;
  c->m_draw2D = true;
  auto actor = makeActor("a.act", {a, b, c});
  // The lists keep component order and are independent of each other: C stands in both the update
  // list and the 2D draw list, while B, which does not update, is still drawn.
  EXPECT_EQ(actor->getUpdateComponents(), (std::vector<ORV::ActorComponent*>{a, c}));
  EXPECT_EQ(actor->getDrawComponents(), (std::vector<ORV::ActorComponent*>{b}));
  EXPECT_EQ(actor->getDraw2DComponents(), (std::vector<ORV::ActorComponent*>{c}));
  EXPECT_TRUE(actor->hasDraw2DComponents());

  // Both calls fall in the same frame, so the second does nothing and A's count stays at 1.
  actor->update(0.016f);
  actor->update(0.016f);
  EXPECT_EQ(a->m_updates, 1);
  // Without this step the actor would take the next update for a repeat within the same frame and
  // skip it.
  ORV::engineFrameCounter().advance();
  a->pause();
  actor->update(0.016f);
  // A paused component is passed over while the others go on: A stays at 1 and C reaches 2.
  EXPECT_EQ(a->m_updates, 1);
  EXPECT_EQ(c->m_updates, 2);
  actor->draw();
  EXPECT_EQ(b->m_draws, 1);
  EXPECT_EQ(actor->getDrawCount(), 1u);
  // the local box always holds the actor's own position
  EXPECT_TRUE(actor->getLocalBox().contains(ORV::Vector2(0.0f, 0.0f)));
}

TEST_F(ActorFrameTest, componentLookupsUseKindAndSkipNothingFound) {
  m_templates.add("a.act", {&m_templateA, &m_templateAnim});
  auto actor = makeActor("a.act");
  // The result is the second component because the components follow the template's order, with A
  // first.
  EXPECT_EQ(actor->getAnimLightComponent(), actor->getComponents()[1]);
  EXPECT_EQ(actor->findComponent(TestCompA::kClassId), actor->getComponents()[0]);
  EXPECT_EQ(actor->getPhysComponent(), nullptr);
  // An actor that was never loaded has no components, and the lookup answers null for it.
  Actor empty;
  EXPECT_EQ(empty.findComponent(TestCompA::kClassId), nullptr);
}

class ActorEventTest : public ActorFixture {};

TEST_F(ActorEventTest, listenerForBaseAndDerivedClassIsKeptOnce) {
  auto actor = makeActor("none.act");
  CountingListener listener;
  const ClassId derived = ORV::EventTrigger::kClassId;
  const ClassId base = ORV::Event::kClassId;
  // The base class entry already covers events of the derived class, so the second registration
  // adds nothing.
  actor->registerEventListener(base, &listener);
  actor->registerEventListener(derived, &listener);
  ASSERT_EQ(actor->getEventListeners().size(), 1u);
  EXPECT_EQ(actor->getEventListeners()[0].classId, base);

  auto other = makeActor("none.act");
  // The opposite order must end the same way: the later base registration takes the place of the
  // derived entry, leaving one entry under the base class.
  other->registerEventListener(derived, &listener);
  other->registerEventListener(base, &listener);
  ASSERT_EQ(other->getEventListeners().size(), 1u);
  EXPECT_EQ(other->getEventListeners()[0].classId, base);

  ORV::EventTrigger trigger;
  other->onEvent(&trigger);
  // With an entry for each class, this one trigger would have reached the listener twice.
  EXPECT_EQ(listener.m_calls, 1);
  // unregistering names the entry's class or a base of it: the derived class leaves the base entry alone
  other->unregisterEventListener(derived, &listener);
  EXPECT_EQ(other->getEventListeners().size(), 1u);
  other->unregisterEventListener(base, &listener);
  EXPECT_TRUE(other->getEventListeners().empty());
  // a class the event factory does not know is ignored
  actor->registerEventListener(ClassId(0x12345678u), &listener);
  // The single entry is the one from the start of the test; the unknown class added none.
  EXPECT_EQ(actor->getEventListeners().size(), 1u);
}

TEST_F(ActorEventTest, pauseTeleportAndTriggerEventsActBeforeListeners) {
  auto actor = makeActor("none.act");
  CountingListener listener;
  actor->registerEventListener(ORV::EventPause::kClassId, &listener);
  ORV::EventPause pause;
  // A nonzero value pauses the actor itself, and the listener still receives the event.
  pause.m_pause = 1;
  actor->onEvent(&pause);
  EXPECT_FALSE(actor->isRunning());
  EXPECT_EQ(listener.m_calls, 1);

  ORV::EventTeleport teleport;
  teleport.m_position = ORV::Vector3(5.0f, 6.0f, 0.0f);
  teleport.m_angleRad = 1.0f;
  // One teleport sets position and angle together; the angle is in radians.
  actor->onEvent(&teleport);
  EXPECT_EQ(actor->getPos(), ORV::Vector3(5.0f, 6.0f, 0.0f));
  EXPECT_EQ(actor->getAngle(), 1.0f);

  ORV::EventTrigger trigger;
  trigger.setActivated(true);
  actor->onEvent(&trigger);
  // An activated trigger switches the actor to being updated always.
  EXPECT_EQ(actor->getUpdateType(), ORV::UpdateType::Always);
}

TEST_F(ActorEventTest, listenerLeavingDuringDispatchSkipsNoOther) {
  auto actor = makeActor("none.act");
  struct Leaver final : ORV::IEventListener {
    void onEvent(ORV::Event*) override {
      ++m_calls;
      // The listener removes itself from the list that the dispatch is walking at that moment.
      m_actor->unregisterEventListener(ORV::EventPause::kClassId, this);
    }
    Actor* m_actor = nullptr;
    int m_calls = 0;
  } leaver;
  leaver.m_actor = actor.get();
  CountingListener stays;
  // The leaver has to come first: its removal moves the next listener into its place, where a walk
  // that simply steps on would miss it.
  actor->registerEventListener(ORV::EventPause::kClassId, &leaver);
  actor->registerEventListener(ORV::EventPause::kClassId, &stays);
  ORV::EventPause pause;
  pause.m_pause = 0;
  actor->onEvent(&pause);
  actor->onEvent(&pause);
  // The first event reaches both listeners and the second only the one that stayed, which gives 1
  // and 2.
  EXPECT_EQ(leaver.m_calls, 1);
  EXPECT_EQ(stays.m_calls, 2);
}

TEST_F(ActorEventTest, listenerEmptyingItsEntryDuringDispatchSkipsNoOtherEntry) {
  auto actor = makeActor("none.act");
  struct Leaver final : ORV::IEventListener {
    void onEvent(ORV::Event*) override {
      ++m_calls;
      // This listener is the only one in its entry, so leaving empties the entry itself and not
      // just a place within it.
      m_actor->unregisterEventListener(ORV::EventZoneTrigger::kClassId, this);
    }
    Actor* m_actor = nullptr;
    int m_calls = 0;
  } leaver;
  leaver.m_actor = actor.get();
  CountingListener stays;
  // two entries: the derived class's, holding only the leaver, then its base class's
  actor->registerEventListener(ORV::EventZoneTrigger::kClassId, &leaver);
  actor->registerEventListener(ORV::EventTrigger::kClassId, &stays);
  // The test needs two separate entries, so that removing the first could make the walk miss the
  // second.
  ASSERT_EQ(actor->getEventListeners().size(), 2u);
  ORV::EventZoneTrigger zone;
  // A zone trigger is also a trigger, so this one event matches both entries.
  actor->onEvent(&zone);
  EXPECT_EQ(leaver.m_calls, 1);
  EXPECT_EQ(stays.m_calls, 1) << "the entry after the emptied one is still walked";
  // The emptied entry is gone once the dispatch is over, and only the base class entry remains for
  // the second event.
  ASSERT_EQ(actor->getEventListeners().size(), 1u);
  actor->onEvent(&zone);
  EXPECT_EQ(leaver.m_calls, 1);
  EXPECT_EQ(stays.m_calls, 2);
}

class ActorCheckpointTest : public ActorFixture {};

TEST_F(ActorCheckpointTest, stateWrittenWithFlag8AndReadWith4RestoresTheActor) {
  m_templates.add("a.act", {&m_templateA});
  auto actor = makeActor("a.act");
  // The saved state is kept in the actor's record in the registry, so the actor must be registered
  // before it is saved.
  m_registry.registerActor(*actor);
  auto* component = static_cast<RecordingComponent*>(actor->getComponents()[0]);
  component->m_value = 11;
  actor->pause();
  actor->saveCheckpointState();
  ASSERT_NE(m_registry.findRecord(*actor)->checkpointState, nullptr);

  // The value and the pause state are both changed after the save, so the checks below cannot pass
  // on leftovers.
  component->m_value = 99;
  actor->unpause();
  actor->restoreCheckpointState();
  // The restore reads into the existing component and does not replace it, so pointers to it stay
  // good.
  EXPECT_EQ(actor->getComponents()[0], component);
  EXPECT_EQ(component->m_value, 11);
  // the restore tells the components and unpauses (no start-paused template)
  EXPECT_TRUE(actor->isRunning());
}

TEST_F(ActorCheckpointTest, checkpointLoadRereadsTheSnapshotOfARestorableActor) {
  m_templates.add("a.act", {&m_templateA});
  Actor source;
  source.setTemplatePath(ORV::FilePath::fromCString("a.act"));
  source.setInitialPos(ORV::Vector2(4.0f, 0.0f));
  auto* stored = new TestCompA();
  stored->m_value = 7;
  source.addComponent(stored);
  // Passing through a record first gives an actor made the way a stored scene makes one, with
  // value 7 and x at 4.
  std::unique_ptr<Actor> actor = readRecord(source);
  actor->onLoaded(ORV::LoadMode::First);
  m_registry.registerActor(*actor);
  ORV::ActorCheckpointRecord& record = *m_registry.findRecord(*actor);
  // The test fills in the snapshot itself, since the reload below reads its bytes back into the
  // actor.
  record.snapshot = new ORV::MemoryArchive();
  {
    // The inner scope ends the writer before anything reads the archive.
    ORV::CSerializerObjectBinary writer(record.snapshot, false);
    actor->serialize(writer, 0x80);
  }

  // Position, value and pause state now differ from the snapshot, so the reload has something to
  // undo.
  actor->setInitialPos(ORV::Vector2(50.0f, 0.0f));
  static_cast<RecordingComponent*>(actor->getComponents()[0])->m_value = 1;
  actor->pause();
  ORV::ActorCheckpointInfo info;
  // Despite its name this call also reads the snapshot back: x goes from 50 to 4 and the value
  // from 1 to 7.
  actor->saveCheckpointInfo(info, 0, false);
  EXPECT_EQ(actor->getPos(), ORV::Vector3(4.0f, 0.0f, 0.0f));
  // Reading again over a living actor must not leave a second component beside the first.
  ASSERT_EQ(actor->getComponents().size(), 1u);
  EXPECT_EQ(static_cast<RecordingComponent*>(actor->getComponents()[0])->m_value, 7);
  // it was paused when the info was taken: it stays paused
  EXPECT_FALSE(actor->isRunning());
  EXPECT_FALSE(actor->isDataError());
}

TEST_F(ActorCheckpointTest, cloneKeepsOnlyStoredFields) {
  m_templates.add("a.act", {&m_templateA});
  auto actor = makeActor("a.act");
  auto* component = static_cast<RecordingComponent*>(actor->getComponents()[0]);
  component->m_value = 5;
  // The update count is run-time state and not part of the record; it is set to 3 so that a copy
  // of it would show.
  component->m_updates = 3;
  actor->setInitialPos(ORV::Vector2(1.0f, 2.0f));
  // The caller owns the clone, so the test takes it into a unique_ptr at once.
  std::unique_ptr<ORV::Pickable> copy(actor->clone(nullptr, true));
  auto* cloned = static_cast<Actor*>(copy.get());
  ASSERT_EQ(cloned->getComponents().size(), 1u);
  auto* clonedComponent = static_cast<RecordingComponent*>(cloned->getComponents()[0]);
  EXPECT_EQ(clonedComponent->m_value, 5);
  // The clone's component is a new object filled from the stored fields, so its count starts at 0.
  EXPECT_EQ(clonedComponent->m_updates, 0);
  // The id must not be copied, or two living actors would share it.
  EXPECT_NE(cloned->getUniqueId(), actor->getUniqueId());
  EXPECT_EQ(cloned->getPos(), ORV::Vector3(1.0f, 2.0f, 0.0f));
}

// ---- copies that must read back whole -------------------------------------------------

namespace {

/// A component class the reading factory does not make: its record is written
/// but cannot be read back.
ACTOR_TEST_COMPONENT(UnlistedComp)

/// The component factory as the engine's registration fills it, plus the test components.
class ActorCopyTest : public ActorFixture {
 protected:
  // The registration fills the fixture's own factory through this pointer. Without it the graphic
  // component could be written but not made again when a copy is read.
  ActorCopyTest() {
    ORV::EngineFactoryMaps maps;
    maps.components = &m_components;
    ORV::registerEngineClasses(maps);
  }

  /// An actor whose graphic component has a red primary colour and mode 5.
  std::unique_ptr<Actor> makeGraphicActor() {
    // The graphic component comes first in the template; expectGraphicKept relies on finding the
    // test component at index 1.
    m_templates.add("g.act", {&m_graphicTemplate, &m_templateA});
    auto* graphic = new ORV::GraphicComponent();
    graphic->setPrimaryColor(ORV::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    graphic->setMode(5);
    auto* value = new TestCompA();
    value->m_value = 9;
    return makeActor("g.act", {graphic, value});
  }

  // A failed ASSERT leaves only this helper, not the test that called it, so later checks in the
  // test still run.
  static void expectGraphicKept(const Actor& actor) {
    auto* graphic = static_cast<const ORV::GraphicComponent*>(actor.getGraphicComponent());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->getPrimaryColor(), ORV::ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(graphic->getMode(), 5);
    ASSERT_EQ(actor.getComponents().size(), 2u);
    // This value belongs to the component after the graphic one, so reading too much or too little
    // of the graphic fields would show up here too.
    EXPECT_EQ(static_cast<RecordingComponent*>(actor.getComponents()[1])->m_value, 9);
  }

  // A member and not a local of makeGraphicActor, because the actor's components point to their
  // template for as long as they live.
  ORV::GraphicComponent_Template m_graphicTemplate;
};

}  // namespace

// Three ways of copying are held to the same check: a clone, an actor made from an archive, and a
// checkpoint state read back into the same actor.
TEST_F(ActorCopyTest, everyCopyKeepsTheGraphicComponentAndItsFields) {
  auto actor = makeGraphicActor();

  std::unique_ptr<ORV::Pickable> clone(actor->clone(nullptr, false));
  ASSERT_NE(clone, nullptr);
  expectGraphicKept(static_cast<Actor&>(*clone));

  // a spawn-pool instance is made from the snapshot the pool keeps
  ORV::MemoryArchive snapshot;
  {
    ORV::CSerializerObjectBinary writer(&snapshot, false);
    actor->serialize(writer, 0x80);
  }
  std::unique_ptr<Actor> instance(Actor::createFromArchive(snapshot, nullptr, false));
  ASSERT_NE(instance, nullptr);
  expectGraphicKept(*instance);

  // a checkpoint state written with 8 and read with 4
  m_registry.registerActor(*actor);
  actor->saveCheckpointState();
  actor->restoreCheckpointState();
  // The restore reports a failed read through the actor's data error, so that is checked before
  // the fields.
  EXPECT_FALSE(actor->isDataError());
  expectGraphicKept(*actor);
}

TEST_F(ActorCopyTest, aCopyThatDoesNotReadBackWholeGivesNoActorAndIsLoggedWithTheClass) {
  auto actor = makeGraphicActor();
  // Added after loading, so the template does not drop it; the copy then writes a record that the
  // factory cannot turn back into a component.
  actor->addComponent(new UnlistedComp());
  TestSupport::LogCapture log;

  // One unreadable component rejects the whole copy: the caller gets null and not an actor with a
  // part missing.
  EXPECT_EQ(actor->clone(nullptr, true), nullptr);
  EXPECT_TRUE(log.contains("copy of class 0x97ca628b (template 'g.act') failed"));

  ORV::MemoryArchive snapshot;
  {
    ORV::CSerializerObjectBinary writer(&snapshot, false);
    actor->serialize(writer, 0x80);
  }
  EXPECT_EQ(Actor::createFromArchive(snapshot, nullptr, false), nullptr);
  EXPECT_TRUE(log.contains("creation from archive of class 0x97ca628b"));
  // a whole stream still makes an actor after the failures
  ORV::MemoryArchive whole;
  {
    // The source actor is gone before the archive is read, so the bytes alone must be enough to
    // make the new one.
    auto plain = makeGraphicActor();
    ORV::CSerializerObjectBinary writer(&whole, false);
    plain->serialize(writer, 0x80);
  }
  // The unique_ptr frees the created actor as soon as the comparison is done.
  EXPECT_NE(std::unique_ptr<Actor>(Actor::createFromArchive(whole, nullptr, false)), nullptr);
}

TEST_F(ActorCopyTest, aCheckpointStateThatDoesNotReadBackWholeLeavesTheActorInDataError) {
  auto actor = makeGraphicActor();
  m_registry.registerActor(*actor);
  actor->saveCheckpointState();
  ORV::ActorCheckpointRecord& record = *m_registry.findRecord(*actor);
  // a state two bytes short
  auto* cut = new ORV::MemoryArchive(record.checkpointState->getData(), record.checkpointState->getSize() - 2,
                                     "checkpoint");
  // The shortened state is built from the old one's data and size, so the old one can be deleted
  // only after that.
  delete record.checkpointState;
  record.checkpointState = cut;
  TestSupport::LogCapture log;

  actor->restoreCheckpointState();
  // A restore works on a living actor and cannot answer null as a clone does, so the failure is
  // kept as its data error.
  EXPECT_TRUE(actor->isDataError());
  EXPECT_TRUE(log.contains("checkpoint restore of class 0x97ca628b (template 'g.act') failed"));
  // validation when resources become ready keeps the error
  EXPECT_FALSE(actor->validate());
  EXPECT_TRUE(actor->isDataError());

  // the initial snapshot re-read at a checkpoint load, with a record the factory cannot make
  actor->addComponent(new UnlistedComp());
  // From here on the initial snapshot is tested, which is separate from the checkpoint state that
  // was cut short above.
  record.snapshot = new ORV::MemoryArchive();
  {
    ORV::CSerializerObjectBinary writer(record.snapshot, false);
    actor->serialize(writer, 0x80);
  }
  ORV::ActorCheckpointInfo info;
  actor->saveCheckpointInfo(info, 0, false);
  // The actor was already in data error from the restore, so it is the log line below that shows
  // the reload failed as well.
  EXPECT_TRUE(actor->isDataError());
  EXPECT_TRUE(log.contains("checkpoint reload of class 0x97ca628b"));
}
