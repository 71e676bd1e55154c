// Point-list collision that follows the actor's transform, its rider list and
// collision switch, and the code-driven procedural polyline.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/core/EngineArray.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/platforms/PointsCollisionComponent.h"
#include "engine/physics/platforms/ProceduralPolyline.h"

namespace {

// Checks collision lines built from point lists, and the riders recorded on them, by sending
// events straight to the owner and counting the detach events that come back. The fixture's rider
// carries a DetachCounter as listener, so a platform that drops its riders shows up as a higher
// count. Two tests use a component loaded from a template with one usable list and one that is too
// short. The last drives a procedural polyline directly, through create, setPoints, activate,
// update and deactivate in that order.
struct DetachCounter : ORV::IEventListener {
  int count = 0;
  // The word of the latest detach event, compared below with the handle of the polyline the rider
  // has to leave.
  std::uint32_t lastWord = 0;
  void onEvent(ORV::Event* event) override {
    if (auto* detach = dynamic_cast<ORV::EventDetach*>(event)) {
      ++count;
      lastWord = detach->m_word;
    }
  }
};

class PointsCollisionTest : public ActorTest::ActorFixture {
 protected:
  PointsCollisionTest() {
    ORV::registerClass<ORV::PointsCollisionComponent>(m_components);
    ORV::PointListParameters list;
    // The corner shape has no symmetry, so a missed mirror, a wrong turn or an unreversed order
    // each moves some point.
    list.m_points = {{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 1.0f}};
    // The region type is what gives this list an entry in the regions manager; the single-point
    // list has none.
    list.m_regionType = ORV::NameId::fromCString("water");
    ORV::PointListParameters single;
    single.m_points = {{5.0f, 5.0f}};
    m_template.m_pointLists = {list, single};
  }
  // m_detaches is declared last and so destroyed first, while the rider still lives. Unregistering
  // here keeps the rider from holding a pointer to a dead listener. The platform then goes before
  // the rider.
  ~PointsCollisionTest() override {
    if (m_rider != nullptr) m_rider->unregisterEventListener(ORV::EventDetach::kClassId, &m_detaches);
    m_actor.reset();
  }

  // Does not activate the component, so tests can look at the state before it enters the world.
  ORV::PointsCollisionComponent& load() {
    m_templates.add("pc.act", {&m_template});
    m_actor = makeActor("pc.act");
    return *static_cast<ORV::PointsCollisionComponent*>(
        m_actor->findComponent(ORV::PointsCollisionComponent::kClassId));
  }

  // The listener is registered once, when the rider is made; doing it on every call could count
  // one detach several times.
  ORV::Actor& rider() {
    if (m_rider == nullptr) {
      m_rider = makeActor("rider.act");
      m_rider->registerEventListener(ORV::EventDetach::kClassId, &m_detaches);
    }
    return *m_rider;
  }

  ORV::PhysWorld m_physics;
  ORV::RegionsManager m_regions;
  ORV::PointsCollisionComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
  std::unique_ptr<ORV::Actor> m_rider;
  DetachCounter m_detaches;
};

TEST_F(PointsCollisionTest, pointsFollowPositionAngleScaleAndFlip) {
  ORV::PointsCollisionComponent& component = load();
  ASSERT_EQ(component.getPolylines().size(), 2u);
  // The short list keeps its slot as a null entry, so polyline indices still match the template's
  // lists.
  EXPECT_EQ(component.getPolylines()[1], nullptr);  // a single point builds nothing
  ORV::PolyLine& line = *component.getPolylines()[0];
  ASSERT_NE(line.getBody(), nullptr);
  EXPECT_EQ(line.getBody()->getLayer(), nullptr);  // not active yet
  EXPECT_EQ(m_actor->getUpdateGroup(), 0u);

  m_actor->setPos(ORV::Vector3(10.0f, 5.0f, 3.0f));
  m_actor->setAngle(std::numbers::pi_v<float> / 2.0f);
  m_actor->setScale(ORV::Vector2(2.0f, 3.0f));
  m_actor->setFlipped(true);
  component.update(1.0f / 60.0f);
  // flipped: point j is template point n-1-j, mirrored in x, scaled, turned a quarter
  const ORV::Vector2 expected[] = {{10.0f - 3.0f, 5.0f - 4.0f}, {10.0f, 5.0f - 4.0f}, {10.0f, 5.0f}};
  // Point 0 comes from template point 2, (2, 1): mirrored (-2, 1), scaled by (2, 3) to (-4, 3),
  // turned a quarter to (-3, -4), and moved by (10, 5) to (7, 1). Mirroring alone would swap the
  // two sides of each edge; the reversed order keeps them.
  for (std::uint32_t j = 0; j < 3; ++j) {
    EXPECT_NEAR((line.getPosAt(j) - expected[j]).length(), 0.0f, 1e-4f) << "point " << j;
  }

  component.onActivated();
  // The actor's z of 3 picks both the physics layer and the depth of the region.
  EXPECT_EQ(line.getBody()->getLayer(), m_physics.findLayer(3.0f));
  ASSERT_NE(m_regions.regionsAtDepth(3.0f), nullptr);
  EXPECT_EQ(m_regions.regionsAtDepth(3.0f)->size(), 1u);
  component.onDeactivated();
  EXPECT_EQ(line.getBody()->getLayer(), nullptr);
  // The list for this depth stays in place after its region is gone, empty rather than null.
  EXPECT_EQ(m_regions.regionsAtDepth(3.0f)->size(), 0u);
}

TEST_F(PointsCollisionTest, disablingDetachesAtMost32AndEnablingRegistersAgain) {
  ORV::PointsCollisionComponent& component = load();
  ORV::PolyLine& line = *component.getPolylines()[0];
  // One rider hangs 40 times and gets 40 contacts: this component does not merge repeats, which is
  // how a single actor can exceed the limit.
  for (int i = 0; i < 40; ++i) {
    ORV::EventHanging hang;
    hang.m_actor = rider().getHandle();
    hang.m_polyline = line.getHandle().value();
    hang.m_hanging = 1;
    m_actor->onEvent(&hang);
  }
  ORV::EventStickOnPolyline other;
  other.m_actor = rider().getHandle();
  other.m_polyline = 999;  // not ours
  other.m_stuck = 1;
  m_actor->onEvent(&other);
  EXPECT_EQ(component.getContacts().size(), 40u);
  other.m_stuck = 0;  // leaving removes the first contact, whatever its kind
  m_actor->onEvent(&other);
  EXPECT_EQ(component.getContacts().size(), 39u);

  ORV::EventDisableCollision off;
  off.m_disable = 1;
  m_actor->onEvent(&off);
  m_actor->onEvent(&off);  // the same value again: nothing
  // Of the 39 contacts left, 32 are told to let go; the list is emptied all the same.
  EXPECT_EQ(m_detaches.count, int(ORV::PointsCollisionComponent::kMaxDetached));
  EXPECT_TRUE(component.getContacts().empty());

  ORV::EventDisableCollision on;
  on.m_disable = 0;
  m_actor->onEvent(&on);  // registers although never activated
  EXPECT_TRUE(component.isInWorld());
  EXPECT_NE(line.getBody()->getLayer(), nullptr);
}

TEST_F(PointsCollisionTest, proceduralPolylineTracksRidersAndDetachesOnDeactivate) {
  m_templates.add("owner.act", {});
  m_actor = makeActor("owner.act");
  m_actor->setPos(ORV::Vector3(0.0f, 0.0f, 1.0f));
  DetachCounter listener;  // stands in for the owning component
  {
    // The inner scope destroys the polyline while its owner and listener still exist, and lets the
    // last line look at the count afterwards.
    ORV::ProceduralPolyline procedural;
    procedural.setGameMaterial(ORV::FilePath::fromCString("mat/slime.gmt"));
    procedural.create(m_actor.get(), &listener, true);
    ORV::EngineArray<ORV::Vector2> first;  // the engine array form replaces like the vector form
    for (int i = 0; i < 5; ++i) first.push(ORV::Vector2(float(i), 5.0f));
    procedural.setPoints(first);
    ASSERT_EQ(procedural.getPolyline()->getPosCount(), 5u);
    // Replaces the five points: 3 are expected, where appending would give 8.
    procedural.setPoints({{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 1.0f}});
    ORV::PolyLine& line = *procedural.getPolyline();
    EXPECT_EQ(line.getPosCount(), 3u);
    EXPECT_EQ(line.getEdgeAt(1).m_gameMaterial, ORV::FilePath::fromCString("mat/slime.gmt").getNameId());
    EXPECT_TRUE(line.isDirty());  // updated at the first update after activation
    procedural.deactivate();      // inactive: nothing happens
    procedural.activate();
    procedural.update(1.0f / 60.0f);
    EXPECT_FALSE(line.isDirty());
    EXPECT_EQ(line.getBody()->getLayer(), m_physics.findLayer(1.0f));
    EXPECT_NE(procedural.getPhantom()->getLayer(), nullptr);

    ORV::EventStickOnPolyline stick;
    stick.m_polyline = line.getHandle().value();
    stick.m_actor = rider().getHandle();
    stick.m_stuck = 1;
    procedural.onEvent(&stick);
    procedural.onEvent(&stick);  // recorded once
    EXPECT_EQ(procedural.getActors().size(), 1u);

    procedural.deactivate();
    EXPECT_EQ(m_detaches.count, 1);
    // The event carries the polyline's handle, so the rider can tell which line it has to leave.
    EXPECT_EQ(m_detaches.lastWord, line.getHandle().value());
    EXPECT_EQ(line.getBody()->getLayer(), nullptr);
    EXPECT_EQ(procedural.getActors().size(), 1u);  // the rider's own leave event removes it
    stick.m_stuck = 0;
    procedural.onEvent(&stick);
    EXPECT_TRUE(procedural.getActors().empty());
  }
  // Destroying an already inactive polyline with no riders sends no second detach.
  EXPECT_EQ(m_detaches.count, 1);
}

}  // namespace
