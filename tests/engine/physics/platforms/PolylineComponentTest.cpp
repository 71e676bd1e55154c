// Polylines that ride an animated actor: built from the pose's animation
// polylines with their parameter records, following the pose, destroyed with
// EventDetach to their riders when they leave it, the rider lists, the
// collision switch and the hit query.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimPlaybackWorld.h"
#include "engine/animation/RenderSimpleAnimComponent.h"
#include "engine/core/PhysContact.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/platforms/PolylineComponent.h"

using AnimPlaybackTest::PlaybackWorld;
using AnimTestData::id;

namespace {

// Loads one actor with an animation, a render and a polyline component, then moves it on by hand
// and reads the component's entries back. The setup puts two looping poses behind the actor, and
// each test edits the template, the track or the actor and runs a frame to see the result. Riders
// are a second actor whose stick and hang events are sent to the platform actor. Entries and
// polylines are destroyed on rebuild, so pointers to them last only until the next collision
// switch or the frame in which the polyline leaves the pose.
constexpr float kDt = 1.0f / 60.0f;

struct DetachCounter : ORV::IEventListener {
  int count = 0;
  void onEvent(ORV::Event* event) override {
    count += dynamic_cast<ORV::EventDetach*>(event) != nullptr ? 1 : 0;
  }
};

class PolylineComponentTest : public ActorTest::ActorFixture {
 protected:
  PolylineComponentTest() {
    ORV::registerClass<ORV::AnimLightComponent>(m_components);
    ORV::registerClass<ORV::RenderSimpleAnimComponent>(m_components);
    ORV::registerClass<ORV::PolylineComponent>(m_components);
    // Kept as a pointer so that a test can take the polyline out of this track and put it back
    // while the actor plays it. It is used long after the second addTrack() below, so it relies on
    // tracks staying where they are.
    m_track = &m_world.addTrack("a/idle.anm");
    PlaybackWorld::setArmAngle(*m_track, 0.0f);
    PlaybackWorld::setArmAngle(m_world.addTrack("a/turn.anm"), AnimPlaybackTest::degrees(90.0f));
    m_animTemplate.m_setPath = PlaybackWorld::path("a/");
    m_animTemplate.m_set.m_subAnims = {PlaybackWorld::subAnim("idle", "idle.anm", true),
                                       PlaybackWorld::subAnim("turn", "turn.anm", true)};
    m_animTemplate.m_set.onLoaded(m_animTemplate.getBasePath());
  }

  // The listener must come off first: m_detaches is declared last and so dies before m_rider,
  // which would otherwise still point at it. The actor is then destroyed while the rider, the
  // templates and the worlds still exist.
  ~PolylineComponentTest() override {
    if (m_rider != nullptr) m_rider->unregisterEventListener(ORV::EventDetach::kClassId, &m_detaches);
    m_actor.reset();
  }

  /// The platform actor at (10, 5, 2), active, with its animation ready.
  ORV::PolylineComponent& load(std::vector<const ORV::TemplateActorComponent*> extra = {}) {
    // The raw template pointers refer to fixture members, so a test that edits m_template after
    // loading reaches the live component as well.
    std::vector<const ORV::TemplateActorComponent*> templates = {&m_animTemplate, &m_renderTemplate,
                                                                 &m_template};
    templates.insert(templates.end(), extra.begin(), extra.end());
    m_templates.add("p.act", templates);
    m_actor = makeActor("p.act");
    m_actor->setPos(ORV::Vector3(10.0f, 5.0f, 2.0f));
    anim().onResourcesReady();
    // One animation update gives the skeleton a pose before the polyline component is made ready
    // and activated. No entry exists yet when load() returns; the first frame() builds them.
    anim().update(kDt);
    auto& component = polyline();
    component.onPostResourcesReady();
    component.onActivated();
    return component;
  }

  ORV::AnimLightComponent& anim() {
    return *static_cast<ORV::AnimLightComponent*>(m_actor->getAnimLightComponent());
  }
  ORV::PolylineComponent& polyline() {
    return *static_cast<ORV::PolylineComponent*>(m_actor->findComponent(ORV::PolylineComponent::kClassId));
  }
  ORV::RenderSimpleAnimComponent& render() {
    return *static_cast<ORV::RenderSimpleAnimComponent*>(
        m_actor->findComponent(ORV::RenderSimpleAnimComponent::kClassId));
  }

  // Animation goes first so that the render component works on the pose of the same frame. The
  // polyline component is not called here: what the tests see of it comes out of these two
  // updates.
  void frame() {
    anim().update(kDt);
    render().update(kDt);
  }

  /// A second actor that counts the EventDetach it receives.
  ORV::Actor& rider() {
    // Made on first use and then shared, so all riders in a test are the same actor and m_detaches
    // counts events, not distinct actors.
    if (m_rider == nullptr) {
      m_rider = makeActor("rider.act");
      m_rider->registerEventListener(ORV::EventDetach::kClassId, &m_detaches);
    }
    return *m_rider;
  }

  // Each call adds a node even when the actor already stands on the line, which lets a test pile
  // up 40 entries with one rider.
  void stand(ORV::PolyLine& line, float weight, std::int32_t edge = 0) {
    ORV::EventStickOnPolyline stick;
    stick.m_polyline = line.getHandle().value();
    stick.m_actor = rider().getHandle();
    stick.m_edge = edge;
    stick.m_weight = weight;
    stick.m_stuck = 1;
    m_actor->onEvent(&stick);
  }

  // Declared ahead of the actors so that the worlds and templates outlive them, as members are
  // destroyed in reverse order.
  ORV::PhysWorld m_physics;
  ORV::RegionsManager m_regions;
  PlaybackWorld m_world;
  ORV::AnimTrack* m_track = nullptr;
  ORV::AnimLightComponent_Template m_animTemplate;
  ORV::RenderSimpleAnimComponent_Template m_renderTemplate;
  ORV::PolylineComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
  std::unique_ptr<ORV::Actor> m_rider;
  DetachCounter m_detaches;
};

TEST_F(PolylineComponentTest, defaultRecordBuildsABodyThatFollowsThePose) {
  ORV::PolylineComponent& component = load();
  EXPECT_EQ(m_actor->getUpdateGroup(), 0u);
  EXPECT_EQ(render().m_posePlacement, 0u);  // a single plain polyline component places the pose itself
  EXPECT_TRUE(component.getEntries().empty());
  frame();
  ASSERT_EQ(component.getEntries().size(), 1u);
  const ORV::PolylineEntry& entry = *component.getEntries()[0];
  ORV::PolyLine* line = component.findPolylineById(id("reach"));
  ASSERT_EQ(line, entry.m_polyline.get());
  // The entry is reachable by polyline id and by handle, and both ways must end at the same
  // object.
  EXPECT_EQ(component.findEntryByPolyline(line->getHandle()), &entry);
  EXPECT_EQ(line->getOwner(), m_actor.get());
  ASSERT_EQ(line->getPosCount(), 2u);
  // the arm (length 2) starts at the root's end, one unit right of the actor
  EXPECT_NEAR((line->getPosAt(0) - ORV::Vector2(11.0f, 5.0f)).length(), 0.0f, 1e-4f);
  EXPECT_NEAR((line->getPosAt(1) - ORV::Vector2(13.0f, 5.0f)).length(), 0.0f, 1e-4f);
  ASSERT_NE(line->getBody(), nullptr);
  EXPECT_EQ(line->getBody()->getGroup(), 2u);
  EXPECT_EQ(line->getBody()->getOwnerId(), line->getHandle().value());
  EXPECT_NE(line->getBody()->getLayer(), nullptr);
  // The actor's z of 2 picks the layer, so the body has to sit in the one the world finds for
  // depth 2.
  EXPECT_EQ(m_physics.findLayer(2.0f), line->getBody()->getLayer());
  EXPECT_EQ(entry.m_phantom, nullptr);
  // The template has no records here, so -1 marks an entry built from the defaults: a body, no
  // phantom and the empty material.
  EXPECT_EQ(entry.m_parameterIndex, -1);
  EXPECT_EQ(line->getEdgeAt(0).m_gameMaterial, ORV::FilePath().getNameId());
  // the named point keeps its bone
  EXPECT_EQ(entry.m_points[1].m_pointId, id("hand"));
  EXPECT_EQ(entry.m_points[1].m_boneId, id("arm"));
  EXPECT_EQ(entry.m_points[1].m_boneIndex, 1u);
  EXPECT_FALSE(entry.m_points[0].m_pointId.isValid());

  // the pose turns the arm a quarter turn: the polyline follows in the next update
  anim().setAnim(id("turn"), 0);
  frame();
  EXPECT_NEAR((line->getPosAt(1) - line->getPosAt(0)).length(), 2.0f, 1e-3f);
  // At 90 degrees the arm adds 2 * cos(90) = 0 to x, so its tip is at the x of its start, 11,
  // while the length of 2 is kept.
  EXPECT_NEAR(line->getPosAt(1).x, 11.0f, 1e-3f);

  // Deactivation only takes the body out of its layer. The entry and the line survive, which is
  // why both can still be read below.
  component.onDeactivated();
  EXPECT_EQ(line->getBody()->getLayer(), nullptr);
  EXPECT_EQ(entry.m_registered, 0u);
}

TEST_F(PolylineComponentTest, recordsChooseWhatIsBuilt) {
  // Names neither a polyline nor a point, so it applies to a polyline that no other record claims
  // as a whole. The second record names a point and governs just that point.
  ORV::PolylineParameters fallback;
  fallback.m_usePhantom = 1;
  fallback.m_collisionBody = 0;
  ORV::PolylineParameters hand;
  hand.m_pointIds = {id("hand")};
  hand.m_gameMaterial = ORV::FilePath::fromCString("mat/ice.gmt");
  hand.m_movingShape = 1;
  m_template.m_parameters = {fallback, hand};
  m_template.m_keepPosePlacement = 1;
  ORV::PolylineComponent& component = load();
  EXPECT_EQ(render().m_posePlacement, 1u);
  frame();
  ASSERT_EQ(component.getEntries().size(), 1u);
  const ORV::PolylineEntry& entry = *component.getEntries()[0];
  EXPECT_EQ(entry.m_parameterIndex, 0);  // the polyline as a whole takes the fallback
  EXPECT_EQ(entry.m_polyline->getBody(), nullptr);
  ASSERT_NE(entry.m_phantom, nullptr);
  EXPECT_EQ(entry.m_phantom->getGroup(), 2u);
  EXPECT_NE(entry.m_phantom->getLayer(), nullptr);
  EXPECT_EQ(entry.m_points[1].m_parameterIndex, 1);
  // The edge takes its material from the point with the same index: point 1 is "hand" and uses
  // record 1, while the unnamed point 0 leaves edge 0 with the empty material.
  EXPECT_EQ(entry.m_polyline->getEdgeAt(1).m_gameMaterial, hand.m_gameMaterial.getNameId());
  EXPECT_EQ(entry.m_polyline->getEdgeAt(0).m_gameMaterial, ORV::FilePath().getNameId());

  // a region-only record registers the polyline as a region at the actor's rounded depth while active
  ORV::PolylineParameters water;
  water.m_collisionBody = 0;
  water.m_regionType = id("water");
  m_template.m_parameters = {water};
  // Records are read when an entry is built. Switching collision off drops the old entries and
  // switching it on lets the next frame build from the new records, so the reference taken above
  // must not be used from here on.
  component.setCollisionDisabled(1);
  component.setCollisionDisabled(0);
  // A depth of 2.4 rounds to 2, the depth the region is looked up at.
  m_actor->setPos(ORV::Vector3(10.0f, 5.0f, 2.4f));
  frame();
  ASSERT_NE(m_regions.regionsAtDepth(2.0f), nullptr);
  EXPECT_EQ(m_regions.regionsAtDepth(2.0f)->size(), 1u);
  component.onDeactivated();
  // The list for this depth remains after its last region is gone, so it is empty rather than
  // null.
  EXPECT_EQ(m_regions.regionsAtDepth(2.0f)->size(), 0u);
  component.onActivated();

  // a record that builds nothing suppresses its polyline
  ORV::PolylineParameters none;
  none.m_collisionBody = 0;
  none.m_polylineIds = {id("reach")};
  ORV::PolylineComponent_Template quiet;
  quiet.m_parameters = {none};
  // The result is the index of the matching record. A record that lists polyline ids matches those
  // alone, so "other" finds nothing and gives -1.
  EXPECT_EQ(quiet.findParameters(id("reach"), ORV::NameId()), 0);
  EXPECT_EQ(quiet.findParameters(id("other"), ORV::NameId()), -1);
  m_template.m_parameters = {none};
  component.setCollisionDisabled(1);
  component.setCollisionDisabled(0);
  frame();
  EXPECT_TRUE(component.getEntries().empty());
}

TEST_F(PolylineComponentTest, leavingThePoseDetachesRidersAtMost32AndComesBack) {
  ORV::PolylineComponent& component = load();
  frame();
  ORV::PolyLine* line = component.findPolylineById(id("reach"));
  ASSERT_NE(line, nullptr);
  // The count has to exceed kMaxDetached, or the limit on detach events would not show.
  for (int i = 0; i < 40; ++i) stand(*line, 1.0f);
  EXPECT_FLOAT_EQ(component.getTotalWeight(), 40.0f);
  EXPECT_EQ(component.countActorsOn(id("reach")), 40u);

  // The pose stops listing the polyline, so the next frame destroys its entry and the line pointer
  // above goes stale. The checks that follow look it up by id.
  m_track->m_polylineFrames[0].m_polylines.clear();
  frame();
  EXPECT_TRUE(component.getEntries().empty());
  EXPECT_EQ(m_detaches.count, int(ORV::PolylineComponent::kMaxDetached));
  EXPECT_EQ(component.countActorsOn(id("reach")), 0u);  // all 40 forgotten, detached or not

  m_track->m_polylineFrames[0].m_polylines = {id("reach")};
  frame();
  EXPECT_NE(component.findPolylineById(id("reach")), nullptr);
  EXPECT_FLOAT_EQ(component.getTotalWeight(), 0.0f);  // nobody rides the rebuilt polyline
}

TEST_F(PolylineComponentTest, flippedActorGetsPointsReversed) {
  load();
  // Set before the first frame, so the polyline is built from the flipped pose straight away.
  m_actor->setFlipped(true);
  frame();
  ORV::PolyLine* line = polyline().findPolylineById(id("reach"));
  ASSERT_NE(line, nullptr);
  std::uint32_t count = 0, type = 0;
  const ORV::Vector2* points = anim().getPolylinePoints(id("reach"), &count, &type);
  ASSERT_EQ(count, 2u);
  // The animation reports its points in bone order even when flipped; the component swaps them as
  // it fills the polyline, so index 0 of one matches index 1 of the other.
  EXPECT_NEAR((line->getPosAt(0) - points[1]).length(), 0.0f, 1e-5f);
  EXPECT_NEAR((line->getPosAt(1) - points[0]).length(), 0.0f, 1e-5f);
}

TEST_F(PolylineComponentTest, disableCollisionDestroysOnceAndRebuildsWhenCleared) {
  ORV::PolylineComponent& component = load();
  frame();
  stand(*component.findPolylineById(id("reach")), 2.0f);
  ORV::EventDisableCollision off;
  off.m_disable = 1;
  m_actor->onEvent(&off);
  // The repeated event must change nothing: the entries are already gone, so the rider gets no
  // second detach.
  m_actor->onEvent(&off);
  EXPECT_EQ(m_detaches.count, 1);
  EXPECT_TRUE(component.getEntries().empty());
  EXPECT_TRUE(component.getStandingActors().empty());
  frame();  // ignored while disabled
  EXPECT_TRUE(component.getEntries().empty());
  ORV::EventDisableCollision on;
  on.m_disable = 0;
  // One clearing event undoes two disabling ones, so the state is a switch and not a counter.
  m_actor->onEvent(&on);
  frame();
  EXPECT_EQ(component.getEntries().size(), 1u);
}

TEST_F(PolylineComponentTest, ridersStandChangeEdgesAndHang) {
  ORV::PolylineComponent& component = load();
  frame();
  ORV::PolyLine& line = *component.findPolylineById(id("reach"));
  stand(line, 3.0f);
  ORV::EventStickOnPolylineChangeEdge change;
  change.m_actor = rider().getHandle();
  change.m_polyline = 12345;  // not one of ours: the node goes
  m_actor->onEvent(&change);
  EXPECT_TRUE(component.getStandingActors().empty());

  ORV::EventHanging hang;
  hang.m_actor = rider().getHandle();
  hang.m_polyline = line.getHandle().value();
  hang.m_edge = 0;
  hang.m_weight = 2.0f;
  hang.m_ratio = 0.25f;
  hang.m_hanging = 1;
  // The ratio is measured along the edge: 11 + 0.25 * 2 = 11.5.
  m_actor->onEvent(&hang);
  ASSERT_EQ(component.getHangingActors().size(), 1u);
  EXPECT_NEAR((component.getHangingActors()[0].m_position - ORV::Vector2(11.5f, 5.0f)).length(), 0.0f, 1e-4f);

  ORV::EventHangUpdate update;
  update.m_actor = rider().getHandle();
  update.m_polyline = line.getHandle().value();
  update.m_edge = 0;
  update.m_weight = 2.0f;
  update.m_progress = 0.5f;
  m_actor->onEvent(&update);
  const ORV::HangingActor& node = component.getHangingActors()[0];
  EXPECT_NEAR(node.m_position.x, 12.0f, 1e-4f);
  // The update moves the node from x 11.5 to 12.0. No frame runs between the two events, so the
  // speed comes from the fixed step of 1/60 and not from elapsed time: 0.5 * 60 = 30.
  EXPECT_NEAR(node.m_speed.x, 0.5f * 60.0f, 1e-2f);  // half a unit in one fixed step
  // The update replaces the node's weight instead of adding to it, and the standing node of weight
  // 3 is already gone, so 2 remains.
  EXPECT_FLOAT_EQ(component.getTotalWeight(), 2.0f);

  hang.m_hanging = 0;
  m_actor->onEvent(&hang);
  EXPECT_TRUE(component.getHangingActors().empty());
}

TEST_F(PolylineComponentTest, hitQueryAsksTheEdgeMaterialOrPassesThrough) {
  ORV::PolylineComponent& component = load();
  frame();
  ORV::PolyLine& line = *component.findPolylineById(id("reach"));
  ORV::PhysContactList contacts;
  contacts.m_contacts[0].m_edgeIndex = -1;  // not an edge: skipped
  contacts.m_contacts[1].m_ownerId = line.getHandle().value();
  contacts.m_contacts[1].m_edgeIndex = 0;
  contacts.m_count = 2;
  ORV::EventQueryBlocksHits query;
  query.m_hitData = &contacts;
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_blocks, 1u);  // no material template: blocks

  ORV::PolylineParameters pass;
  pass.m_hitsPassThrough = 1;
  m_template.m_parameters = {pass};
  component.setCollisionDisabled(1);
  component.setCollisionDisabled(0);
  frame();
  // The rebuilt polyline is a new object with its own handle, so the contact must name that one;
  // the earlier line reference is dead by now.
  contacts.m_contacts[1].m_ownerId = component.findPolylineById(id("reach"))->getHandle().value();
  // Preset to blocking, so the 0 below can only have been written by the handler.
  query.m_blocks = 1;
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_blocks, 0u);
}

}  // namespace
