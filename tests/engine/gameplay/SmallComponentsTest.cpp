// The small gameplay components: checkpoints (switching, the player's
// trigger, the spawn point, the saved switch), the always-active list (events,
// time limit, leaving the screen), speed inputs, relayed events (delays,
// loops, activation through the links) and the render-simple-anim stand-in.

#include <gtest/gtest.h>

#include <vector>

#include "ComponentTestSupport.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/RenderSimpleAnimComponent.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/AlwaysActiveActorComponent.h"
#include "engine/gameplay/CheckpointComponent.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/gameplay/RelayEventComponent.h"
#include "engine/gameplay/SpeedInputProviderComponent.h"
#include "engine/gameplay/TriggerComponent.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"

using ComponentTest::EventLog;
using ComponentTest::kStep;

namespace {

// The tag under which link() stores a child's delay. It is an id because the tags of a link entry
// are keyed by id, and the text is turned into one just once for the whole file.
const ORV::NameId kDelay = ORV::NameId::fromCString("delay");

/// A checkpoint that counts the player reaching it.
class CountingCheckpoint final : public ORV::CheckpointComponent {
  ORV_DECLARE_CLASS_NAMED(CountingCheckpoint, "TestCountingCheckpoint", ORV::CheckpointComponent)
  ORV_DECLARE_CREATABLE(CountingCheckpoint)

 public:
  // The tests count here what the checkpoint has accepted, not what was sent to the actor: a
  // trigger event that the checkpoint turns down leaves the list as it was.
  void onPlayerReached(ORV::ObjectHandle activator) override { m_reached.push_back(activator); }
  // Keeps repeats, so the size is the number of accepted calls even when the same player comes
  // twice.
  std::vector<ORV::ObjectHandle> m_reached;
};

// Both overrides have to name the same component class: one makes the object and the other tells
// its id, by which the class is known to the engine.
class CountingCheckpoint_Template final : public ORV::CheckpointComponent_Template {
  ORV_DECLARE_CLASS_NAMED(CountingCheckpoint_Template, "TestCountingCheckpoint_Template",
                          ORV::CheckpointComponent_Template)
  ORV_DECLARE_CREATABLE(CountingCheckpoint_Template)

 public:
  // The template keeps no pointer to the new component, so the caller has to take ownership of it.
  ORV::ActorComponent* createComponent() const override { return new CountingCheckpoint(); }
  ORV::ClassId getComponentClassId() const override { return CountingCheckpoint::kClassId; }
};

class SmallComponentsTest : public ComponentTest::ComponentFixture {
 protected:
  // Runs before each test body, so the component class is known to the factory and plain.act can
  // be spawned by the time a test declares its own actors. plain.act carries nothing but the event
  // log, which makes it a plain receiver to look into.
  SmallComponentsTest() {
    ORV::registerClass<CountingCheckpoint>(*engine.factoryMaps().components);
    declare("plain.act", {&m_logTemplate});
  }

  /// Adds a child named name to the actor's link component, with an optional "delay" tag.
  static void link(ORV::Actor& parent, const char* name, const char* delay = nullptr) {
    // The actor's template must list m_link, since the component is used here without a check.
    auto& links = component<ORV::LinkComponent>(parent);
    ORV::LinkChildEntry entry;
    entry.path.parse(name);
    // Null leaves the entry without a tag, while "0" still adds one. The speed input test needs
    // that difference to show that a tagged child is served too.
    if (delay != nullptr) entry.tags.push_back({kDelay, ORV::NarrowString(delay)});
    // The entry goes in as a copy, so its path and tags have to be complete before this line.
    links.children().push_back(entry);
    // The list was edited directly, so the links are registered again after each added child.
    links.registerLinks();
  }

  // Sets both the activated flag and the activator, and leaves the sender alone. The relay test
  // counts on that: there, a sender equal to the activator can only come from the relayed copy.
  static ORV::EventTrigger activatedTrigger(ORV::ObjectHandle activator) {
    ORV::EventTrigger trigger;
    trigger.setActivated(true);
    trigger.setActivator(activator);
    return trigger;
  }

  // Listed in declare() by the tests whose actors have children. Being a member, it stays alive
  // for the whole test body.
  ORV::LinkComponent_Template m_link;
};

}  // namespace

TEST_F(SmallComponentsTest, checkpointCountsOnlyThePlayerWhileSwitchedOn) {
  CountingCheckpoint_Template checkpointTemplate;
  ORV::TriggerComponent_Template triggerTemplate;
  // No detector is used here: the test sends the trigger events and calls trigger() itself, so no
  // physics contact is needed.
  triggerTemplate.m_useDetector = 0;
  triggerTemplate.m_enterEvent.reset(new ORV::EventGeneric());
  declare("checkpoint.act", {&triggerTemplate, &checkpointTemplate});
  ORV::Actor* player = spawn("plain.act", {}, "player");
  ORV::Actor* other = spawn("plain.act", {}, "other");
  // Tells the engine side which of the two plain actors is the player. They share one template, so
  // this handle is all that sets them apart.
  m_player.m_player = player->getHandle();
  ORV::Actor* actor = spawn("checkpoint.act", {3.0f, 4.0f, 0.0f});
  auto& checkpoint = component<CountingCheckpoint>(*actor);

  // Differs from byPlayer only in its activator, so the empty list below shows that the activator
  // alone decides.
  ORV::EventTrigger byOther = activatedTrigger(other->getHandle());
  actor->onEvent(&byOther);
  EXPECT_TRUE(checkpoint.m_reached.empty());
  ORV::EventTrigger byPlayer = activatedTrigger(player->getHandle());
  actor->onEvent(&byPlayer);
  ASSERT_EQ(checkpoint.m_reached.size(), 1u);

  // While the checkpoint is off, the very event that was counted a moment ago is sent again and
  // the count stays at 1.
  ORV::EventActivateCheckpoint off;
  off.m_active = 0;
  actor->onEvent(&off);
  actor->onEvent(&byPlayer);
  EXPECT_EQ(checkpoint.m_reached.size(), 1u);

  // switching on re-arms the trigger of the same actor
  auto& trigger = component<ORV::TriggerComponent>(*actor);
  // Puts the trigger into the fired state by hand. The assert after it matters: had the trigger
  // not fired, the later check that it is no longer fired would pass without showing anything.
  trigger.trigger(player->getHandle(), true, false);
  ASSERT_TRUE(trigger.isFired());
  // Sent as constructed: the default event switches on, and m_active is only set to 0 for
  // switching off.
  ORV::EventActivateCheckpoint on;
  actor->onEvent(&on);
  EXPECT_FALSE(trigger.isFired());
  actor->onEvent(&byPlayer);
  EXPECT_EQ(checkpoint.m_reached.size(), 2u);

  // the switch is saved with the checkpoint; the ids come from scene data only
  actor->onEvent(&off);
  // Any value other than 0xFFFFFFFF would do. It has to differ from what a fresh checkpoint holds,
  // or the two copies below could not be told apart.
  checkpoint.m_checkpointId = 7;
  CountingCheckpoint restored;
  // The save and load flags carry the switch, which arrives as off, but not the id: restored keeps
  // its initial 0xFFFFFFFF.
  ASSERT_TRUE(ORV::copyObjectBySerialization(checkpoint, restored, ORV::SerializeFlags::kCheckpointSave,
                                             ORV::SerializeFlags::kCheckpointLoad));
  EXPECT_FALSE(restored.isActive());
  EXPECT_EQ(restored.m_checkpointId, 0xFFFFFFFFu);
  // The same pair of objects with the snapshot and data flags now carries the id, so the flags
  // decide which fields are copied.
  ASSERT_TRUE(ORV::copyObjectBySerialization(checkpoint, restored, ORV::SerializeFlags::kSnapshot,
                                             ORV::SerializeFlags::kData));
  EXPECT_EQ(restored.m_checkpointId, 7u);
}

TEST_F(SmallComponentsTest, checkpointSpawnsAtItsFirstLinkedChildWhenItResolves) {
  ORV::CheckpointComponent_Template checkpointTemplate;
  declare("checkpoint.act", {&m_link, &checkpointTemplate});
  // The target gets the name "spot", by which the link path finds it. Its x of 8 differs from the
  // checkpoint's 3, so the position tells which of the two was used.
  spawn("plain.act", {8.0f, 1.0f, 0.0f}, "spot");
  ORV::Actor* actor = spawn("checkpoint.act", {3.0f, 4.0f, 0.0f}, "checkpoint");
  // Flipped before any child is linked, so the flip read below comes from the checkpoint's own
  // actor.
  actor->setFlipped(true);
  auto& checkpoint = component<ORV::CheckpointComponent>(*actor);
  EXPECT_FLOAT_EQ(checkpoint.getSpawnPosition().x, 3.0f);  // no child
  EXPECT_EQ(checkpoint.isSpawnFlipped(), 1u);
  link(*actor, "nowhere");
  EXPECT_FLOAT_EQ(checkpoint.getSpawnPosition().x, 3.0f);  // the first child does not resolve
  // Without this "nowhere" would stay first in the list and "spot" would be second, while the
  // spawn point is looked for at the first child.
  component<ORV::LinkComponent>(*actor).children().clear();
  link(*actor, "spot");
  EXPECT_FLOAT_EQ(checkpoint.getSpawnPosition().x, 8.0f);
  EXPECT_FLOAT_EQ(checkpoint.getSpawnPosition().y, 1.0f);
}

TEST_F(SmallComponentsTest, alwaysActiveFollowsItsEventsAndItsTimeLimit) {
  // m_duration is left at its default, which the first part below relies on as meaning no time
  // limit.
  ORV::AlwaysActiveActorComponent_Template t;
  t.m_activateEvent.reset(new ORV::EventGeneric());
  t.m_deactivateEvent.reset(new ORV::EventReset());
  declare("held.act", {&t});
  ORV::Actor* actor = spawn("held.act");
  auto& held = component<ORV::AlwaysActiveActorComponent>(*actor);
  ORV::EventGeneric go;
  ORV::EventReset stop;

  // no time limit: held until the deactivate event
  actor->onEvent(&go);
  EXPECT_TRUE(m_scene->isHeld(actor));
  // Updates alone must not end the hold when there is no limit, however many of them pass.
  for (int i = 0; i < 100; ++i) held.update(kStep);
  EXPECT_TRUE(held.isActive());
  actor->onEvent(&stop);
  EXPECT_FALSE(m_scene->isHeld(actor));

  // duration 0: released at the first update
  t.m_duration = 0.0f;
  actor->onEvent(&go);
  held.update(kStep);
  EXPECT_FALSE(held.isActive());

  // a second activation does not restart the timer
  t.m_duration = 1.0f;
  actor->onEvent(&go);
  // The limit is 1.0. The updates add up to 0.6 + 0.5 = 1.1, which ends the hold. If the second
  // activation restarted the timer, only 0.5 would have passed and the component would still be
  // active.
  held.update(0.6f);
  actor->onEvent(&go);
  held.update(0.5f);
  EXPECT_FALSE(held.isActive());

  // leaving the scene releases it from that scene
  t.m_duration = -1.0f;
  actor->onEvent(&go);
  EXPECT_TRUE(m_scene->isHeld(actor));
  // Called directly with the scene that holds the actor, so the release is tested apart from the
  // removal of the actor itself.
  held.onRemovedFromScene(m_scene.get());
  EXPECT_FALSE(m_scene->isHeld(actor));
}

TEST_F(SmallComponentsTest, alwaysActiveReleasesWhenTheActorLeavesTheScreenItWasSeenOn) {
  // The release test needs a current camera to compare against, so a view and a camera are set up
  // before the actor is activated.
  ORV::CameraView* view = ORV::cameraRegistry().createView("test view", true, 0);
  ORV::cameraRegistry().createCamera(*view);
  ORV::Camera* camera = ORV::cameraRegistry().getCurrentCamera();
  ASSERT_NE(camera, nullptr);
  // The order is x, y, x, y: the screen spans -10 to 10 across and 5 down to -5.
  const float rect[4] = {-10.0f, 5.0f, 10.0f, -5.0f};
  std::copy(rect, rect + 4, camera->visibleRect);

  ORV::AlwaysActiveActorComponent_Template t;
  t.m_releaseWhenOffscreen = 1;
  t.m_activateEvent.reset(new ORV::EventGeneric());
  declare("held.act", {&t});
  ORV::Actor* actor = spawn("held.act", {20.0f, 0.0f, 0.0f});
  // One unit to each side, so the box spans 19 to 21 at x = 20, outside the right edge at 10. At x
  // = 11 it spans 10 to 12 and just touches that edge.
  actor->setLocalBoundingBox({{-1.0f, -1.0f}, {1.0f, 1.0f}});
  auto& held = component<ORV::AlwaysActiveActorComponent>(*actor);
  ORV::EventGeneric go;
  actor->onEvent(&go);
  held.update(kStep);
  EXPECT_TRUE(held.isActive());        // activated off screen: waits to be seen
  actor->setPos({11.0f, 0.0f, 0.0f});  // touching the edge counts
  held.update(kStep);
  EXPECT_TRUE(held.wasSeen());
  // The box now spans 29 to 31. It is off screen just as it was at x = 20, but the actor has been
  // seen since, and that makes the difference between waiting and releasing.
  actor->setPos({30.0f, 0.0f, 0.0f});
  held.update(kStep);
  EXPECT_FALSE(held.isActive());
  // The registry is reached through a global function and outlives the fixture, so the test's view
  // and camera are taken out again.
  ORV::cameraRegistry().clear();
}

TEST_F(SmallComponentsTest, speedInputsReachTheActorAndEveryLinkedChild) {
  ORV::SpeedInputProviderComponent_Template t;
  // Two inputs are named, so each update that publishes sends two events, the total speed before
  // its x part.
  t.m_speedInput = ORV::NameId::fromCString("speed");
  t.m_speedXInput = ORV::NameId::fromCString("speedX");
  declare("mover.act", {&m_link, &t, &m_logTemplate});
  ORV::Actor* child = spawn("plain.act", {}, "child");
  ORV::Actor* actor = spawn("mover.act", {1.0f, 1.0f, 0.0f});
  link(*actor, "child", "0");  // tagged: still served
  auto& provider = component<ORV::SpeedInputProviderComponent>(*actor);
  // Only the number of float inputs is returned; the zeros pushed are fillers. The values are
  // checked through the hook on the mover's own log instead.
  auto inputs = [](EventLog& log) {
    std::vector<float> values;
    for (const auto& e : log.m_events)
      if (e.classId == ORV::EventSetFloatInput::kClassId) values.push_back(0.0f);
    return values.size();
  };
  std::vector<std::pair<ORV::NameId, float>> seen;
  // The hook sees the live event, so it can read the input's name and value. Events of other
  // classes give a null cast and are passed over.
  log(*actor).m_onEvent = [&](ORV::Event& event) {
    if (auto* input = dynamic_cast<ORV::EventSetFloatInput*>(&event))
      seen.push_back({input->m_input, input->m_value});
  };

  provider.onActivated();
  actor->setPos({4.0f, 5.0f, 0.0f});  // measured from the activation position
  provider.update(0.5f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, t.m_speedInput);
  // From (1, 1) to (4, 5) is 3 across and 4 up, a distance of 5. Over 0.5 seconds that is a speed
  // of 10, and the x part is 3 / 0.5 = 6.
  EXPECT_FLOAT_EQ(seen[0].second, 10.0f);
  EXPECT_FLOAT_EQ(seen[1].second, 6.0f);
  EXPECT_EQ(inputs(log(*child)), 2u);

  provider.update(0.5f);  // not moving
  // Entry 2 is the first event of the second update. Zero shows that the start point moved along
  // with the actor: measured from (1, 1) again, it would be 10.
  EXPECT_FLOAT_EQ(seen[2].second, 0.0f);
  provider.update(0.0f);  // no time: nothing published
  EXPECT_EQ(seen.size(), 4u);

  // An input whose name is empty is not published. With both names emptied the count stays at 4,
  // although time passes.
  t.m_speedInput = ORV::NameId();
  t.m_speedXInput = ORV::NameId();
  provider.update(0.5f);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SmallComponentsTest, relaysFireOnceAfterTheirDelayAndNeverLoop) {
  ORV::RelayEventComponent_Template t;
  t.m_relays.resize(3);
  // 0: a generic event becomes a reset after half a second
  t.m_relays[0].inputEvent.reset(new ORV::EventGeneric());
  t.m_relays[0].outputEvent.reset(new ORV::EventReset());
  // Decides the sums below: 0.3 before the restart does not count, 0.3 after it is too little, and
  // 0.3 + 0.25 = 0.55 is enough. Without the restart, the second update would reach 0.6 and fire
  // early.
  t.m_relays[0].relayDelay = 0.5f;
  t.m_relays[0].sendToChildren = 0;
  // 1: a trigger relayed as a trigger to itself, at once
  t.m_relays[1].inputEvent.reset(new ORV::EventTrigger());
  t.m_relays[1].outputEvent.reset(new ORV::EventTrigger());
  t.m_relays[1].senderFromActivator = 1;
  // 2: no output: never registered, never fired
  t.m_relays[2].inputEvent.reset(new ORV::EventDie());
  declare("relay.act", {&t, &m_logTemplate});
  ORV::Actor* actor = spawn("relay.act");
  auto& relay = component<ORV::RelayEventComponent>(*actor);
  EventLog& events = log(*actor);

  ORV::EventGeneric input;
  actor->onEvent(&input);
  relay.update(0.3f);
  actor->onEvent(&input);  // restarts the timer
  relay.update(0.3f);
  EXPECT_EQ(events.count(ORV::EventReset::kClassId), 0);
  relay.update(0.25f);
  EXPECT_EQ(events.count(ORV::EventReset::kClassId), 1);
  // Twice the delay passes without a new input: a relay that has fired stays quiet until its input
  // comes again.
  relay.update(1.0f);
  EXPECT_EQ(events.count(ORV::EventReset::kClassId), 1);

  // The handle is just a number to recognise in the log; no actor is spawned for it.
  ORV::EventTrigger trigger = activatedTrigger(ORV::ObjectHandle(1234u));
  actor->onEvent(&trigger);
  // the input and one relayed copy, sent by the input's activator
  EXPECT_EQ(events.count(ORV::EventTrigger::kClassId), 2);
  int fromActivator = 0;
  for (const auto& e : events.m_events) fromActivator += e.sender.value() == 1234u ? 1 : 0;
  EXPECT_EQ(fromActivator, 1);

  ORV::EventDie die;
  actor->onEvent(&die);
  EXPECT_FALSE(relay.getRelays()[2].usable);
  EXPECT_EQ(events.m_events.size(), 6u);  // two generic, a reset, two triggers, the death
}

TEST_F(SmallComponentsTest, relayPassesActivationThroughTheLinks) {
  ORV::RelayEventComponent_Template t;
  declare("relay.act", {&m_link, &t});
  ORV::Actor* now = spawn("plain.act", {}, "now");
  ORV::Actor* later = spawn("plain.act", {}, "later");
  ORV::Actor* actor = spawn("relay.act");
  link(*actor, "now");
  // The tag delays this child by 0.1, while "now" has no tag and is served within the onEvent
  // call.
  link(*actor, "later", "0.1");
  ORV::EventActivate on;
  on.m_activate = 1;
  actor->onEvent(&on);
  EXPECT_EQ(log(*now).count(ORV::EventActivate::kClassId), 1);
  EXPECT_EQ(log(*later).count(ORV::EventActivate::kClassId), 0);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(log(*later).count(ORV::EventActivate::kClassId), 1);
  // m_activate keeps its default here. No frame runs between this event and the checks, yet both
  // counts rise to 2: the delay that held back the first activation does not hold back this one.
  ORV::EventActivate off;
  actor->onEvent(&off);
  EXPECT_EQ(log(*now).count(ORV::EventActivate::kClassId), 2);
  EXPECT_EQ(log(*later).count(ORV::EventActivate::kClassId), 2);

  // without a link component the activation is not passed on
  declare("lonely.act", {&t});
  ORV::Actor* lonely = spawn("lonely.act");
  lonely->onEvent(&on);
  EXPECT_EQ(log(*now).count(ORV::EventActivate::kClassId), 2);
}

TEST_F(SmallComponentsTest, renderSimpleAnimStandsInForTheLightAnimation) {
  ORV::RenderSimpleAnimComponent_Template renderTemplate;
  // With no light animation on the actor the component has nothing to stand in for, so it asks for
  // no drawing and announces no update.
  declare("bare.act", {&renderTemplate, &m_logTemplate});
  ORV::Actor* bare = spawn("bare.act");
  auto& render = component<ORV::RenderSimpleAnimComponent>(*bare);
  EXPECT_FALSE(render.needsDraw());
  EXPECT_FALSE(render.needsDraw2D());
  render.update(kStep);
  EXPECT_EQ(log(*bare).count(ORV::EventAnimUpdated::kClassId), 0);

  ORV::AnimLightComponent_Template animTemplate;
  // Sends the drawing to the 2D pass, which is why needsDraw stays false below and needsDraw2D
  // turns true.
  animTemplate.m_is2D = 1;
  declare("flat.act", {&animTemplate, &renderTemplate, &m_logTemplate});
  ORV::Actor* flat = spawn("flat.act");
  auto& flatRender = component<ORV::RenderSimpleAnimComponent>(*flat);
  auto& anim = component<ORV::AnimLightComponent>(*flat);
  EXPECT_FALSE(flatRender.needsDraw());
  EXPECT_TRUE(flatRender.needsDraw2D());
  EXPECT_FALSE(anim.needsDraw2D());  // drawn by the stand-in
  EXPECT_EQ(flat->getDraw2DComponents().size(), 1u);
  EXPECT_EQ(flat->getDraw2DComponents()[0], &flatRender);
  // resources not loaded: nothing placed, nothing announced
  flatRender.update(kStep);
  EXPECT_EQ(log(*flat).count(ORV::EventAnimUpdated::kClassId), 0);
}
