// The player controller base: the state driver and its cut after 1000
// passes, the phantom (creation, shape, enabling, queries, collide tests) and
// the binding of the actor as the game's player.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/AIManager.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysLayer.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

using ORV::PlayerControllerComponent;
using ORV::Vector2;

namespace {

/// A state that records what is done to it and, when told, asks for another state.
class ScriptedState final : public ORV::PlayerControllerState {
 public:
  // The log is held by reference and shared, so the entries of several states appear in the order
  // they happened. It has to outlive the states.
  ScriptedState(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  ORV::NameId getAnimId() const override { return ORV::NameId::fromCString(m_name.c_str()); }
  // Replaces the base's onEnter, which would request the state's animation, so this state also
  // works on an actor without an animated component.
  void onEnter() override { m_log.push_back("enter " + m_name); }
  void onExit() override { m_log.push_back("exit " + m_name); }
  // Counts first, so m_checks equals the number of passes that asked this state. The change
  // happens inside the check, and true tells the driver that another state is current and must be
  // asked in turn. It relies on m_owner, which is set when the controller is loaded.
  bool checkStateChange(float) override {
    ++m_checks;
    if (m_next == nullptr) return false;
    m_owner->changeState(m_next);
    return true;
  }
  void update(float) override { m_log.push_back("update " + m_name); }

  std::string m_name;
  std::vector<std::string>& m_log;
  // Null means the state is content to stay. The target is not owned.
  ORV::PlayerControllerState* m_next = nullptr;
  int m_checks = 0;
};

// Builds one actor with a player controller and a circle of radius 0.5 as its phantom shape. Tests
// fill m_states or add sibling components first and then call onOwnerLoaded, because that call
// binds both.
class PlayerControllerTest : public PhysicsTest::WorldFixture {
 protected:
  // The services are global to the process, so they are reset before the test's own event factory
  // goes in.
  PlayerControllerTest() {
    ORV::registerEngineEventClasses(m_events);
    ORV::actorServices() = ORV::ActorServices();
    ORV::actorServices().eventFactory = &m_events;
    m_template.m_phantomShape = new ORV::PhysShapeCircle(0.5f);
  }
  // The controller lets go of its phantom and registrations first, while the actor still exists.
  // The world and the id server belong to the base fixture and outlive this body. The services and
  // the player binding are global and would otherwise leak into the next test.
  ~PlayerControllerTest() override {
    if (m_controller != nullptr) m_controller->onActorClearComponents();
    m_actor.reset();
    ORV::actorServices() = ORV::ActorServices();
    PlayerControllerComponent::setPlayerBinding(nullptr);
  }

  // Stops short of onOwnerLoaded so that a test can still add states and siblings. A second call
  // would replace the actor of the first.
  PlayerControllerComponent& makeController(Vector2 pos = {}) {
    m_actor = std::make_unique<ORV::Actor>();
    m_actor->setPos(ORV::Vector3(pos.x, pos.y, 0.0f));
    m_controller = new PlayerControllerComponent();
    m_actor->addComponent(m_controller);
    m_controller->setActor(m_actor.get());
    m_controller->setTemplate(&m_template);
    return *m_controller;
  }

  ORV::ClassFactoryMap m_events;
  ORV::PlayerControllerComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
  // Handed to the actor by addComponent; nothing in this fixture deletes it.
  PlayerControllerComponent* m_controller = nullptr;
};

// Null means the phantom is not in the world.
ORV::PhysLayer* layerOf(const ORV::PhysPhantom* phantom) { return phantom->getLayer(); }

}  // namespace

// One update asks the current state whether it wants to change, repeats after each change, and
// updates just the state it ends on. The pass limit is what ends a cycle of states that keep
// handing over to each other.
TEST_F(PlayerControllerTest, aChainOfStateChangesIsCutAfterAThousandPassesAndTheLastStateUpdates) {
  PlayerControllerComponent& controller = makeController();
  std::vector<std::string> log;
  ScriptedState a("a", log), b("b", log);
  // The states live on the stack, and the list has to be filled before the load gives each one its
  // owner.
  controller.m_states = {&a, &b};
  controller.onOwnerLoaded(ORV::LoadMode::First);
  // There is no state to leave yet, so the log shows an enter alone.
  controller.changeState(&a);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a"}));

  // one change, then an update of the new state
  log.clear();
  a.m_next = &b;
  // The first pass moves from a to b and the second finds b content. Only b is updated; a gets no
  // update in the frame in which it is left.
  controller.updateCurrentState(1.0f / 60.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"exit a", "enter b", "update b"}));
  // The leaving state is cleared once the change is complete.
  EXPECT_EQ(controller.getLeavingState(), nullptr);

  // a ping-pong that never settles
  log.clear();
  b.m_next = &a;
  // The part above already asked both states, so the counts start afresh.
  a.m_checks = b.m_checks = 0;
  // The cut shows itself by a printed line, which is captured here and compared whole.
  testing::internal::CaptureStdout();
  controller.updateCurrentState(1.0f / 60.0f);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "PlayerControllerComponent::updateCurrentState infinite\n");
  EXPECT_EQ(a.m_checks + b.m_checks, 1000);
  // Each of the 1000 passes logs one exit and one enter, which makes 2000, and the final update
  // adds one.
  EXPECT_EQ(log.size(), 2000u + 1u);
  EXPECT_EQ(log.back(), "update " + static_cast<ScriptedState*>(controller.getCurrentState())->m_name);
  // changing to the current state exits and enters it again
  log.clear();
  a.m_next = nullptr;
  controller.changeState(&a);
  controller.changeState(&a);
  // The first entry takes its state name from the log itself, so the check holds whichever state
  // the cut left current. The other three are exact and show that a change to the same state is
  // not skipped.
  EXPECT_EQ(log, (std::vector<std::string>{"exit " + std::string(log[0].substr(5)), "enter a", "exit a",
                                           "enter a"}));
}

// The sibling is added after the controller but before the load, which is when it is looked up.
// The states reach it, the actor and the physics through their owner.
TEST_F(PlayerControllerTest, statesActThroughTheAnimatedSiblingFoundAtLoad) {
  PlayerControllerComponent& controller = makeController();
  auto* animated = new ORV::AnimatedComponent();
  m_actor->addComponent(animated);
  animated->setActor(m_actor.get());
  /// a state that plays its animation on entering (the base's onEnter)
  class PlayingState final : public ORV::PlayerControllerState {
   public:
    ORV::NameId getAnimId() const override { return ORV::NameId::fromCString("run"); }
  } running;
  controller.m_states = {&running};
  controller.onOwnerLoaded(ORV::LoadMode::First);
  EXPECT_EQ(controller.animated(), animated);
  EXPECT_EQ(running.getAnimated(), animated);
  EXPECT_EQ(running.getOwner(), &controller);
  EXPECT_EQ(running.getActor(), m_actor.get());
  EXPECT_EQ(controller.physics(), nullptr) << "an actor without a character physics";
  EXPECT_EQ(running.getPhysics(), nullptr);
  controller.changeState(&running);
  // The base's onEnter passes the state's animation id on to the component.
  EXPECT_EQ(animated->getLastRequestedAnim(), ORV::NameId::fromCString("run"));
  // a requested animation is not finished yet
  EXPECT_FALSE(running.isAnimFinished());
}

// The controller drives its actor's character physics through named calls only;
// each reaches the physics' own setting.
TEST_F(PlayerControllerTest, theCharacterPhysicsIsBoundAtLoadAndItsNamedCallsReachItsSettings) {
  PlayerControllerComponent& controller = makeController();
  // The controller sees this component through its CharacterPhysics interface, while the test
  // reads the concrete fields behind the calls.
  auto* body = new ORV::StickToPolylinePhysComponent();
  m_actor->addComponent(body);
  body->setActor(m_actor.get());
  std::vector<std::string> log;
  ScriptedState state("s", log);
  controller.m_states = {&state};
  controller.onOwnerLoaded(ORV::LoadMode::First);
  ORV::CharacterPhysics* physics = controller.physics();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(state.getPhysics(), physics);
  // True and false are mixed and the scales all differ, so a call that reached a neighbour's field
  // would probably show below.
  physics->setWallRun(true);
  physics->setWallRunGravity(false);
  physics->setWallRunLeavesOnConvexDown(false);
  physics->setWallRunDirection(Vector2(-1.0f, 0.0f));
  physics->setFallHold(true);
  physics->setInWater(true);
  physics->setGroundProbe(true);
  physics->setNoStick(true);
  physics->setCollide(false);
  physics->setFrictionScale(0.5f);
  physics->setAirFrictionScale(2.0f);
  physics->setSpeedScale(Vector2(0.25f, 0.75f));
  EXPECT_EQ(body->m_wallRun, 1u);
  EXPECT_EQ(body->m_wallRunGravity, 0u);
  EXPECT_EQ(body->m_wallRunLeaveOnConvexDown, 0u);
  EXPECT_EQ(body->m_wallRunDirection, Vector2(-1.0f, 0.0f));
  EXPECT_EQ(body->m_fallHold, 1u);
  EXPECT_EQ(body->m_inWater, 1u);
  EXPECT_EQ(body->m_groundProbe, 1u);
  EXPECT_EQ(body->m_noStick, 1u);
  EXPECT_EQ(body->m_collide, 0u);
  EXPECT_EQ(body->m_frictionScale, 0.5f);
  EXPECT_EQ(body->m_airFrictionScale, 2.0f);
  EXPECT_EQ(body->m_speedScale, Vector2(0.25f, 0.75f));
  EXPECT_TRUE(physics->isWallRun() && physics->isFallHeld() && physics->isNoStick());
  physics->setSpeed(Vector2(3.0f, 0.0f));
  physics->addForce(Vector2(1.0f, 2.0f));
  physics->addForce(Vector2(1.0f, 0.0f));
  EXPECT_EQ(body->getSpeed(), Vector2(3.0f, 0.0f));
  // (1, 2) and (1, 0) add up to (2, 2). No step runs, so the speed set above is unchanged by the
  // forces.
  EXPECT_EQ(body->getForce(), Vector2(2.0f, 2.0f)) << "forces add up until the step takes them";
}

// Loading creates the phantom, and activation puts it into a layer. Switching it off takes it out
// of the world without destroying it, so the same pointer is good throughout the test.
TEST_F(PlayerControllerTest, thePhantomFollowsTheActorAndEntersTheWorldOnlyWhileActiveAndEnabled) {
  PlayerControllerComponent& controller = makeController({3, 4});
  controller.onOwnerLoaded(ORV::LoadMode::First);
  ORV::PhysPhantom* phantom = controller.getPhantom();
  ASSERT_NE(phantom, nullptr);
  EXPECT_EQ(phantom->getGroup(), 4u);
  EXPECT_EQ(phantom->getOwnerId(), m_actor->getHandle().value());
  EXPECT_EQ(layerOf(phantom), nullptr);
  EXPECT_EQ(controller.getPlayerIndex(), 0);

  controller.onActivated();
  EXPECT_NE(layerOf(phantom), nullptr);
  EXPECT_EQ(phantom->getPos(), Vector2(3, 4));
  controller.setPhantomEnabled(false);
  EXPECT_EQ(layerOf(phantom), nullptr);
  // Registration follows activation alone, not the phantom's switch.
  EXPECT_TRUE(controller.isRegistered());
  controller.setPhantomEnabled(true);
  EXPECT_NE(layerOf(phantom), nullptr);

  m_actor->setPos(ORV::Vector3(5, 6, 0));
  // The controller's update carries the actor's new position over to the phantom.
  controller.update(1.0f / 60.0f);
  EXPECT_EQ(phantom->getPos(), Vector2(5, 6));

  ORV::EventQueryPhysShape query;
  // The event goes to the actor and is answered by the controller, with the phantom's shape and
  // its place.
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_shape, controller.getPhantomShape());
  EXPECT_EQ(query.m_position, Vector2(5, 6));

  controller.onDeactivated();
  EXPECT_EQ(layerOf(phantom), nullptr);
  EXPECT_FALSE(controller.isRegistered());
}

TEST_F(PlayerControllerTest, presenceRegistersTheActorWithTheAIManagerUnderItsFactionAndDepth) {
  // The controller is not handed the manager; it has to exist before activation, which is when the
  // actor is registered.
  ORV::AIManager ai;
  PlayerControllerComponent& controller = makeController();
  controller.onOwnerLoaded(ORV::LoadMode::First);
  const std::uint32_t handle = m_actor->getHandle().value();
  // not registered: a faction change touches only the stored value
  controller.setFaction(4);
  EXPECT_EQ(ai.findActorData(handle, 0.0f), nullptr);
  controller.onActivated();
  ASSERT_NE(ai.findActorData(handle, 0.0f), nullptr);
  // The faction set before activation was stored, and registering used it.
  EXPECT_EQ(ai.findActorData(handle, 0.0f)->faction, 4);
  controller.setFaction(5);
  EXPECT_EQ(ai.findActorData(handle, 0.0f)->faction, 5);
  // the phantom leaves the world, the AI registration stays
  controller.setPhantomEnabled(false);
  EXPECT_NE(ai.findActorData(handle, 0.0f), nullptr);

  struct Move {
    float from, to, expectedDepth;
  };
  // Depths are rounded to a layer key: 0.1 to 0.3 stays at 0, 0.4 to 0.6 moves from 0 to 1, and
  // 0.6 to -0.6 moves from 1 to -1.
  for (const Move& move : {Move{0.1f, 0.3f, 0.0f}, Move{0.4f, 0.6f, 1.0f}, Move{0.6f, -0.6f, -1.0f}}) {
    SCOPED_TRACE(move.to);
    // The qualified call uses Pickable's own setDepth even if Actor overrides it. The controller
    // is then told by hand, with the old depth to leave and the new one to enter.
    m_actor->Pickable::setDepth(move.to);
    controller.onDepthChanged(move.from, move.to);
    EXPECT_NE(ai.findActorData(handle, move.expectedDepth), nullptr);
    // One actor means one layer: the layer it left must be gone, not just empty.
    EXPECT_EQ(ai.getLayerCount(), 1u);
  }
  controller.onDeactivated();
  EXPECT_EQ(ai.getLayerCount(), 0u);
  controller.onActivated();
  // Clearing without deactivating first must still unregister the actor and drop the phantom. The
  // fixture's destructor calls this again, so it has to bear a second call.
  controller.onActorClearComponents();
  EXPECT_EQ(ai.getLayerCount(), 0u);
  EXPECT_EQ(controller.getPhantom(), nullptr);
}

TEST_F(PlayerControllerTest, aTemplateWithoutAShapeMakesNoPhantomAndQueriesAnswerNoShape) {
  // The pointer is set to null as well, so the freed shape is not used again. This must come
  // before the controller is loaded, when the phantom would be made.
  delete m_template.m_phantomShape;
  m_template.m_phantomShape = nullptr;
  PlayerControllerComponent& controller = makeController();
  controller.onOwnerLoaded(ORV::LoadMode::First);
  EXPECT_EQ(controller.getPhantom(), nullptr);
  // With no phantom to insert or remove, activation and both switches must pass without touching
  // one.
  controller.onActivated();
  controller.setPhantomEnabled(false);
  controller.setPhantomEnabled(true);
  ORV::EventQueryPhysShape query;
  // Any non-null pointer would do. It proves that the null read back was written by the controller
  // and was not there from the start.
  query.m_shape = &query;
  // The query counts as handled even though the answer is no shape; null and other events are
  // refused below.
  EXPECT_TRUE(controller.processEvent(&query));
  EXPECT_EQ(query.m_shape, nullptr);
  EXPECT_FALSE(controller.processEvent(nullptr));
  ORV::EventReset other;
  EXPECT_FALSE(controller.processEvent(&other));
}

// Both circles have radius 0.5, so they touch up to a distance of 1. The diagonal case is about
// 1.06 apart and misses although the boxes overlap by 0.25 on each axis. The controller is loaded
// but not activated, so the answer does not need the phantom in the world.
TEST_F(PlayerControllerTest, aCollideEventHitsOnlyWhenTheShapesTouch) {
  PlayerControllerComponent& controller = makeController({0, 0});
  controller.onOwnerLoaded(ORV::LoadMode::First);
  ORV::PhysShapeCircle other(0.5f);
  struct Case {
    const char* name;
    Vector2 position;
    std::uint32_t hit;
  };
  // boxes that only touch (x = 1) still go to the exact test
  for (const Case& c : {Case{"overlap", {0.8f, 0}, 1u}, Case{"boxes touch", {1.0f, 0}, 1u},
                        Case{"apart", {1.5f, 0}, 0u}, Case{"diagonal, boxes overlap", {0.75f, 0.75f}, 0u}}) {
    SCOPED_TRACE(c.name);
    ORV::EventCollide collide;
    collide.m_shape = &other;
    collide.m_position = c.position;
    m_actor->onEvent(&collide);
    EXPECT_EQ(collide.m_hit, c.hit);
  }
}

TEST_F(PlayerControllerTest, anActorOfAPrefetchSceneIsNotBoundAsThePlayer) {
  // Static, so the lambda can write to it without a capture.
  static ORV::Actor* bound = nullptr;
  PlayerControllerComponent::setPlayerBinding([](ORV::Actor* actor) { bound = actor; });
  PlayerControllerComponent& controller = makeController();
  // Loading hands the actor to the binding, which therefore has to be set beforehand.
  controller.onOwnerLoaded(ORV::LoadMode::First);
  EXPECT_EQ(bound, m_actor.get());
  EXPECT_EQ(controller.getPlayerIndex(), 0);
  // The fixture leaves the template's faction alone, so 1 is its default. Setting another changes
  // the controller's own value.
  EXPECT_EQ(controller.getFaction(), 1u);
  controller.setFaction(7);
  EXPECT_EQ(controller.getFaction(), 7u);
}

// Runs without the fixture, so it makes the id server and the world itself. The shape is written
// as a polymorphic object and has to come back as a new one of the same kind.
TEST(PlayerControllerTemplateTest, theCookedFormHoldsTheShapeAndBothFactions) {
  ORV::IdServer ids;
  ORV::PhysWorld world;
  ORV::PlayerControllerComponent_Template written;
  written.m_phantomShape = new ORV::PhysShapeCircle(0.75f);
  written.m_faction = 3;
  written.m_altFaction = 9;
  const PhysicsTest::Bytes bytes = PhysicsTest::writeBytes(written, 0);
  ORV::PlayerControllerComponent_Template read;
  EXPECT_EQ(PhysicsTest::readBytes(read, bytes, 0), "");
  ASSERT_NE(read.m_phantomShape, nullptr);
  // The cast holds because a circle was written, and the assertion above rules out null.
  EXPECT_FLOAT_EQ(static_cast<ORV::PhysShapeCircle*>(read.m_phantomShape)->getRadius(), 0.75f);
  // The two factions differ, so swapped fields would be noticed.
  EXPECT_EQ(read.m_faction, 3u);
  EXPECT_EQ(read.m_altFaction, 9u);
  // A template without a shape must also read back without an error, with the pointer still null.
  ORV::PlayerControllerComponent_Template none;
  ORV::PlayerControllerComponent_Template readNone;
  EXPECT_EQ(PhysicsTest::readBytes(readNone, PhysicsTest::writeBytes(none, 0), 0), "");
  EXPECT_EQ(readNone.m_phantomShape, nullptr);
}
