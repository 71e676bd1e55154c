// Soft platforms: the mass-spring body's forces from riders, hits and
// impulses, detaching on deactivation, and the procedural bridge laid from
// the actor to its end offset, sagging under gravity and a rider over frames.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/physics/platforms/ProceduralSoftPlatformComponent.h"
#include "engine/physics/platforms/SoftPlatform.h"
#include "engine/render/GFXPrimitiveList.h"
#include "engine/render/RecordingAdapter.h"

namespace {

// Tests soft platforms at two levels. One set-up builds a bare three-particle body and reads the
// forces gathered on its particles without stepping the world; the other loads a procedural bridge
// on an actor and runs it over many frames. Riders reach either one through events sent to the
// owning actor, which name the body's polyline by handle. In the frame loops the world steps
// before the bridge updates, and a walking character updates last.
constexpr float kDt = 1.0f / 60.0f;

struct DetachCounter : ORV::IEventListener {
  int count = 0;
  void onEvent(ORV::Event* event) override {
    count += dynamic_cast<ORV::EventDetach*>(event) != nullptr ? 1 : 0;
  }
};

class SoftPlatformTest : public ActorTest::ActorFixture {
 protected:
  SoftPlatformTest() { ORV::registerClass<ORV::ProceduralSoftPlatformComponent>(m_components); }
  // The counter is declared last and would die before the rider that points at it, so it is
  // unregistered first. The body goes before the actor because it keeps the actor as its owner.
  ~SoftPlatformTest() override {
    if (m_rider != nullptr) m_rider->unregisterEventListener(ORV::EventDetach::kClassId, &m_detaches);
    m_body.reset();
    m_actor.reset();
  }

  ORV::Actor& rider() {
    if (m_rider == nullptr) {
      m_rider = makeActor("rider.act");
      m_rider->registerEventListener(ORV::EventDetach::kClassId, &m_detaches);
    }
    return *m_rider;
  }

  /// A three-particle chain 0 - 1 - 2 along x, rigid links, with a polyline.
  ORV::SoftPlatform& chain() {
    // The body gets its owner before init(), and it takes stick and hang events through that
    // actor, so the tests send them to m_actor and not to the body.
    m_actor = makeActor("owner.act");
    m_body = std::make_unique<ORV::SoftPlatform>();
    m_body->setOwner(m_actor.get());
    ORV::SoftPlatformInitData data;
    data.m_makePolyline = 1;
    for (int i = 0; i < 3; ++i) data.m_particles.push_back({{float(i), 0.0f}, i == 0 ? 1u : 0u, 1.0f, 1.0f});
    data.m_links.push_back({0, 1});
    data.m_links.push_back({1, 2});
    data.m_links.push_back({1, 7});  // names no particle: no constraint
    m_body->init(data);
    return *m_body;
  }

  ORV::ProceduralSoftPlatformComponent& bridge(ORV::Vector3 offset, float lengthFactor = 1.0f) {
    // The template has to be complete before onLoaded() below, since the chain is laid out during
    // loading.
    m_template.m_lengthFactor = lengthFactor;
    m_templates.add("bridge.act", {&m_template});
    m_actor = std::make_unique<ORV::Actor>();
    m_actor->setTemplatePath(ORV::FilePath::fromCString("bridge.act"));
    m_actor->setInitialPosFromWorld(ORV::Vector3(2.0f, 3.0f, 0.0f));
    m_actor->setPos(ORV::Vector3(2.0f, 3.0f, 0.0f));
    auto* component = new ORV::ProceduralSoftPlatformComponent();
    // The end offset belongs to the component and not to the template. The actor is therefore put
    // together by hand, so that the offset is in place before loading lays the chain.
    component->m_endOffset = offset;
    m_actor->addComponent(component);
    m_actor->onLoaded(ORV::LoadMode::First);
    return *static_cast<ORV::ProceduralSoftPlatformComponent*>(
        m_actor->findComponent(ORV::ProceduralSoftPlatformComponent::kClassId));
  }

  ORV::PhysWorld m_physics;
  ORV::ProceduralSoftPlatformComponent_Template m_template;
  std::unique_ptr<ORV::Actor> m_actor;
  std::unique_ptr<ORV::Actor> m_rider;
  std::unique_ptr<ORV::SoftPlatform> m_body;
  DetachCounter m_detaches;
};

TEST_F(SoftPlatformTest, forceAtAnEdgePullsTheSecondParticleOnlyOffTheLine) {
  ORV::SoftPlatform& body = chain();
  ASSERT_EQ(body.getParticles().size(), 3u);
  EXPECT_EQ(body.getLinks()[2].m_constraint, nullptr);
  // Particle 2 appears just as the second end of a link, and that does not count as its first
  // link.
  EXPECT_EQ(body.getParticles()[2].m_firstLink, ORV::SoftPlatformParticle::kNoLink);
  ASSERT_NE(body.getPolyline(), nullptr);
  EXPECT_EQ(body.getParticles()[0].m_body->getGroup(), 1u);

  const struct {
    ORV::Vector2 point;
    ORV::Vector2 expectedB;
  } cases[] = {
      {{0.5f, 0.0f}, {0.0f, 0.0f}},   // on the line: only A
      {{0.0f, 1.0f}, {0.0f, -2.0f}},  // straight above A: d (0, 1) times |F| = 2
  };
  for (const auto& c : cases) {
    // Forces add up until something clears them. Without the reset the second case would read -4
    // on particle 0 instead of -2.
    body.getParticles()[0].m_body->m_force = ORV::Vector2();
    body.getParticles()[1].m_body->m_force = ORV::Vector2();
    body.applyForceAtEdge(0, {0.0f, -2.0f}, c.point);
    // The first particle of the edge takes the whole force wherever the point lies; the second
    // gets something extra when the point is off the line.
    EXPECT_EQ(body.getParticles()[0].m_body->getForce(), ORV::Vector2(0.0f, -2.0f));
    EXPECT_NEAR((body.getParticles()[1].m_body->getForce() - c.expectedB).length(), 0.0f, 1e-5f);
  }

  // a rope-swing style impulse splits by the edge parameter
  body.getParticles()[1].m_body->m_force = ORV::Vector2();
  body.getParticles()[2].m_body->m_force = ORV::Vector2();
  // Edge 1 runs from particle 1 to particle 2. At 0.25 along it the first gets 4 * 0.75 = 3 and
  // the second 4 * 0.25 = 1.
  body.applyImpulseAlongEdge(1, {4.0f, 0.0f}, 0.25f);
  EXPECT_FLOAT_EQ(body.getParticles()[1].m_body->getForce().x, 3.0f);
  EXPECT_FLOAT_EQ(body.getParticles()[2].m_body->getForce().x, 1.0f);
}

TEST_F(SoftPlatformTest, ridersWeighEachFrameAndAreDetachedOnDeactivation) {
  ORV::SoftPlatform& body = chain();
  body.setActive(true);
  ORV::EventStickOnPolyline stick;
  stick.m_polyline = body.getPolyline()->getHandle().value();
  stick.m_actor = rider().getHandle();
  stick.m_edge = 0;
  stick.m_weight = 2.0f;
  stick.m_stuck = 1;
  // The same actor sticks 40 times and each event adds an entry, which takes the list past the
  // detach limit.
  for (int i = 0; i < 40; ++i) m_actor->onEvent(&stick);
  ORV::EventStickOnPolyline elsewhere = stick;
  elsewhere.m_polyline = 4242;  // another polyline: ignored
  m_actor->onEvent(&elsewhere);
  EXPECT_EQ(body.getStuckActors().size(), 40u);

  for (auto& particle : body.getParticles()) particle.m_body->m_force = ORV::Vector2();
  body.update(kDt);
  // 40 riders of weight 2 on edge 0 under the world's gravity (0, -40)
  EXPECT_NEAR(body.getParticles()[0].m_body->getForce().y, -40.0f * 2.0f * 40.0f, 1e-2f);

  body.setActive(false);
  // The detach events stop at the limit although 40 entries are held. Unlike the polyline
  // component, the body keeps its list here.
  EXPECT_EQ(m_detaches.count, int(ORV::SoftPlatform::kMaxDetached));
  EXPECT_EQ(body.getStuckActors().size(), 40u);  // they leave through their own events
  EXPECT_EQ(body.getParticles()[0].m_body->getLayer(), nullptr);
}

TEST_F(SoftPlatformTest, entriesOfDestroyedActorsStopWeighing) {
  ORV::SoftPlatform& body = chain();
  ORV::EventStickOnPolyline stick;
  stick.m_polyline = body.getPolyline()->getHandle().value();
  stick.m_actor = rider().getHandle();
  stick.m_edge = 0;
  stick.m_weight = 2.0f;
  stick.m_stuck = 1;
  m_actor->onEvent(&stick);
  ORV::EventHanging hang;
  hang.m_polyline = stick.m_polyline;
  hang.m_actor = stick.m_actor;
  hang.m_edge = 1;
  hang.m_weight = 2.0f;
  hang.m_hanging = 1;
  m_actor->onEvent(&hang);
  ASSERT_EQ(body.getHangingActors().size(), 1u);
  // No release event is sent, so the body has to notice during update() that the handles no longer
  // lead to an actor and drop both entries.
  m_rider.reset();  // destroyed without letting go
  for (auto& particle : body.getParticles()) particle.m_body->m_force = ORV::Vector2();
  body.update(kDt);
  EXPECT_TRUE(body.getStuckActors().empty());
  EXPECT_TRUE(body.getHangingActors().empty());
  // Particle 1 is where edge 0 ends and edge 1 begins, so weight left over from the hanging entry
  // would show here.
  EXPECT_EQ(body.getParticles()[1].m_body->getForce(), ORV::Vector2());
}

TEST_F(SoftPlatformTest, withoutPolylineEveryPolylineEventIsIgnored) {
  m_actor = makeActor("owner.act");
  ORV::SoftPlatform body;
  body.setOwner(m_actor.get());
  ORV::SoftPlatformInitData data;
  data.m_particles = {{{0.0f, 0.0f}, 1u, 1.0f, 1.0f}, {{1.0f, 0.0f}, 0u, 1.0f, 1.0f}};
  data.m_links = {{0, 1}};
  body.init(data);
  EXPECT_EQ(body.getPolyline(), nullptr);
  EXPECT_EQ(body.getPhantom(), nullptr);
  ORV::EventStickOnPolyline stick;
  stick.m_actor = rider().getHandle();
  stick.m_stuck = 1;
  m_actor->onEvent(&stick);
  EXPECT_TRUE(body.getStuckActors().empty());

  data.m_phantomPushFactor = 0.5f;  // a push factor makes the polyline and its phantom
  // A second init() on the same body replaces the first build, so the polyline can appear without
  // making a new object.
  body.init(data);
  EXPECT_NE(body.getPolyline(), nullptr);
  EXPECT_NE(body.getPhantom(), nullptr);
  // This body is a local and dies at the end of the test while m_actor lives on until the fixture
  // is torn down, so it lets go of its owner here.
  body.setOwner(nullptr);
}

TEST_F(SoftPlatformTest, proceduralOffsetLaysOneParticlePerSegment) {
  ORV::ProceduralSoftPlatformComponent& component = bridge({10.0f, 0.0f, 0.0f});
  ORV::SoftPlatform* body = component.getSoftPlatform();
  ASSERT_NE(body, nullptr);
  // Ten units at a length factor of 1 give ten particles one unit apart, from x 2 to x 11. The
  // last is then moved to the end point at x 12, so the final link spans two units.
  ASSERT_EQ(body->getParticles().size(), 10u);
  EXPECT_EQ(body->getLinks().size(), 9u);
  EXPECT_FALSE(body->isActive());
  EXPECT_EQ(body->getParticles()[0].m_body->getPos(), ORV::Vector2(2.0f, 3.0f));
  EXPECT_EQ(body->getParticles()[4].m_body->getPos(), ORV::Vector2(6.0f, 3.0f));
  EXPECT_EQ(body->getParticles()[9].m_body->getPos(), ORV::Vector2(12.0f, 3.0f));  // moved to the end point
  EXPECT_TRUE(body->getParticles()[0].m_body->isFixed());
  EXPECT_TRUE(body->getParticles()[9].m_body->isFixed());
  EXPECT_FALSE(body->getParticles()[5].m_body->isFixed());
  EXPECT_EQ(component.getCurve().points.size(), 10u);

  // turning the actor turns the end point with it
  m_actor->setAngle(std::numbers::pi_v<float> / 2.0f);
  component.onActivated();
  // The offset (10, 0) turned by 90 degrees becomes (0, 10), so the pinned end goes from (12, 3)
  // to (2 + 0, 3 + 10) = (2, 13). It takes an update to get there.
  component.update(kDt);
  EXPECT_NEAR((body->getParticles()[9].m_body->getPos() - ORV::Vector2(2.0f, 13.0f)).length(), 0.0f, 1e-4f);
}

TEST_F(SoftPlatformTest, bridgeSagsUnderARiderAndSettlesBack) {
  // Set before bridge() because loading reads the template.
  m_template.m_stiffness = 0.0f;
  ORV::ProceduralSoftPlatformComponent& component = bridge({10.0f, 0.0f, 0.0f}, 1.3f);
  ORV::SoftPlatform& body = *component.getSoftPlatform();
  // The factor lengthens the chain and not the gap: 10 * 1.3 = 13 particles, joined by 12 links.
  ASSERT_EQ(body.getParticles().size(), 13u);
  component.onActivated();
  // Index 6 is the centre of 0 to 12, the particle furthest from both pinned ends.
  const auto middle = [&] { return body.getParticles()[6].m_body->getPos().y; };
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      m_physics.step(kDt);
      component.update(kDt);
    }
  };
  // Ten seconds of simulation. The shorter run below then shows that the chain has stopped moving,
  // without which rest would be no use for comparison.
  run(600);
  const float rest = middle();
  EXPECT_LT(rest, 3.0f - 1.0f);  // 12 units of chain over a 10 unit gap hang well below the ends
  run(60);
  EXPECT_NEAR(middle(), rest, 0.02f);  // settled

  ORV::EventStickOnPolyline stick;
  stick.m_polyline = body.getPolyline()->getHandle().value();
  stick.m_actor = rider().getHandle();
  rider().setPos(ORV::Vector3(8.0f, rest, 0.0f));
  // Edge 6 starts at particle 6, the one middle() reads, so the rider's weight acts directly on
  // the measured point.
  stick.m_edge = 6;
  stick.m_weight = 3.0f;
  stick.m_stuck = 1;
  m_actor->onEvent(&stick);
  run(600);
  EXPECT_LT(middle(), rest - 0.05f);  // the rider pulls it further down

  // The same event with the flag cleared removes the entry; the rider's actor itself stays alive.
  stick.m_stuck = 0;
  m_actor->onEvent(&stick);
  run(900);
  EXPECT_NEAR(middle(), rest, 0.05f);  // and it comes back when the rider leaves
}

TEST_F(SoftPlatformTest, characterLandsOnTheBridgeStaysAndTheBridgeSagsAndSettles) {
  m_template.m_stiffness = 0.0f;
  ORV::ProceduralSoftPlatformComponent& component = bridge({10.0f, 0.0f, 0.0f}, 1.3f);
  ORV::SoftPlatform& body = *component.getSoftPlatform();
  component.onActivated();
  const auto middle = [&] { return body.getParticles()[6].m_body->getPos().y; };
  // Captured by reference in run(), so the character joins the loop as soon as this is set, and
  // the bridge can settle without it first.
  ORV::StickToPolylinePhysComponent* physics = nullptr;
  std::unique_ptr<ORV::Actor> walker;
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      m_physics.step(kDt);
      component.update(kDt);
      // Updated after the bridge, so the character meets the edges where this frame has put them.
      if (physics != nullptr) physics->update(kDt);
    }
  };
  run(600);
  const float rest = middle();

  ORV::StickToPolylinePhysComponent_Template walkerTemplate;
  walkerTemplate.m_radius = 0.4f;
  walkerTemplate.m_weight = 3.0f;
  m_templates.add("walker.act", {&walkerTemplate});
  physics = new ORV::StickToPolylinePhysComponent();
  walker = makeActor("walker.act", {physics});
  // Starts 3 units above the settled bridge and slightly to one side of the middle particle, so it
  // has to fall and land on an edge.
  walker->setPos(ORV::Vector3(body.getParticles()[6].m_body->getPos().x + 0.2f, rest + 3.0f, 0.0f));
  int landedAfter = -1;
  // Runs one frame at a time for up to two seconds and stops at the first contact. A value still
  // at -1 means that it never stuck.
  for (int i = 0; i < 120 && landedAfter < 0; ++i) {
    run(1);
    if (physics->isStuck()) landedAfter = i;
  }
  ASSERT_GE(landedAfter, 0) << "fell through the bridge";
  EXPECT_EQ(physics->getCurrentPolyline(), body.getPolyline());
  run(600);
  const float loaded = middle();
  EXPECT_LT(loaded, rest - 0.05f);  // its weight pulls the bridge down
  run(60);
  EXPECT_NEAR(middle(), loaded, 0.02f);        // and the loaded bridge settles
  ASSERT_TRUE(physics->isStuck());             // with the character still on it,
  // The two bounds keep the character near the bridge: no more than 0.5 above the unloaded height
  // and no more than 1 below the loaded one.
  EXPECT_LT(walker->getPos().y, rest + 0.5f);  // carried down with the edge
  EXPECT_GT(walker->getPos().y, loaded - 1.0f);
}

TEST_F(SoftPlatformTest, capSpritesAreQueuedAtTheChainEndsWhenSwitchedOnAndKnown) {
  RenderTest::RecordingAdapter adapter;
  RenderTest::TextureScope textures;
  textures.load("tex/cap.png");
  m_template.m_startCapTexture = ORV::FilePath::fromCString("tex/cap.png");
  m_template.m_endCapTexture = ORV::FilePath::fromCString("tex/cap.png");
  ORV::ProceduralSoftPlatformComponent& component = bridge({10.0f, 0.0f, 0.0f});
  component.onActivated();
  // Only the end cap is switched off, so the single sprite expected below must be the start cap.
  component.m_drawEndCap = 0;
  component.update(kDt);
  // Reads the whole main list each time. Nothing clears it between the two draws, so the count
  // goes from 1 to 1 + 2 = 3.
  const auto sprites = [&] {
    std::vector<const ORV::GFXPrimitive*> out;
    for (std::uint32_t i = 0; i < adapter.getMainList().getCount(); ++i) {
      const ORV::GFXPrimitive& record = adapter.getMainList().getRecords()[i];
      if (record.kind == ORV::GFXPrimitiveKind::kSprite) out.push_back(&record);
    }
    return out;
  };
  component.draw();
  ASSERT_EQ(sprites().size(), 1u);
  EXPECT_NE(sprites()[0]->resource, nullptr);
  EXPECT_NEAR((component.getStartCapSprite().position - ORV::Vector3(2.0f, 3.0f, 0.0f)).length(), 0.0f,
              1e-4f);
  EXPECT_EQ(component.getStartCapSprite().size, ORV::Vector2(1.0f, 1.0f));
  EXPECT_EQ(component.getStartCapSprite().color, 0xFFFFFFFFu);

  component.m_drawEndCap = 1;
  component.draw();
  ASSERT_EQ(sprites().size(), 3u);  // the start cap again, and the end cap at the pinned end
  EXPECT_NEAR((component.getEndCapSprite().position - ORV::Vector3(12.0f, 3.0f, 0.0f)).length(), 0.0f, 1e-3f);
}

// Neither cap flag is touched and no texture is named, so the missing texture alone has to keep
// sprites out of the list.
TEST_F(SoftPlatformTest, capsWithoutTextureAreNotDrawn) {
  RenderTest::RecordingAdapter adapter;
  ORV::ProceduralSoftPlatformComponent& component = bridge({10.0f, 0.0f, 0.0f});
  component.onActivated();
  component.update(kDt);
  component.draw();
  for (std::uint32_t i = 0; i < adapter.getMainList().getCount(); ++i)
    EXPECT_NE(adapter.getMainList().getRecords()[i].kind, ORV::GFXPrimitiveKind::kSprite);
}

}  // namespace
