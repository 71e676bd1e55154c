// The physics world: depth layers, pools, the step of bodies and
// constraints, force fields and gravity, and the swept and segment queries.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/actors/Actor.h"
#include "engine/physics/PhysForceField.h"
#include "engine/physics/PhysLayer.h"
#include "engine/physics/PhysShape.h"

using ORV::PhysBody;
using ORV::PhysBodyDesc;
using ORV::Vector2;

namespace {

// Puts bodies into the fixture's world for the tests below, which then step it, query it or read
// the bodies back. A test that queries at once calls updateBounds itself where bodies stand away
// from the origin. The shapes are locals of each test and several bodies may share one.
class PhysWorldTest : public PhysicsTest::WorldFixture {
 protected:
  // Creates the body and inserts it at depth z in one go. The pointer belongs to the world's pool,
  // so a test that wants it gone calls destroyBody rather than delete. Group 2 is the bit the
  // queries below pass as their mask.
  PhysBody* makeBody(ORV::PhysShape* shape, Vector2 pos, bool fixed, std::uint32_t group = 2,
                     float z = 0.0f) {
    PhysBodyDesc desc;
    desc.m_fixed = fixed ? 1 : 0;
    desc.m_pos = pos;
    desc.m_group = group;
    PhysBody* body = m_world->createBody(shape, desc);
    m_world->insertBody(body, z);
    return body;
  }
};

}  // namespace

// The key behaves as floor(z + 0.5). 2.5 gives 3, but -0.5 gives 0, where rounding away from zero
// would give -1.
TEST_F(PhysWorldTest, depthKeysRoundHalvesUp) {
  struct Case {
    float z;
    float key;
  };
  const Case cases[] = {{2.4f, 2.0f}, {1.6f, 2.0f}, {2.5f, 3.0f}, {-0.5f, 0.0f}, {-0.6f, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(ORV::depthKey(c.z), c.key);
  }
  ORV::PhysShapeCircle circle(1.0f);
  // Depth 5 has key 5. A query at 4.6 rounds to the same key and finds the body, while 4.4 rounds
  // to 4 and looks in another layer.
  makeBody(&circle, {0, 0}, true, 2, 5.0f);
  ORV::PhysContactList list;
  EXPECT_TRUE(m_world->collideBodies({0, 0}, {0, 0}, &circle, 0xffffffffu, list, 0.0f, 4.6f));
  // A query keeps what the list already holds, so the contact of the first one has to go before
  // the second.
  list.clear();
  EXPECT_FALSE(m_world->collideBodies({0, 0}, {0, 0}, &circle, 0xffffffffu, list, 0.0f, 4.4f));
}

// The expected numbers follow from gravity of -40 and a step of 1/60: the speed becomes -40 / 60 =
// -0.6667, and the position moves by that new speed, -0.6667 / 60 = -0.0111. Moving by the old
// speed would leave the body at 10 after the first step.
TEST_F(PhysWorldTest, oneStepOfGravityMovesAFreeBodyByTheFixedStep) {
  ORV::PhysShapeCircle circle(0.5f);
  PhysBody* body = makeBody(&circle, {0, 10}, false);
  PhysBody* floating = makeBody(&circle, {5, 10}, false);
  // With a multiplier of 0 gravity adds nothing, so the position can be compared exactly.
  floating->m_gravityMultiplier = 0.0f;
  m_world->step(ORV::kEngineStep);
  EXPECT_NEAR(body->getSpeed().y, -0.6667f, 1e-4f);
  EXPECT_NEAR(body->getPos().y - 10.0f, -0.0111f, 1e-4f);
  // The step uses up the gathered force. Left in place, it would act again in the next step.
  EXPECT_EQ(body->getForce(), Vector2(0, 0));
  EXPECT_EQ(body->getPrevPos(), body->getPos());
  EXPECT_EQ(floating->getPos(), Vector2(5, 10));

  // a zero step leaves even the phantoms' motion alone
  ORV::PhysPhantomDesc desc;
  desc.m_shape = &circle;
  ORV::PhysPhantom* phantom = m_world->createPhantom(desc);
  m_world->insertPhantom(phantom, 0.0f);
  // Moving changes the current position and leaves the previous one at the origin, which is how
  // the two steps below can be told apart.
  phantom->moveTo({1, 1});
  m_world->step(0.0f);
  EXPECT_EQ(phantom->getPrevPos(), Vector2(0, 0));
  // A step of real length brings the previous position up to the current one.
  m_world->step(ORV::kEngineStep);
  EXPECT_EQ(phantom->getPrevPos(), Vector2(1, 1));
}

// Depth 2.4 still rounds to key 2, so the layer pointer stays the same while the position changes.
// Depth 2.6 rounds to 3 and moves the body to the layer of that depth.
TEST_F(PhysWorldTest, settingADepthMovesACollidableBetweenLayersOnlyWhenTheKeyChanges) {
  ORV::PhysShapeCircle circle(0.5f);
  PhysBody* body = makeBody(&circle, {0, 0}, true, 2, 2.0f);
  ORV::PhysLayer* two = body->getLayer();
  body->setPosition({1, 1, 2.4f});
  EXPECT_EQ(body->getLayer(), two);
  EXPECT_EQ(body->getPos(), Vector2(1, 1));
  body->setPosition({1, 1, 2.6f});
  ASSERT_NE(body->getLayer(), nullptr);
  EXPECT_EQ(body->getLayer()->getDepth(), 3.0f);
}

// The query overlaps the body and its mask has every bit set, so the miss comes from group 1
// itself and not from the mask. The step still applies gravity to the body.
TEST_F(PhysWorldTest, groupOneBodiesAreIntegratedButNeverFound) {
  ORV::PhysShapeCircle circle(1.0f);
  PhysBody* particle = makeBody(&circle, {0, 0}, false, 1);
  m_world->step(ORV::kEngineStep);
  EXPECT_LT(particle->getPos().y, 0.0f);
  ORV::PhysContactList list;
  EXPECT_FALSE(m_world->collideBodies({0, 0}, {0, 0}, &circle, 0xffffffffu, list, 0.0f, 0.0f));
}

// Calls relax directly, without activating the constraint or stepping the world, so gravity takes
// no part in the positions.
TEST_F(PhysWorldTest, relaxationSharesOrGivesTheLengthCorrection) {
  ORV::PhysShapeCircle circle(0.1f);
  struct Case {
    const char* name;
    bool aFixed;
    std::uint32_t lengthLimited;
    float distance;
    float expectedA;
    float expectedB;
  };
  // The rest length is 2. At distance 3 the error is 1: two free bodies take half each and end at
  // 0.5 and 2.5, while a fixed A leaves the whole of it to B, which ends at 2. At 2.3 the error of
  // 0.3 lies between -0.5 and 0.5, so nothing moves.
  const Case cases[] = {
      {"both free", false, 0, 3.0f, 0.5f, 2.5f},
      {"A fixed", true, 0, 3.0f, 0.0f, 2.0f},
      {"inside the free range", false, 1, 2.3f, 0.0f, 2.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysBody* a = makeBody(&circle, {0, 0}, c.aFixed, 1);
    PhysBody* b = makeBody(&circle, {c.distance, 0}, false, 1);
    ORV::PhysConstraintDesc desc;
    desc.m_bodyA = a;
    desc.m_bodyB = b;
    desc.m_restLength = 2.0f;
    // The limits are set in all three cases but count only with this flag. Without it the error of
    // 1 is corrected in full, although it lies beyond the upper limit of 0.5.
    desc.m_lengthLimited = c.lengthLimited;
    desc.m_lengthMin = -0.5f;
    desc.m_lengthMax = 0.5f;
    ORV::PhysConstraint* constraint = m_world->createConstraint(desc);
    constraint->relax();
    EXPECT_NEAR(a->getPos().x, c.expectedA, 1e-5f);
    EXPECT_NEAR(b->getPos().x, c.expectedB, 1e-5f);
    // The constraint goes first because it still points at both bodies.
    m_world->destroyConstraint(constraint);
    m_world->destroyBody(a);
    m_world->destroyBody(b);
  }
}

// Active constraints are chained through their own m_next. Linking one in twice could make it its
// own successor, and the step's walk over the chain would not end.
TEST_F(PhysWorldTest, activatingAConstraintTwiceKeepsOneEntryAndTheStepEnds) {
  ORV::PhysShapeCircle circle(0.1f);
  ORV::PhysConstraintDesc desc;
  desc.m_bodyA = makeBody(&circle, {0, 0}, true, 1);
  desc.m_bodyB = makeBody(&circle, {1, 0}, false, 1);
  ORV::PhysConstraint* constraint = m_world->createConstraint(desc);
  m_world->activateConstraint(constraint);
  m_world->activateConstraint(constraint);
  EXPECT_EQ(m_world->getFirstActiveConstraint(), constraint);
  // A null successor shows that the second activation did not link the constraint to itself.
  EXPECT_EQ(constraint->m_next, nullptr);
  m_world->step(ORV::kEngineStep);
  m_world->deactivateConstraint(constraint);
  EXPECT_EQ(m_world->getFirstActiveConstraint(), nullptr);
  // settling an owner without bodies changes nothing
  m_world->settleConstraints(12345);
}

// 301 bodies do not fit into one block, so the last one lands in the block with index 1. A later
// block is given back when its last body goes, while the first stays even when empty.
TEST_F(PhysWorldTest, poolsGrowByBlocksAndReleaseAllButTheFirst) {
  ORV::PhysShapeCircle circle(0.1f);
  std::vector<PhysBody*> bodies;
  for (std::uint32_t i = 0; i < 301; ++i) bodies.push_back(m_world->createBody(&circle, PhysBodyDesc()));
  EXPECT_EQ(m_world->getBodyBlockCount(), 2u);
  EXPECT_EQ(bodies[300]->getPoolBlock(), 1);
  for (std::uint32_t i = 0; i < 300; ++i) m_world->destroyBody(bodies[i]);
  // Block 0 is empty by now and block 1 still holds the last body, so neither is released.
  EXPECT_EQ(m_world->getBodyBlockCount(), 2u);
  // a body of the later block keeps working once the first block is free
  PhysBody* survivor = bodies[300];
  m_world->insertBody(survivor, 0.0f);
  survivor->moveTo({3, 3});
  EXPECT_EQ(survivor->getPos(), Vector2(3, 3));
  // The body is destroyed while still inserted in the world. It was the last one in block 1, so
  // the count falls to 1.
  m_world->destroyBody(survivor);
  EXPECT_EQ(m_world->getBodyBlockCount(), 1u);
  // Destroying null must simply return.
  m_world->destroyBody(nullptr);
}

// The far bodies are inserted before the near one, so insertion order differs from the order in
// which the sweep meets them. With radii of 0.5 each, the body at (0, 4) is first touched when the
// moving centre is at y = 3, halfway along.
TEST_F(PhysWorldTest, queriesFilterByMaskAndSortByTimeKeepingTies) {
  ORV::PhysShapeCircle circle(0.5f);
  makeBody(&circle, {0, 4}, true, 2)->updateBounds();
  makeBody(&circle, {1, 4}, true, 2)->updateBounds();
  makeBody(&circle, {0, 1}, true, 2)->updateBounds();
  ORV::PhysContactList list;
  // Mask 4 shares no bit with group 2, so all three bodies are passed over.
  EXPECT_FALSE(m_world->collideBodies({0, 0}, {0, 6}, &circle, 4u, list, 0.0f, 0.0f));
  EXPECT_EQ(list.m_count, 0u);

  ORV::PhysContactList sorted;
  ASSERT_TRUE(m_world->collideBodies({0, 0}, {0, 6}, &circle, 2u, sorted, 0.0f, 0.0f));
  for (std::uint32_t i = 1; i < sorted.m_count; ++i) {
    EXPECT_LE(sorted.m_contacts[i - 1].m_t, sorted.m_contacts[i].m_t);
  }
  EXPECT_NE(sorted.m_contacts[0].m_collidable, 0u);

  // This list is filled by hand, and the query at (50, 50) adds nothing to it but still sorts it.
  // The two entries at 0.5 must keep their order, which their owner ids show.
  ORV::PhysContactList ties;
  ties.m_count = 3;
  ties.m_contacts[0].m_t = 0.5f;
  ties.m_contacts[0].m_ownerId = 1;
  ties.m_contacts[1].m_t = 0.5f;
  ties.m_contacts[1].m_ownerId = 2;
  ties.m_contacts[2].m_t = 0.9f;
  m_world->collideBodies({50, 50}, {50, 50}, &circle, 2u, ties, 0.0f, 0.0f);
  EXPECT_EQ(ties.m_contacts[0].m_ownerId, 1u);
  EXPECT_EQ(ties.m_contacts[1].m_ownerId, 2u);
}

TEST_F(PhysWorldTest, crowdedQueriesKeepTheirListsWithinBounds) {
  ORV::PhysShapeCircle circle(1.0f);
  // The centres run from x = 0 to 1.99. With radii of 1 each, all 200 circles overlap the query
  // circle at the origin, more than either list can hold.
  for (int i = 0; i < 200; ++i) makeBody(&circle, {float(i) * 0.01f, 0}, true, 2)->updateBounds();
  ORV::PhysContactList contacts;
  EXPECT_TRUE(m_world->collideBodies({0, 0}, {0, 0}, &circle, 2u, contacts, 0.0f, 0.0f));
  EXPECT_EQ(contacts.m_count, ORV::PhysContactList::kCapacity);

  ORV::PhysRayHitList hits;
  EXPECT_TRUE(m_world->rayCastBodies({-5, 0}, {5, 0}, 2u, hits, 0.0f));
  EXPECT_EQ(hits.m_count, ORV::PhysRayHitList::kCapacity);
  // The ray is 10 long and enters the first circle at x = -1, so 4 / 10 = 0.4. The nearest hit
  // must survive although the list is full.
  EXPECT_NEAR(hits.m_hits[0].m_tEnter, 0.4f, 1e-4f);

  // Nothing was inserted at depth 77, and the world's gravity still applies there.
  EXPECT_EQ(m_world->getGravityAt({0, 0}, 77.0f), Vector2(0, -40));
}

// Each field is tested at the origin and reads its description through a pointer, so changes to
// the description take effect without rebuilding the field.
TEST_F(PhysWorldTest, forceFieldShapesGiveTheirDocumentedForces) {
  ORV::PhysForceFieldDesc circle;
  circle.m_kind = ORV::ForceFieldKind::Circle;
  circle.m_radius = 2.0f;
  circle.m_towardCenter = 1;
  circle.m_force = {10, 0};
  ORV::PhysForceField circleField;
  circleField.m_desc = &circle;
  circleField.m_falloff = 0.5f;

  ORV::PhysForceFieldDesc box;
  box.m_kind = ORV::ForceFieldKind::Box;
  box.m_boxSize = {4, 2};
  box.m_force = {0, 10};
  ORV::PhysForceField boxField;
  boxField.m_desc = &box;
  boxField.m_falloff = 0.25f;

  struct Case {
    const char* name;
    const ORV::PhysForceField* field;
    Vector2 point;
    bool inside;
    Vector2 force;
  };
  // The circle has radius 2 and a falloff of 0.5, so the force fades over the outer half: at 1.5
  // it is 10 * (2 - 1.5) / 1 = 5, pointing back along -x. The box spans -2 to 2 in x and -1 to 1
  // in y. Its force is whole near the left side and zero at x = 2, so the fade runs toward +x even
  // though the force points along y.
  const Case cases[] = {
      {"circle toward the centre with a fade", &circleField, {1.5f, 0}, true, {-5, 0}},
      {"box at full strength", &boxField, {-1.5f, 0}, true, {0, 10}},
      {"box at its far side", &boxField, {2, 0}, true, {0, 0}},
      {"outside the box", &boxField, {0, 1.5f}, false, {0, 0}},
  };
  for (int reversed = 0; reversed < 2; ++reversed) {
    circle.m_reversed = box.m_reversed = reversed;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? " reversed" : ""));
      Vector2 force, multipliers;
      // Being inside does not depend on the direction of the force, so the answer is the same for
      // both passes.
      ASSERT_EQ(c.field->test({0, 0}, c.point, {0, 0}, force, multipliers, 0.0f), c.inside);
      if (!c.inside) continue;
      const float sign = reversed ? -1.0f : 1.0f;
      EXPECT_NEAR(force.x, c.force.x * sign, 1e-4f);
      EXPECT_NEAR(force.y, c.force.y * sign, 1e-4f);
      EXPECT_EQ(multipliers, Vector2(1, 1));
    }
  }
  // The arc is now the quarter turn from 0 to 90 degrees. Both points lie within the radius of 2,
  // so the angle decides: (0, -1) is at -90 degrees and (0.5, 0.5) at 45.
  circle.m_arcStart = 0.0f;
  circle.m_arcEnd = 1.5707964f;
  Vector2 force, multipliers;
  EXPECT_FALSE(circleField.test({0, 0}, {0, -1}, {0, 0}, force, multipliers, 0.0f));
  EXPECT_TRUE(circleField.test({0, 0}, {0.5f, 0.5f}, {0, 0}, force, multipliers, 0.0f));

  Vector2 push{0, 10};
  // The push is changed in place. The first vector already runs along it at 5, equal to the fourth
  // argument, and nothing of the push is left.
  ORV::applyForceFieldPush({0, 5}, push, ORV::kEngineStep, 5.0f, 1.5f);
  EXPECT_EQ(push, Vector2(0, 0));
}

// Polylines serve as owners because they carry a handle. The world is given raw pointers, and the
// two vectors keep the fields and owners alive.
TEST_F(PhysWorldTest, fieldsActOnlyWhileTheirOwnerLivesAndAtMostTenAtOnce) {
  ORV::PhysForceFieldDesc desc;
  desc.m_kind = ORV::ForceFieldKind::Circle;
  desc.m_radius = 5.0f;
  desc.m_force = {1, 0};
  std::vector<std::unique_ptr<ORV::PhysForceField>> fields;
  std::vector<std::unique_ptr<ORV::PolyLine>> owners;
  for (int i = 0; i < 11; ++i) {
    fields.push_back(std::make_unique<ORV::PhysForceField>());
    fields.back()->m_desc = &desc;
    owners.push_back(std::make_unique<ORV::PolyLine>());
    m_world->addForceField(owners.back()->getHandle().value(), fields.back().get(), 0.0f);
  }
  ORV::PhysForceFieldHitList hits;
  m_world->getForceFieldsAt({0, 0}, {0, 0}, hits, 0.0f);
  // All eleven fields cover the origin, and the list stops at ten, beginning with the one added
  // first.
  EXPECT_EQ(hits.m_count, ORV::PhysForceFieldHitList::kCapacity);
  EXPECT_EQ(hits.m_hits[0].m_ownerKey, owners[0]->getHandle().value());

  // a gone owner adds nothing; a removed field neither
  owners[0].reset();
  m_world->removeForceField(owners[1]->getHandle().value(), fields[1].get());
  hits.clear();
  m_world->getForceFieldsAt({0, 0}, {0, 0}, hits, 0.0f);
  // Eleven fields less the one whose owner is gone and the one removed leaves 9, which now fits
  // the list.
  EXPECT_EQ(hits.m_count, 9u);
  // The field was added under another key, so the call has to cope with finding no match.
  m_world->removeForceField(123, fields[2].get());
}

// Property: a circle moved by sweeping it against the level's bodies and
// stopping at the first contact never ends inside a closed polyline it did
// not start in.
TEST_F(PhysWorldTest, sweptMovesNeverEndInsideAPolylineTheyDidNotStartIn) {
  // The fixed seed lets a failing round be run again.
  std::mt19937 random(0xb0d1e5);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<std::unique_ptr<ORV::PolyLine>> rocks;
  for (int i = 0; i < 12; ++i) {
    const Vector2 centre{unit(random) * 60.0f - 30.0f, unit(random) * 60.0f - 30.0f};
    const int corners = 3 + int(random() % 6);
    auto rock = std::make_unique<ORV::PolyLine>();
    for (int k = 0; k < corners; ++k) {
      // counter-clockwise around the centre: the walkable left side faces out
      const float angle = 6.2831853f * (float(k) + 0.3f * unit(random)) / float(corners);
      // Each corner stays in the first 30 percent of its own sector, so the angles grow and the
      // outline cannot cross itself. With four corners, the second lies between 90 and 117
      // degrees. The varying radius, 2 to 6, allows concave rocks.
      const float radius = 2.0f + 4.0f * unit(random);
      rock->points().insertPoint(centre + Vector2(std::cos(angle), std::sin(angle)) * radius);
    }
    // The first point is repeated at the end, so the outline is closed before it is marked as a
    // loop.
    rock->points().insertPoint(rock->getPosAt(0));
    rock->points().setLoop(true);
    rock->forceUpdate();
    rock->createBody(false);
    rock->activateCollision();
    // Needs the body that createBody made. No step runs here, so the bounds are updated by hand
    // before the sweeps.
    rock->getBody()->updateBounds();
    rocks.push_back(std::move(rock));
  }
  ORV::PhysShapeCircle ball(0.0f);
  int blocked = 0;
  for (int round = 0; round < 3000; ++round) {
    ball.setRadius(0.1f + unit(random));
    const Vector2 from{unit(random) * 70.0f - 35.0f, unit(random) * 70.0f - 35.0f};
    const Vector2 to = from + Vector2(unit(random) - 0.5f, unit(random) - 0.5f) * 30.0f;
    ORV::PhysContactList contacts;
    Vector2 end = to;
    if (m_world->collideBodies(from, to, &ball, 2u, contacts, 0.0f, 0.0f)) {
      // Contacts are sorted by time, so entry 0 is the earliest, and its m_center is where the
      // moving circle stops.
      end = contacts.m_contacts[0].m_center;
      ++blocked;
    }
    for (const auto& rock : rocks) {
      // Skips just the rock the move started in; the others must still keep the circle's centre
      // out.
      if (rock->containsPoint(from)) continue;
      SCOPED_TRACE(round);
      EXPECT_FALSE(rock->containsPoint(end));
    }
  }
  // Guards against a test that passes because nearly all moves were free.
  EXPECT_GT(blocked, 200);
}
