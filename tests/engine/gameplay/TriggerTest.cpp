// Triggers: enter and exit over frames of a phantom detector's list (a table
// of once / per-activator / reset cases), the collision switch, stims, the
// trigger's own events, the crush query's angles, checkpoint replays and the
// children kept deactivated until the first fire.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentTestSupport.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/TriggerComponent.h"

using ComponentTest::EventLog;
using ComponentTest::LoggedEvent;

namespace {

// The mover's circle has a radius of 0.5, so at x = 10 it is far clear of the detector box and at
// 0 it shares the box's centre. No case depends on shapes that barely touch.
const ORV::Vector3 kInside{0.0f, 0.0f, 0.0f};
const ORV::Vector3 kOutside{10.0f, 0.0f, 0.0f};

// The component templates are members that the live components keep using after the spawn. Tests
// rely on this when they change a flag such as m_once on a trigger that has already fired.
class TriggerTest : public ComponentTest::ComponentFixture {
 protected:
  TriggerTest() {
    // movers: a circle phantom in the group detectors look at
    m_moverPhantom.m_shape = new ORV::PhysShapeCircle(0.5f);
    m_moverPhantom.m_collisionMask = 4;
    declare("mover.act", {&m_moverPhantom});
    m_detector.m_shape = new ORV::PhysShapeBox(ORV::Vector2(1.0f, 1.0f));
    auto* enter = new ORV::EventTrigger();
    // Only the enter event is marked activated. The exit event keeps its default, and fired()
    // tells "E:" from "X:" by this flag alone.
    enter->setActivated(true);
    m_trigger.m_enterEvent.reset(enter);
    m_trigger.m_exitEvent.reset(new ORV::EventTrigger());
    m_link.reset(new ORV::LinkComponent_Template());
  }

  /// The trigger actor (detector, trigger, event log; a link component when asked), made after the movers.
  ORV::Actor& makeTrigger(bool withLink = false) {
    if (withLink)
      declare("trigger.act", {&m_detector, m_link.get(), &m_trigger, &m_logTemplate});
    else
      declare("trigger.act", {&m_detector, &m_trigger, &m_logTemplate});
    m_triggerActor = spawn("trigger.act", {}, "trigger");
    return *m_triggerActor;
  }
  ORV::TriggerComponent& trigger() { return component<ORV::TriggerComponent>(*m_triggerActor); }

  /// "E:a" / "X:b" per EventTrigger received since the last call, naming the activator.
  std::string fired() {
    std::string out;
    EventLog& events = log(*m_triggerActor);
    // Starting at m_seen makes each call report only what arrived since the last one. Text follows
    // the order of arrival, so "X:a X:b" also checks which exit came first.
    for (std::size_t i = m_seen; i < events.m_events.size(); ++i) {
      const LoggedEvent& e = events.m_events[i];
      if (e.classId != ORV::EventTrigger::kClassId) continue;
      // The "?" stays when the event's activator is none of m_movers, as with an event a test
      // passes to the actor without setting one.
      std::string who = "?";
      for (const auto& [name, actor] : m_movers)
        if (actor->getHandle() == e.activator) who = name;
      out += (out.empty() ? "" : " ") + std::string(e.activated ? "E:" : "X:") + who;
    }
    // The mark moves past events of other classes too, so skipped entries are not scanned again.
    m_seen = events.m_events.size();
    return out;
  }

  ORV::PhantomComponent_Template m_moverPhantom;
  ORV::PhantomDetectorComponent_Template m_detector;
  ORV::TriggerComponent_Template m_trigger;
  std::unique_ptr<ORV::LinkComponent_Template> m_link;
  ORV::Actor* m_triggerActor = nullptr;
  // The names serve twice: to label activators in fired() and, in the table test, as substrings
  // looked up in Frame::inside. There they must be single letters that do not contain one another.
  std::vector<std::pair<std::string, ORV::Actor*>> m_movers;
  std::size_t m_seen = 0;
};

struct Frame {
  /// Movers inside the zone this frame ("ab": a and b); '-' switches collision off, '+' on.
  const char* inside;
  // Compared with the whole text of fired(), so an empty string demands that nothing fired in this
  // frame.
  const char* expected;
};

struct DetectorCase {
  const char* name;
  std::int32_t once;
  std::int32_t perActivator;
  std::int32_t resetOnExit;
  std::int32_t retrigger;
  std::vector<Frame> frames;
};

}  // namespace

TEST_F(TriggerTest, enterAndExitFollowTheDetectorList) {
  // Frames of a case build on each other. In the reset case a's exit in frame 3 re-arms the
  // trigger, so b, which never left, enters again in frame 4 and is silent in frame 5. With the
  // zone as a whole, a leaving while b stays gives no exit; the exits come once the zone is empty,
  // for those in the list of the frame before.
  const DetectorCase cases[] = {
      {"once: later enters ignored, exits still fire",
       1,
       1,
       0,
       0,
       {{"a", "E:a"}, {"ab", ""}, {"b", "X:a"}, {"", "X:b"}, {"a", ""}}},
      {"every entry fires when not once",
       0,
       1,
       0,
       0,
       {{"a", "E:a"}, {"ab", "E:b"}, {"b", "X:a"}, {"ab", "E:a"}, {"", "X:a X:b"}}},
      {"zone as a whole: one enter, one exit per previous activator",
       0,
       0,
       0,
       0,
       {{"a", "E:a"}, {"ab", ""}, {"b", ""}, {"", "X:b"}, {"ab", "E:a"}, {"", "X:a X:b"}}},
      {"retrigger while inside fires every update",
       0,
       1,
       0,
       1,
       {{"a", "E:a"}, {"a", "E:a"}, {"ab", "E:a E:b"}}},
      {"reset on exit re-arms once and counts those inside as new",
       1,
       1,
       1,
       0,
       {{"a", "E:a"}, {"", "X:a"}, {"ab", "E:a E:b"}, {"b", "X:a"}, {"b", "E:b"}, {"b", ""}}},
      {"collision off clears the list without exits; back on, those inside enter again",
       0,
       1,
       0,
       0,
       {{"a", "E:a"}, {"-a", ""}, {"a", ""}, {"+a", "E:a"}, {"", "X:a"}}},
  };
  for (const DetectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new scene, or the fired state and the detector's list of the previous case
    // would leak into it. The fixture's TearDown runs here by hand and again after the test, so it
    // must tolerate repeated calls.
    TearDown();
    m_scene = std::make_unique<ORV::Scene>();
    m_order.clear();
    m_movers.clear();
    m_seen = 0;
    m_trigger.m_once = c.once;
    m_trigger.m_perActivator = c.perActivator;
    m_trigger.m_resetOnExit = c.resetOnExit;
    m_trigger.m_retriggerWhileInside = c.retrigger;
    // Both movers start outside, so a letter in the first frame is a real entry. They are spawned
    // before the trigger, after the old actor pointers were dropped with their scene.
    m_movers = {{"a", spawn("mover.act", kOutside, "a")}, {"b", spawn("mover.act", kOutside, "b")}};
    makeTrigger();
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      std::string inside = c.frames[i].inside;
      // The switch is sent before the movers are placed and the frame runs, so it already applies
      // to this frame's list. The sign is then erased: "-a" disables collision and still puts a
      // inside.
      if (!inside.empty() && (inside[0] == '-' || inside[0] == '+')) {
        ORV::EventDisableCollision toggle;
        toggle.m_disable = inside[0] == '-' ? 1 : 0;
        m_triggerActor->onEvent(&toggle);
        inside.erase(0, 1);
      }
      // Every mover is placed in every frame, so leaving a letter out is what moves that actor out
      // of the zone.
      for (const auto& [name, actor] : m_movers)
        actor->setPos(inside.find(name) != std::string::npos ? kInside : kOutside);
      frame();
      EXPECT_EQ(fired(), c.frames[i].expected);
    }
  }
}

TEST_F(TriggerTest, stimsAndEventTriggersFireOnceAndIgnoreTheTriggersOwnEvents) {
  // With the detector unused, the events handed to onEvent are the only thing that can fire this
  // trigger, and no frame has to run.
  m_trigger.m_useDetector = 0;
  m_trigger.m_once = 0;
  m_trigger.m_triggerOnHit = 1;
  m_trigger.m_triggerOnEventTrigger = 1;
  // The activator gets the enter event as well, which is why the hitter's own log is expected to
  // hold exactly one EventTrigger after the hit.
  m_trigger.m_sendToActivator = 1;
  declare("hitter.act", {&m_logTemplate});
  ORV::Actor* hitter = spawn("hitter.act", kOutside, "hitter");
  m_movers = {{"hitter", hitter}};
  ORV::Actor& actor = makeTrigger();

  // a hit whose hitter is 0: the stim's sender is the activator and is told the hit succeeded
  ORV::HitStim hit;
  hit.setSender(hitter->getHandle());
  actor.onEvent(&hit);
  EXPECT_EQ(fired(), "E:hitter");
  EXPECT_EQ(log(*hitter).count(ORV::EventTrigger::kClassId), 1);
  EXPECT_EQ(log(*hitter).count(ORV::EventHitSuccessful::kClassId), 1);
  EXPECT_EQ(trigger().getLastActivator(), hitter->getHandle());

  // the enter event it sends to itself did not fire it again; one from another actor does
  ORV::EventTrigger fromOther;
  fromOther.setSender(hitter->getHandle());
  // The trigger stands before the log in the actor's component list, so the enter event it sends
  // is logged ahead of the event that caused it. The received one is not activated and names no
  // activator, hence "X:?".
  actor.onEvent(&fromOther);
  EXPECT_EQ(fired(), "E:hitter X:?");  // the enter it fires, then the received event itself
  ORV::EventTrigger fromSelf;
  fromSelf.setSender(actor.getHandle());
  // Only the received event is logged. Without the check on the sender, a trigger with m_once at 0
  // would fire again on its own enter event without end.
  actor.onEvent(&fromSelf);
  EXPECT_EQ(fired(), "X:?");

  // once set and fired: events no longer fire it
  m_trigger.m_once = 1;
  // The trigger is still fired from the earlier events, so the same hit that worked at the start
  // now does nothing.
  actor.onEvent(&hit);
  EXPECT_EQ(fired(), "");
}

TEST_F(TriggerTest, crushQueryAnswersNearUprightAnglesOnly) {
  m_trigger.m_useDetector = 0;
  m_trigger.m_triggerOnCrush = 1;
  ORV::Actor& actor = makeTrigger();
  struct Case {
    float angle;
    float normalized;
    std::uint32_t answer;
  };
  // Angles are first brought into 0 to 2 pi: -0.5 becomes 5.7831855, and 13.0 loses two turns to
  // give 0.433629. The accepted arc ends about 0.01 short of 45 degrees on either side of upright,
  // so 0.7753982 passes and 0.78 does not; 5.5077877 and 5.5 are the mirrored pair.
  const Case cases[] = {
      {-0.5f, 5.7831855f, 1},      {1.0f, 1.0f, 0},       {0.0f, 0.0f, 1},
      {0.7753982f, 0.7753982f, 1}, {0.78f, 0.78f, 0},     {5.5f, 5.5f, 0},
      {5.5077877f, 5.5077877f, 1}, {6.2831855f, 0.0f, 1}, {-6.0f, 0.2831855f, 1},
      {13.0f, 0.4336290f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_NEAR(ORV::TriggerComponent::normalizeCrushAngle(c.angle), c.normalized, 1e-5f);
    actor.setAngle(c.angle);
    // A new query for each case keeps an answer of 1 from carrying over into a case that expects
    // 0.
    ORV::EventInteractionQuery query;
    actor.onEvent(&query);
    EXPECT_EQ(query.m_answer, c.answer);
  }
  ORV::EventCrushed crushed;
  actor.onEvent(&crushed);
  EXPECT_TRUE(trigger().isFired());
}

TEST_F(TriggerTest, checkpointRestoreResetsAndReplaysTheLastFire) {
  m_trigger.m_resetOnCheckpoint = 0;
  // The mover is spawned inside the zone, so the first frame already counts as its entry.
  m_movers = {{"a", spawn("mover.act", kInside, "a")}};
  ORV::Actor& actor = makeTrigger();
  trigger().setRefireOnCheckpoint(true);
  frame();
  EXPECT_EQ(fired(), "E:a");
  // a restored fired state of 1 replays the enter event, marked as a replay
  trigger().onCheckpointLoaded();
  // No frame has run since the restore, so this event comes from onCheckpointLoaded itself and
  // names the last activator again.
  ASSERT_EQ(fired(), "E:a");
  EXPECT_EQ(log(actor).m_events.back().secondary, 1u);
  // reset on checkpoint without replay: fired cleared, and the actor inside enters again
  trigger().setRefireOnCheckpoint(false);
  m_trigger.m_resetOnCheckpoint = 1;
  trigger().onCheckpointLoaded();
  EXPECT_FALSE(trigger().isFired());
  // The restore sends nothing here. The mover has not moved, so its entry in the next frame shows
  // that the list of those inside was cleared along with the fired state.
  EXPECT_EQ(fired(), "");
  frame();
  EXPECT_EQ(fired(), "E:a");
  EXPECT_EQ(log(actor).m_events.back().secondary, 0u);
}

TEST_F(TriggerTest, linkedChildrenStayDeactivatedUntilTheFirstFire) {
  m_trigger.m_activateChildren = 1;
  // With both events gone, any activation the child logs must come from the trigger's handling of
  // its linked children.
  m_trigger.m_enterEvent.reset();
  m_trigger.m_exitEvent.reset();
  declare("child.act", {&m_logTemplate});
  ORV::Actor* child = spawn("child.act", kOutside, "child");
  m_movers = {{"a", spawn("mover.act", kOutside, "a")}};
  ORV::Actor& actor = makeTrigger(true);
  auto& link = component<ORV::LinkComponent>(actor);
  ORV::LinkChildEntry entry;
  entry.path.parse("child");
  link.children().push_back(entry);

  // A star stands for each EventActivate, whether it switches the child on or off, and the whole
  // log is counted each time. "*" is the initial deactivation and "**" adds the activation.
  auto activations = [&] {
    std::string out;
    for (const LoggedEvent& e : log(*child).m_events)
      if (e.classId == ORV::EventActivate::kClassId) out += "*";
    return out;
  };
  trigger().onSceneActivated();
  trigger().onSceneActivated();
  EXPECT_EQ(activations(), "*");  // deactivated once
  frame();
  EXPECT_FALSE(trigger().isFired());
  // without events the first entry still fires: the children are activated, once
  m_movers[0].second->setPos(kInside);
  frame();
  EXPECT_TRUE(trigger().isFired());
  EXPECT_EQ(activations(), "**");
  // Clearing the fired state and spending a frame outside sets up a genuine second entry, which
  // must not activate the children again.
  trigger().clearFired();
  m_movers[0].second->setPos(kOutside);
  frame();
  m_movers[0].second->setPos(kInside);
  frame();
  EXPECT_EQ(activations(), "**");
}

TEST_F(TriggerTest, cookedTemplateCarriesItsEventsAndFlags) {
  m_trigger.m_broadcast = 1;
  m_trigger.m_retriggerWhileInside = 1;
  // A null event has to survive the round trip as null, next to an enter event that is rebuilt as
  // an object of its class.
  m_trigger.m_exitEvent.reset();
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(m_trigger, ORV::SerializeFlags::kData);
  ORV::TriggerComponent_Template read;
  // The reader is told to own the archive, so the test does not delete it.
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "trigger"), true);
  read.serialize(reader, ORV::SerializeFlags::kData);
  ASSERT_FALSE(reader.hasFailed()) << reader.getError();
  EXPECT_EQ(reader.getArchive()->bytesLeft(), 0u);
  ASSERT_NE(read.m_enterEvent, nullptr);
  EXPECT_EQ(read.m_enterEvent->getClassId(), ORV::EventTrigger::kClassId);
  EXPECT_TRUE(static_cast<ORV::EventTrigger&>(*read.m_enterEvent).isActivated());
  EXPECT_EQ(read.m_exitEvent, nullptr);
  EXPECT_EQ(read.m_broadcast, 1);
  EXPECT_EQ(read.m_retriggerWhileInside, 1);
  // Writing the read object again covers the fields not compared one by one: any value lost or
  // changed in reading would alter the bytes.
  EXPECT_EQ(ORV::writeObjectToBytes(read, ORV::SerializeFlags::kData), bytes);
}
