// Detectors: the player detector's range, depth and overlap tests, the
// phantom detector's death filter, duplicates and own actor, the collision
// switch, and the point conversion into the detector's frame.

#include <gtest/gtest.h>

#include <cmath>

#include "ComponentTestSupport.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/PlayerControllerComponent.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"

namespace {

// Spawns actors from templates declared in the constructor, lets a detector component run, and
// compares its detected list with what the actors' positions, depth and death state call for. The
// player detector is driven by calling its update directly; the phantom detector gets whole
// frames, since it depends on phantoms in the physics world. The templates are fixture members
// handed over by pointer, so a test fills in a template before it declares and spawns the actor.
// The last test needs no update and checks only the conversion of a world point.
class DetectorTest : public ComponentTest::ComponentFixture {
 protected:
  DetectorTest() {
    m_controller.m_phantomShape = new ORV::PhysShapeCircle(0.5f);
    declare("player.act", {&m_controller});
    m_moverPhantom.m_shape = new ORV::PhysShapeCircle(0.5f);
    m_moverPhantom.m_collisionMask = ORV::PhantomDetectorComponent::kPhantomMask;
    declare("mover.act", {&m_moverPhantom, &m_logTemplate});
    m_phantomDetector.m_shape = new ORV::PhysShapeBox({1.0f, 1.0f});
    // The detector's actor carries the mover phantom as well, so a detector that listed its own
    // actor would show up as one entry too many.
    declare("phantomDetector.act", {&m_moverPhantom, &m_phantomDetector});
  }

  ORV::PlayerControllerComponent_Template m_controller;
  ORV::PlayerDetectorComponent_Template m_playerDetector;
  ORV::PhantomComponent_Template m_moverPhantom;
  ORV::PhantomDetectorComponent_Template m_phantomDetector;
};

}  // namespace

// The detection limit is the range times the larger scale component, and a player exactly at the
// limit still counts. Depth is compared by layer and not by distance: 1.4 and 0.6 are 0.8 apart
// and match, while 1.5 and 1.4 are 0.1 apart and do not, which fits rounding to the nearest whole
// number (1 and 1, then 2 and 1).
TEST_F(DetectorTest, playerDetectorTestsRangeDepthAndDeathBeforeTheShapes) {
  struct Case {
    const char* name;
    float range;
    ORV::Vector2 scale;
    ORV::Vector3 player;
    float detectorDepth;
    bool dead;
    std::int32_t includeDead;
    bool detected;
  };
  const Case cases[] = {
      {"no limit with range -1", -1.0f, {1.0f, 1.0f}, {150.0f, 0.0f, 0.0f}, 0.0f, false, 0, true},
      {"range times the larger scale: 2 x 3 = 6, at the limit",
       2.0f,
       {3.0f, 1.0f},
       {6.0f, 0.0f, 0.0f},
       0.0f,
       false,
       0,
       true},
      {"past the limit", 2.0f, {3.0f, 1.0f}, {6.1f, 0.0f, 0.0f}, 0.0f, false, 0, false},
      {"depths 1.4 and 0.6 share a layer", -1.0f, {1.0f, 1.0f}, {1.0f, 0.0f, 1.4f}, 0.6f, false, 0, true},
      {"depths 1.5 and 1.4 do not", -1.0f, {1.0f, 1.0f}, {1.0f, 0.0f, 1.5f}, 1.4f, false, 0, false},
      {"a dead player is not listed", -1.0f, {1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, true, 0, false},
      {"unless the detector includes the dead", -1.0f, {1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, true, 1, true},
  };
  ORV::Actor* player = spawn("player.act");
  m_player.m_player = player->getHandle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a zone wide enough that only range and depth decide
    m_playerDetector.m_shape = new ORV::PhysShapeBox({200.0f, 200.0f});
    m_playerDetector.m_range = c.range;
    m_playerDetector.m_includeDead = c.includeDead;
    declare("detector.act", {&m_playerDetector});
    ORV::Actor* detector = spawn("detector.act", {0.0f, 0.0f, c.detectorDepth});
    detector->setScale(c.scale);
    auto& component = ComponentFixture::component<ORV::PlayerDetectorComponent>(*detector);
    // The scale is set after the spawn, so the scaled shape is rebuilt by hand before the update
    // uses it.
    component.rebuildScaledShape();
    player->setPos(c.player);
    m_player.m_dead = c.dead;
    component.update(ComponentTest::kStep);
    EXPECT_EQ(component.getDetected().size(), c.detected ? 1u : 0u);
    delete m_playerDetector.m_shape;
    m_playerDetector.m_shape = nullptr;
    detector->requestDestroy();
    // The flush carries out the requested destruction, so the detector of one case is gone before
    // the next is spawned.
    m_scene->flushPending(false);
  }
}

// The box reaches 1 from its centre on each side and the player's circle has radius 0.5, so
// contact ends at a distance of 1.5: 1.4 is detected and 1.6 is not. The second update must also
// drop the player found by the first.
TEST_F(DetectorTest, playerDetectorNeedsTheHitShapesToTouch) {
  m_playerDetector.m_shape = new ORV::PhysShapeBox({1.0f, 1.0f});
  declare("detector.act", {&m_playerDetector});
  ORV::Actor* player = spawn("player.act", {1.4f, 0.0f, 0.0f});
  m_player.m_player = player->getHandle();
  auto& detector = component<ORV::PlayerDetectorComponent>(*spawn("detector.act"));
  detector.update(ComponentTest::kStep);
  EXPECT_EQ(detector.getDetected().size(), 1u);
  player->setPos({1.6f, 0.0f, 0.0f});
  detector.update(ComponentTest::kStep);
  EXPECT_EQ(detector.getDetected().size(), 0u);
}

TEST_F(DetectorTest, phantomDetectorFiltersTheDeadAndListsEachActorOnce) {
  ORV::Actor* alive = spawn("mover.act", {0.5f, 0.0f, 0.0f}, "alive");
  ORV::Actor* dead = spawn("mover.act", {-0.5f, 0.0f, 0.0f}, "dead");
  // Death is asked for by event: this actor answers 1, while the other leaves the query as it came
  // and so counts as alive.
  log(*dead).m_onEvent = [](ORV::Event& event) {
    if (auto* query = dynamic_cast<ORV::EventQueryIsDead*>(&event)) query->m_dead = 1;
  };
  // a second phantom of the alive actor in the zone
  ORV::PhysShapeCircle extra(0.5f);
  ORV::PhysPhantomDesc desc;
  desc.m_pos = {0.0f, 0.5f};
  // The extra phantom shares its owner id with the living actor, so the list must merge entries by
  // owner and not by phantom.
  desc.m_ownerId = alive->getHandle().value();
  desc.m_shape = &extra;
  desc.m_group = 4;
  ORV::PhysPhantom* second = engine.physics().createPhantom(desc);
  engine.physics().insertPhantom(second, 0.0f);
  // the detector's own actor carries a phantom in the zone too
  ORV::Actor* detectorActor = spawn("phantomDetector.act");
  auto& detector = component<ORV::PhantomDetectorComponent>(*detectorActor);

  frame();
  ASSERT_EQ(detector.getDetected().size(), 1u);
  EXPECT_EQ(detector.getDetected()[0], alive->getHandle().value());

  // The template is changed after the spawn and the next frame already follows it, so the
  // component must not rely on a value taken at spawn time.
  m_phantomDetector.m_includeDead = 1;
  frame();
  EXPECT_EQ(detector.getDetected().size(), 2u);
  EXPECT_TRUE(detector.getDetected().contains(dead->getHandle().value()));

  ORV::EventDisableCollision disable;
  detectorActor->onEvent(&disable);
  frame();
  EXPECT_EQ(detector.getDetected().size(), 0u);
  // A second frame shows that the list stays empty while collision is off, and was not just
  // cleared once by the event.
  frame();
  EXPECT_EQ(detector.getDetected().size(), 0u);
  // The phantom points at a shape on this function's stack, so it is destroyed before that shape
  // goes out of scope.
  engine.physics().destroyPhantom(second);
}

TEST_F(DetectorTest, localPositionIsInTheDetectorsUnrotatedFrame) {
  m_playerDetector.m_shape = new ORV::PhysShapeBox({1.0f, 1.0f});
  declare("detector.act", {&m_playerDetector});
  ORV::Actor* actor = spawn("detector.act", {1.0f, 1.0f, 0.0f});
  actor->setAngle(1.5707964f);
  actor->setFlipped(true);  // not applied
  auto& detector = component<ORV::PlayerDetectorComponent>(*actor);
  // The offset from the actor is (0, 2); turning it back by a quarter turn gives (2, 0). Had the
  // flip been applied, x would have changed sign.
  const ORV::Vector2 local = detector.localPosition({1.0f, 3.0f});
  EXPECT_NEAR(local.x, 2.0f, 1e-5f);
  EXPECT_NEAR(local.y, 0.0f, 1e-5f);
}
