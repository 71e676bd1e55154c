// The swing rope: anchor and free end, hanger places, and a rope grabbed with
// size code 1 and a sideways speed that swings over frames, answering the
// hanger's constrained position; size code 2 never starts a swing.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/SwingSoftPlatform.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SwingRopeTest : public ActorTest::ActorFixture {
 protected:
  ~SwingRopeTest() override {
    m_rope.reset();
    m_actor.reset();
  }

  /// A rope of count particles hanging straight down one unit apart from a fixed anchor at (0, 0).
  ORV::SwingSoftPlatform& rope(std::uint32_t count) {
    m_rope.reset();
    m_rider.reset();
    m_actor.reset();
    m_templates.add("owner.act", {});
    m_actor = makeActor("owner.act");
    m_rider = makeActor("hanger.act");
    m_rope = std::make_unique<ORV::SwingSoftPlatform>();
    m_rope->setOwner(m_actor.get());
    ORV::SoftPlatformInitData data;
    data.m_makePolyline = 1;
    for (std::uint32_t i = 0; i < count; ++i)
      data.m_particles.push_back({{0.0f, -float(i)}, i == 0 ? 1u : 0u, 1.0f, 1.0f});
    for (std::uint32_t i = 0; i + 1 < count; ++i) data.m_links.push_back({i, i + 1});
    m_rope->init(data);
    m_rope->setActive(true);
    return *m_rope;
  }

  void hang(std::uint32_t sizeCode, std::int32_t edge, float ratio, ORV::Vector2 speed,
            std::uint32_t hanging = 1) {
    ORV::EventHanging event;
    event.m_actor = m_rider->getHandle();
    event.m_polyline = m_rope->getPolyline()->getHandle().value();
    event.m_edge = edge;
    event.m_ratio = ratio;
    event.m_weight = 1.0f;
    event.m_speed = speed;
    event.m_side = sizeCode;
    event.m_hanging = hanging;
    m_actor->onEvent(&event);
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      m_physics.step(kDt);
      m_rope->update(kDt);
    }
  }

  ORV::PhysWorld m_physics;
  std::unique_ptr<ORV::Actor> m_actor;
  std::unique_ptr<ORV::Actor> m_rider;
  std::unique_ptr<ORV::SwingSoftPlatform> m_rope;
};

TEST_F(SwingRopeTest, anchorFreeEndAndHangerPlaces) {
  const struct {
    std::uint32_t count;
    std::uint32_t slotEdge;
  } cases[] = {{2, 0}, {5, 2}};  // two particles: on the free end itself; longer: one particle above it
  for (const auto& c : cases) {
    ORV::SwingSoftPlatform& r = rope(c.count);
    EXPECT_EQ(r.getAnchor(), 0u);
    EXPECT_EQ(r.getFreeEnd(), c.count - 1);
    hang(2, 0, 0.3f, {});
    EXPECT_FALSE(r.isSwinging());  // size code 2 never swings
    r.update(kDt);
    ASSERT_EQ(r.getHangerSlots().size(), 1u);
    EXPECT_EQ(r.getHangerSlots()[0].m_edge, c.slotEdge);
    EXPECT_FLOAT_EQ(r.getHangerSlots()[0].m_edgeParameter, 1.0f);
    hang(2, 0, 0.3f, {}, 0);
  }
}

TEST_F(SwingRopeTest, grabbedWithSizeCode1ItSwingsAndPlacesItsHanger) {
  ORV::SwingSoftPlatform& r = rope(5);
  hang(1, 3, 0.5f, {6.0f, 0.0f});
  EXPECT_TRUE(r.isSwinging());
  EXPECT_GT(r.getPushTimer(), 0.0f);  // a sideways grab pushes
  EXPECT_FLOAT_EQ(r.getParticles()[2].m_body->m_gravityMultiplier, 0.0f);

  float widest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    run(1);
    widest = std::max(widest, std::fabs(r.getParticles()[4].m_body->getPos().x));
  }
  EXPECT_GT(widest, 0.3f);  // the free end swung out

  ORV::EventGetPolylineConstrainedPosition query;
  query.setSender(m_rider->getHandle());
  query.m_word0 = r.getPolyline()->getHandle().value();
  m_actor->onEvent(&query);
  EXPECT_EQ(query.m_edge, 2);
  EXPECT_FLOAT_EQ(query.m_ratio, 1.0f);

  hang(1, 3, 0.5f, {}, 0);  // the last hanger lets go: idle again, multipliers back
  EXPECT_FALSE(r.isSwinging());
  EXPECT_FLOAT_EQ(r.getParticles()[2].m_body->m_gravityMultiplier, 1.0f);
}

}  // namespace
