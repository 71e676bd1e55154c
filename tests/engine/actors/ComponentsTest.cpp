// Components: pausing, physics component events, graphic component fades and boxes.

#include <gtest/gtest.h>

#include "ActorTestSupport.h"
#include "engine/actors/PhysComponent.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/events/PhysicsEvents.h"

using namespace ActorTest;

class ComponentTest : public ActorFixture {};

namespace {
class ActivationCounter final : public RecordingComponent {
  ORV_DECLARE_CLASS(ActivationCounter, ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(ActivationCounter)
 public:
  void onActivated() override { ++m_activations; }
  void onDeactivated() override { ++m_deactivations; }
  int m_activations = 0;
  int m_deactivations = 0;
};
}  // namespace

// pause() reaches onDeactivated only while the actor is active, and only on a change: the pause
// before activation counts 0, the two after it count 1 together. The activation count of 1 also
// shows that unpausing the inactive actor triggered nothing.
TEST_F(ComponentTest, pauseTellsOnlyAnActiveActorOnce) {
  ORV::Actor actor;
  auto* component = new ActivationCounter();
  actor.addComponent(component);
  component->pause();
  EXPECT_TRUE(component->isPaused());
  EXPECT_EQ(component->m_deactivations, 0);
  component->unpause();
  actor.onActivated();
  EXPECT_EQ(component->m_activations, 1);
  component->pause();
  component->pause();
  EXPECT_EQ(component->m_deactivations, 1);
}

TEST_F(ComponentTest, physComponentAnswersQueriesAndAddsForces) {
  // The fixture registers only its doubles; the real component class must be known before
  // makeActor creates it from the template.
  ORV::registerClass<ORV::PhysComponent>(m_components);
  ORV::PhysComponent_Template physTemplate;
  physTemplate.m_radius = 0.5f;
  physTemplate.m_weight = 3.0f;
  physTemplate.m_forceMultiplier = 2.0f;
  m_templates.add("p.act", {&physTemplate});
  auto actor = makeActor("p.act");
  // The expected values follow the scale component 2: radius 0.5 x 2 = 1 and weight 3 x 2 = 6.
  actor->setScale(ORV::Vector2(1.0f, 2.0f));
  ORV::PhysComponent* phys = actor->getPhysComponent();
  ASSERT_NE(phys, nullptr);
  phys->setSpeed(ORV::Vector2(1.0f, 0.0f));

  ORV::EventQueryPhysicsData query;
  actor->onEvent(&query);
  EXPECT_EQ(query.m_radius, 1.0f);
  EXPECT_EQ(query.m_weight, 6.0f);
  EXPECT_EQ(query.m_speed, ORV::Vector2(1.0f, 0.0f));
  EXPECT_EQ(actor->getPhysRadius(), 1.0f);

  // Mode 1 applies the template's multiplier, 2 x 2 = 4; mode 0 takes the force as it is, 2.
  struct Case {
    std::uint32_t mode;
    ORV::Vector2 expected;
  } cases[] = {{1, {4.0f, 0.0f}}, {0, {2.0f, 0.0f}}};
  for (const Case& c : cases) {
    // Forces add up, so without this the second case would see 4 + 2 = 6.
    phys->setForce(ORV::Vector2());
    ORV::EventAddForce force;
    force.m_force = ORV::Vector2(2.0f, 0.0f);
    force.m_scaled = c.mode;
    phys->onEvent(&force);
    EXPECT_EQ(phys->getForce(), c.expected);
  }
  ORV::EventSequenceActorActivate activate;
  activate.m_activate = 0;
  phys->onEvent(&activate);
  EXPECT_EQ(phys->getPhysState(), 0u);
  EXPECT_EQ(phys->getForce(), ORV::Vector2());
  // Speed is checked only after the teleport, so the test does not pin down whether deactivation
  // already clears it.
  actor->onTeleport();
  EXPECT_EQ(phys->getSpeed(), ORV::Vector2());
}

// ---- graphic component ---------------------------------------------------------

#include <cmath>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/render/GFXAdapter.h"

namespace {

/// Ground of straight edges on one polyline, each joined to the next.
class FakeGround final : public ORV::IShadowGround {
 public:
  // Returns hits in the order the edges were added, not by distance, and stops at maxHits, leaving
  // later edges untested. The first argument and the mask are ignored.
  std::uint32_t rayCast(float, ORV::Vector2 from, ORV::Vector2 to, std::uint32_t mask,
                        ORV::ShadowRayHit* hits, std::uint32_t maxHits) override {
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < m_edges.size() && count < maxHits; ++i) {
      const ORV::ShadowEdge& edge = m_edges[i];
      ORV::Vector2 point;
      float t = 0.0f;
      if (ORV::segmentIntersection(from, to, edge.start, edge.start + edge.direction * edge.length, &point,
                                   &t)) {
        hits[count++] = ORV::ShadowRayHit{m_polyline, static_cast<std::int32_t>(i), -1, t};
      }
    }
    return count;
  }
  bool resolveEdge(ORV::ObjectHandle, std::int32_t edge, ORV::ShadowEdge& out) override {
    if (edge < 0 || std::size_t(edge) >= m_edges.size()) return false;
    out = m_edges[std::size_t(edge)];
    return true;
  }
  // Neighbours are simply the next and previous index, with no check that the ends meet, so tests
  // must add edges in order along the ground. Past either end it returns false and leaves the
  // outputs unset.
  bool adjacentEdge(ORV::ObjectHandle polyline, std::int32_t edge, bool forward,
                    ORV::ObjectHandle& outPolyline, std::int32_t& outEdge) override {
    const std::int32_t other = forward ? edge + 1 : edge - 1;
    if (other < 0 || std::size_t(other) >= m_edges.size()) return false;
    outPolyline = polyline;
    outEdge = other;
    return true;
  }
  /// Appends an edge from start to end.
  void add(ORV::Vector2 start, ORV::Vector2 end) {
    // Edges are stored as start, unit direction and length: (0, 0) to (3, 4) becomes direction
    // (0.6, 0.8) and length 5. rayCast rebuilds the end point from these.
    const ORV::Vector2 along = end - start;
    m_edges.push_back(
        ORV::ShadowEdge{start, along.normalized(), along.length(), false, ORV::ObjectHandle(0u)});
  }
  std::vector<ORV::ShadowEdge> m_edges;
  ORV::ObjectHandle m_polyline{0x100u};
};

}  // namespace

class GraphicComponentTest : public ActorFixture {
 protected:
  GraphicComponentTest() {
    ORV::registerClass<ORV::GraphicComponent>(m_components);
    ORV::IShadowGround::s_instance = &m_ground;
    m_adapter.createPatchBuffers();
  }
  // The global pointer refers to a member, so it is cleared before m_ground dies. m_actor is
  // destroyed after this body, with no ground set.
  ~GraphicComponentTest() override { ORV::IShadowGround::s_instance = nullptr; }

  // Each call replaces m_actor, so a component reference from an earlier call dangles. The
  // template is registered by address, which lets tests change m_graphicTemplate after loading and
  // have the component see it.
  ORV::GraphicComponent& load() {
    m_templates.add("g.act", {&m_graphicTemplate});
    m_actor = makeActor("g.act");
    return *static_cast<ORV::GraphicComponent*>(m_actor->getGraphicComponent());
  }

  ORV::GFXAdapter m_adapter;
  FakeGround m_ground;
  ORV::GraphicComponent_Template m_graphicTemplate;
  std::unique_ptr<ORV::Actor> m_actor;
};

// An end action is armed only by a fade with a duration; at 0 the alpha jumps to its target and
// neither pause nor destruction follows.
TEST_F(GraphicComponentTest, fadesAndTheirEndActions) {
  struct Case {
    const char* name;
    float duration;
    int pauseWhenDone;
    int destroyWhenDone;
    bool paused;
    bool destroyed;
  } cases[] = {
      {"at once arms nothing", 0.0f, 1, 1, false, false},
      {"pause wins over destroy", 1.0f, 1, 1, true, false},
      {"destroy", 1.0f, 0, 1, false, true},
      {"plain", 1.0f, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV::GraphicComponent& graphic = load();
    ORV::EventShow show;
    show.m_alpha = 0.0f;
    show.m_durationSec = c.duration;
    show.m_pauseWhenDone = c.pauseWhenDone;
    show.m_destroyWhenDone = c.destroyWhenDone;
    m_actor->onEvent(&show);
    if (c.duration > 0.0f) {
      graphic.updateAlphaFade(c.duration / 2.0f);
      EXPECT_NEAR(graphic.getAlpha(), 0.5f, 1e-5f);
      // Half the duration has already passed, so this step overshoots; alpha must stop at the
      // target 0.
      graphic.updateAlphaFade(c.duration);
    }
    EXPECT_EQ(graphic.getAlpha(), 0.0f);
    EXPECT_EQ(!m_actor->isRunning(), c.paused);
    EXPECT_EQ(m_actor->isDestroyRequested(), c.destroyed);
    ORV::EventReset reset;
    m_actor->onEvent(&reset);
    EXPECT_EQ(graphic.getAlpha(), 1.0f);
  }
}

TEST_F(GraphicComponentTest, modeComesFromTheTemplateWhenUnsetOrForced) {
  m_graphicTemplate.m_defaultMode = 3;
  EXPECT_EQ(load().getMode(), 3);
  auto* stored = new ORV::GraphicComponent();
  stored->setMode(5);
  m_actor = makeActor("g.act", {stored});
  EXPECT_EQ(stored->getMode(), 5);
  m_graphicTemplate.m_forceMode = 1;
  m_actor = makeActor("g.act", {stored = new ORV::GraphicComponent()});
  // Set after loading so that the mode is no longer unset; the 3 that follows the direct
  // onOwnerLoaded call can then come only from m_forceMode.
  stored->setMode(5);
  stored->onOwnerLoaded(ORV::LoadMode::First);
  EXPECT_EQ(stored->getMode(), 3);
}

TEST_F(GraphicComponentTest, visualBoxScaledRotatedAndOrdered) {
  ORV::GraphicComponent& graphic = load();
  m_actor->setPos(ORV::Vector3(10.0f, 0.0f, 0.0f));
  m_actor->refreshWorldBox();
  EXPECT_EQ(graphic.computeLocalBoundingBox(), m_actor->getWorldBox());

  // x from -1 to 3 scaled by -1 becomes 1 to -3, is put back in order as -3 to 1, then moved by 10
  // to give 7 to 11. Despite the method's name the result includes the actor's position.
  m_graphicTemplate.m_visualBox = ORV::BoundingBox2(ORV::Vector2(-1.0f, -2.0f), ORV::Vector2(3.0f, 2.0f));
  m_actor->setScale(ORV::Vector2(-1.0f, 1.0f));
  const ORV::BoundingBox2 box = graphic.computeLocalBoundingBox();
  EXPECT_EQ(box, ORV::BoundingBox2(ORV::Vector2(7.0f, -2.0f), ORV::Vector2(11.0f, 2.0f)));
}

TEST_F(GraphicComponentTest, patchGridOutsideTheTableFallsBackToTwoByTwo) {
  ORV::GraphicComponent& graphic = load();
  ORV::GFXIndexBuffer* first = graphic.getPatchIndexBuffer();
  // 3 by 3 has no buffer in the table; the buffer and the stored grid both go back to 2 by 2, so
  // they stay in step.
  graphic.setPatchGrid(3, 3);
  EXPECT_EQ(graphic.getPatchIndexBuffer(), first);
  EXPECT_EQ(graphic.getPatchGrid()[0], 2u);
  EXPECT_EQ(graphic.getPatchGrid()[1], 2u);
  graphic.setPatchGrid(4, 128);
  EXPECT_NE(graphic.getPatchIndexBuffer(), first);
  EXPECT_EQ(first->indexCount, 32736u);
}

class GroundShadowTest : public GraphicComponentTest {
 protected:
  // Runs before the test body, so the shadow is already enabled when load() creates the component.
  GroundShadowTest() { m_graphicTemplate.m_shadowEnabled = 1; }
};

TEST_F(GroundShadowTest, flatGroundGivesAStripUnderTheActorQueuedBehindIt) {
  m_ground.add(ORV::Vector2(-10.0f, 0.0f), ORV::Vector2(10.0f, 0.0f));
  ORV::GraphicComponent& graphic = load();
  m_actor->setPos(ORV::Vector3(0.0f, 1.0f, 2.0f));
  graphic.updateShadow(0.0f);
  ORV::GraphicShadow& shadow = *graphic.getShadow();
  ASSERT_TRUE(shadow.visible);
  EXPECT_NEAR(shadow.strength, 0.75f, 1e-5f);
  // half length 1.8 x 0.75 x 0.5
  EXPECT_NEAR(shadow.points[1].x, -0.675f, 1e-4f);
  EXPECT_NEAR(shadow.points[3].x, 0.675f, 1e-4f);
  // Alpha sits in the top byte: 0.75 x 255 = 191.25, stored as 191.
  EXPECT_EQ(shadow.vertices[0].color >> 24, 191u);
  EXPECT_EQ(shadow.vertices[0].uv, ORV::Vector2(0.0f, 0.0f));
  EXPECT_EQ(shadow.vertices[5].uv, ORV::Vector2(1.0f, 1.0f));

  graphic.drawShadow();
  ASSERT_EQ(m_adapter.getMainList().getCount(), 1u);
  // the actor's depth less 0.01
  EXPECT_FLOAT_EQ(m_adapter.getMainList().getRecords()[0].sortZ, 1.99f);
  EXPECT_EQ(m_adapter.getMainList().getRecords()[0].kind, 10u);
  // Points 1 to 3 give two segments, each a quad of six indices.
  EXPECT_EQ(shadow.mesh.elements.front().count, 12u);
}

// The first edge climbs 20 over a width of 2, about 84 degrees, and hides the shadow; the later
// 45-degree slope is still accepted.
TEST_F(GroundShadowTest, steepEdgeShowsNoShadowAndAJointBendsTheStrip) {
  m_ground.add(ORV::Vector2(-1.0f, -10.0f), ORV::Vector2(1.0f, 10.0f));
  ORV::GraphicComponent& graphic = load();
  graphic.updateShadow(0.0f);
  EXPECT_FALSE(graphic.getShadow()->visible);

  m_ground.m_edges.clear();
  m_ground.add(ORV::Vector2(-5.0f, 5.0f), ORV::Vector2(0.0f, 0.0f));
  m_ground.add(ORV::Vector2(0.0f, 0.0f), ORV::Vector2(0.3f, 0.0f));
  m_ground.add(ORV::Vector2(0.3f, 0.0f), ORV::Vector2(5.3f, 0.0f));
  // The actor stands midway over an edge just 0.3 wide, so the strip reaches past the joints at x
  // 0 and x 0.3 onto both neighbours.
  m_actor->setPos(ORV::Vector3(0.15f, 0.0f, 0.0f));
  m_graphicTemplate.m_shadowSize = ORV::Vector2(4.0f, 0.3f);
  m_graphicTemplate.m_shadowOffset = ORV::Vector3(0.0f, 0.5f, 0.0f);
  graphic.updateShadow(0.0f);
  const ORV::GraphicShadow& shadow = *graphic.getShadow();
  ASSERT_TRUE(shadow.visible);
  // the 45-degree slope on the left bends the strip; the flat edge on the right too
  EXPECT_EQ(shadow.firstPoint, 0u);
  EXPECT_EQ(shadow.lastPoint, 4u);
  // Point 1 sits on the left joint; point 0 lies beyond it on the slope, where y = -x, so its x is
  // negative and its y positive.
  EXPECT_NEAR(shadow.points[1].x, 0.0f, 1e-4f);
  EXPECT_LT(shadow.points[0].x, 0.0f);
  EXPECT_GT(shadow.points[0].y, 0.0f);
}
