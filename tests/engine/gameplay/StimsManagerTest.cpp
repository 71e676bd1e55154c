// Stims: delivery once per touched collidable with the sender told of each,
// stops, late queueing, invalid stims, and the punch stims' shape pools.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameplayTestSupport.h"
#include "engine/core/ClassFactory.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"

namespace {

/// Stands in for the game's punch stim (its class id).
class TestPunchStim final : public ORV::HitStim {
  // The id has to stay this number: requestPunchStim makes its stims through the class registered
  // under it, and the pool test checks for that class.
  ORV_DECLARE_CLASS_WITH_ID(TestPunchStim, 0x0bf3e60fu, ORV::HitStim)
  ORV_DECLARE_CREATABLE(TestPunchStim)
};

class StimsManagerTest : public GameplayTest::GameplayFixture {
 protected:
  // Stims are events, so the class goes into the event factory. That has to happen before the
  // first punch is requested.
  StimsManagerTest() { ORV::registerClass<TestPunchStim>(*engine.factoryMaps().events); }

  /// A circle phantom of owner at pos in the stims' group 2.
  void addPhantom(ORV::Actor* owner, ORV::Vector2 pos, float radius = 0.5f) {
    // The fixture keeps the shape because the phantom's description only takes a raw pointer. Each
    // one is allocated by itself, so its address holds when the vector grows.
    m_shapes.push_back(std::make_unique<ORV::PhysShapeCircle>(radius));
    ORV::PhysPhantomDesc desc;
    desc.m_pos = pos;
    // Links the phantom to its actor, which is how a touched shape leads to a receiver and how the
    // sender's own phantom can be left out.
    desc.m_ownerId = owner->getHandle().value();
    desc.m_shape = m_shapes.back().get();
    desc.m_group = 2;
    ORV::PhysPhantom* phantom = engine.physics().createPhantom(desc);
    engine.physics().insertPhantom(phantom, 0.0f);
  }
  /// A hit from sender sweeping a circle of radius 1 from (0, 0) to (to, 0).
  ORV::HitStim* hitFrom(ORV::Actor* sender, float to) {
    // Not deleted by the tests: once queued and delivered, the stim ends up in the manager's free
    // list for its class.
    auto* stim = new ORV::HitStim();
    stim->setSender(sender->getHandle());
    // Borrowed from the fixture, so all hits made here share one shape, and it must outlive their
    // delivery.
    stim->m_shape = &m_stimShape;
    stim->m_previousPosition = {0, 0};
    stim->m_position = {to, 0};
    return stim;
  }
  ORV::StimsManager& stims() { return engine.stims(); }

  std::vector<std::unique_ptr<ORV::PhysShapeCircle>> m_shapes;
  ORV::PhysShapeCircle m_stimShape{1.0f};
};

}  // namespace

TEST_F(StimsManagerTest, aStimReachesEachTouchedActorOnceAndItsSenderHearsOfEach) {
  ORV::Actor* a = addActor("a");
  ORV::Actor* b = addActor("b", {3, 0, 0});
  ORV::Actor* c = addActor("c", {6, 0, 0});
  addPhantom(a, {0, 0});
  addPhantom(b, {3, 0});
  addPhantom(c, {6, 0});
  stims().queueStim(hitFrom(a, 8));
  // The circle of radius 1 sweeps from 0 to 8 and so passes the phantoms at 3 and 6 in a single
  // update. Each still counts one hit, however long the sweep overlaps it.
  stims().updateStims(1.0f / 60.0f);

  // the sender's own phantom is not a receiver
  EXPECT_EQ(recorder(*a).count(ORV::HitStim::kClassId), 0);
  ASSERT_EQ(recorder(*b).count(ORV::HitStim::kClassId), 1);
  EXPECT_EQ(recorder(*b).m_received[0].contactCount, 1u);
  EXPECT_EQ(recorder(*c).count(ORV::HitStim::kClassId), 1);
  ASSERT_EQ(recorder(*a).count(ORV::EventStimNotify::kClassId), 2);
  // The notice names the actor that was hit as its sender, which tells the attacker whom it
  // reached.
  EXPECT_EQ(recorder(*a).m_received[0].sender, b->getHandle());
  EXPECT_EQ(recorder(*a).m_received[1].sender, c->getHandle());
  EXPECT_EQ(stims().getPendingCount(), 0u);
  EXPECT_EQ(stims().getFreeCount(ORV::HitStim::kClassId), 1u);
}

TEST_F(StimsManagerTest, aReceiverThatStopsTheStimKeepsItFromTheNext) {
  ORV::Actor* a = addActor("a");
  ORV::Actor* b = addActor("b", {3, 0, 0});
  ORV::Actor* c = addActor("c", {6, 0, 0});
  addPhantom(b, {3, 0});
  addPhantom(c, {6, 0});
  // The sweep touches both phantoms, so only the stop by b can explain why c gets nothing.
  recorder(*b).m_stopStims = true;
  stims().queueStim(hitFrom(a, 8));
  stims().updateStims(0.0f);
  EXPECT_EQ(recorder(*b).count(ORV::HitStim::kClassId), 1);
  EXPECT_EQ(recorder(*c).count(ORV::HitStim::kClassId), 0);
}

TEST_F(StimsManagerTest, aStimQueuedDuringADeliveryWaitsForTheNextFrame) {
  ORV::Actor* a = addActor("a");
  ORV::Actor* b = addActor("b", {3, 0, 0});
  addPhantom(b, {3, 0});
  // Lets b answer its first hit only. Without it every delivery would queue another stim and the
  // queue would not run empty.
  bool answered = false;
  recorder(*b).m_onEvent = [&](ORV::Event& event) {
    if (!answered && event.isKindOf(ORV::HitStim::kClassId)) {
      answered = true;
      stims().queueStim(hitFrom(a, 8));
    }
  };
  stims().queueStim(hitFrom(a, 8));
  stims().updateStims(0.0f);
  EXPECT_EQ(recorder(*b).count(ORV::HitStim::kClassId), 1);
  // The answer was queued while b was being served, and it is still waiting after the update that
  // caused it.
  EXPECT_EQ(stims().getPendingCount(), 1u);
  stims().updateStims(0.0f);
  EXPECT_EQ(recorder(*b).count(ORV::HitStim::kClassId), 2);
}

TEST_F(StimsManagerTest, stimsWithoutAUsableShapeOrSenderReachNobody) {
  ORV::Actor* a = addActor("a");
  ORV::Actor* b = addActor("b", {3, 0, 0});
  addPhantom(b, {3, 0});
  // A local object will do here: the stim is turned down, the pending count stays 0, and nothing
  // is held after the test ends.
  ORV::HitStim noShape;
  stims().queueStim(&noShape);
  ORV::PhysShapeCircle flat(0.0f);
  ORV::HitStim zeroRadius;
  zeroRadius.m_shape = &flat;
  stims().queueStim(&zeroRadius);
  EXPECT_EQ(stims().getPendingCount(), 0u);

  ORV::Actor* gone = addActor("gone");
  stims().queueStim(hitFrom(gone, 8));
  // Removed after the stim was queued, so the sender is lost between queueing and delivery, and
  // its handle leads nowhere by the time of the update.
  scene.removePickable(gone, true);
  scene.flushPending(false);
  stims().updateStims(0.0f);
  EXPECT_EQ(recorder(*b).count(ORV::HitStim::kClassId), 0);
  // delivered to nobody, yet taken into the free list of its class
  EXPECT_EQ(stims().getFreeCount(ORV::HitStim::kClassId), 1u);
  (void)a;
}

TEST_F(StimsManagerTest, punchStimsBorrowPooledShapesUntilTheNextDelivery) {
  ORV::PhysShapeCircle circle(0.5f);
  std::vector<ORV::HitStim*> punches;
  // Takes as many punches as the pool has shapes, so that the next request meets an empty pool.
  for (std::uint32_t i = 0; i < ORV::StimsManager::kShapesPerPool; ++i) {
    ORV::HitStim* punch = stims().requestPunchStim(&circle);
    ASSERT_NE(punch, nullptr);
    EXPECT_EQ(punch->getClassId(), TestPunchStim::kClassId);
    // The punch gets a shape from the pool and not the caller's own, so the caller's circle need
    // not live as long as the stim.
    EXPECT_NE(punch->m_shape, &circle);
    EXPECT_EQ(punch->m_faction, -1);
    punches.push_back(punch);
  }
  // An empty pool gives null instead of growing, so callers have to check the result.
  EXPECT_EQ(stims().requestPunchStim(&circle), nullptr);
  EXPECT_NE(stims().dumpDebugInfo().find("Circle Pool is empty"), std::string::npos);
  ORV::PhysShapePolyline polyline;
  EXPECT_EQ(stims().requestPunchStim(&polyline), nullptr);

  for (ORV::HitStim* punch : punches) stims().returnStimToPool(punch);
  // The shapes are counted after an update, once all punches have been given back; the pool is
  // then full again.
  stims().updateStims(0.0f);
  EXPECT_EQ(stims().getCirclePoolSize(), ORV::StimsManager::kShapesPerPool);
  // freed punches are made fresh again in their place
  ORV::HitStim* again = stims().requestPunchStim(&circle);
  ASSERT_NE(again, nullptr);
  // One fewer than all: the request took a stim from the free list instead of adding a new one.
  EXPECT_EQ(stims().getFreeCount(TestPunchStim::kClassId), ORV::StimsManager::kShapesPerPool - 1);
  stims().returnStimToPool(again);
}
