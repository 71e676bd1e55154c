// Gameplay helpers: handles, facing, events matched against models, polygons
// built from points, and the movement math.

#include <gtest/gtest.h>

#include <cmath>

#include "GameplayTestSupport.h"
#include "engine/core/IdServer.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/MovementMath.h"
#include "engine/gameplay/PolylineEdgeHelpers.h"

using ORV::Vector2;

namespace {

// Calls the free helper functions directly and compares their results with values worked out by
// hand. Tests that need live objects take the engine, scene and recording actors from the shared
// fixture, while the movement math runs without any of them. Several tests preset their output
// variables to values the helper cannot return, or reuse one output for a second call, to show
// that results are really written anew.
class GameplayHelpersTest : public GameplayTest::GameplayFixture {};

}  // namespace

TEST_F(GameplayHelpersTest, handlesOfGoneOrForeignObjectsResolveToNull) {
  ORV::Actor* actor = addActor("a");
  const ORV::ObjectHandle handle = actor->getHandle();
  EXPECT_EQ(ORV::resolveActorHandle(handle), actor);
  // A live handle is not enough: the object must also be of the kind asked for, so an actor's
  // handle gives no polyline and the scene's handle gives no actor.
  EXPECT_EQ(ORV::resolvePolylineHandle(handle), nullptr);
  EXPECT_EQ(ORV::resolveActorHandle(scene.getHandle()), nullptr);
  // none, and a slot past the id server's table: null rather than a stop
  EXPECT_EQ(ORV::resolveActorHandle(ORV::ObjectHandle()), nullptr);
  EXPECT_EQ(ORV::resolveActorHandle(ORV::ObjectHandle::make(0, ORV::IdServer::kMaxEntries - 1, 0)), nullptr);
  scene.removePickable(actor, true);
  // After the flush the actor is gone and its pointer must not be used; the check below goes
  // through the handle copied earlier.
  scene.flushPending(false);
  EXPECT_EQ(ORV::resolveActorHandle(handle), nullptr);
}

// The flip is set when x is negative, and it then stands for the negated direction, not for a
// mirrored x. Up-left therefore has angle -pi/4: the unflipped vector is (0.707, -0.707), and
// negating it gives (-0.707, 0.707). Straight down has x = 0 and stays unflipped.
TEST_F(GameplayHelpersTest, directionsTurnIntoAngleAndFlipAndBack) {
  struct Case {
    const char* name;
    Vector2 direction;
    float angle;
    bool flipped;
  } cases[] = {
      {"up-left", {-0.70710677f, 0.70710677f}, -ORV::kPi / 4, true},
      {"down", {0, -1}, -ORV::kPi / 2, false},
      {"right", {1, 0}, 0.0f, false},
      {"left", {-1, 0}, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float angle = 99.0f;
    bool flipped = false;
    ORV::angleAndFlipFromDirection(c.direction, angle, flipped);
    EXPECT_NEAR(angle, c.angle, 1e-5f);
    EXPECT_EQ(flipped, c.flipped);
    // Feeding the results back must return the input direction, which ties the two helpers to the
    // same convention.
    const Vector2 back = ORV::lookDirectionFromAngle(flipped, angle);
    EXPECT_NEAR(back.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(back.y, c.direction.y, 1e-5f);
  }
}

// The class is compared first, then one field that depends on the class: the activated state for a
// trigger, the id for a generic event. A null model matches nothing.
TEST_F(GameplayHelpersTest, aModelEventMatchesItsClassAndSubclassesWithTheSameDistinguishingField) {
  ORV::EventTrigger model;
  model.setActivated(true);
  ORV::EventTrigger off;
  off.setActivated(false);
  ORV::EventTrigger on;
  on.setActivated(true);
  ORV::EventGeneric generic;
  EXPECT_FALSE(ORV::eventMatchesModel(&model, off));
  EXPECT_TRUE(ORV::eventMatchesModel(&model, on));
  EXPECT_FALSE(ORV::eventMatchesModel(&model, generic));
  EXPECT_FALSE(ORV::eventMatchesModel(nullptr, on));

  ORV::EventGeneric named;
  named.m_id = ORV::NameId::fromCString("open");
  generic.m_id = ORV::NameId::fromCString("close");
  EXPECT_FALSE(ORV::eventMatchesModel(&named, generic));
  generic.m_id = named.m_id;
  EXPECT_TRUE(ORV::eventMatchesModel(&named, generic));
}

TEST_F(GameplayHelpersTest, aPolygonIsBuiltInTheActorsFrameAndReversedUnderAFlip) {
  ORV::Actor* actor = addActor("a", {10, 5, 0});
  actor->setAngle(ORV::kPi / 2);
  ORV::PolygonBuildTarget target;
  const Vector2 one[] = {{11, 5}};
  // A single point makes no polygon, so the target is left with no points.
  ORV::buildPolygonFromPoints(target, one, 1, *actor);
  EXPECT_EQ(target.polygon.getCount(), 0u);

  // Relative to the actor at (10, 5) the points are (0, 1), (1, 0) and (0, -1); turning them back
  // by a quarter turn gives (1, 0), (0, -1) and (-1, 0).
  const Vector2 world[] = {{10, 6}, {11, 5}, {10, 4}};
  ORV::buildPolygonFromPoints(target, world, 3, *actor);
  ASSERT_EQ(target.polygon.getCount(), 3u);
  // a quarter turn: world +y is the actor's +x
  EXPECT_NEAR(target.polygon.getPoints()[0].x, 1.0f, 1e-5f);
  EXPECT_NEAR(target.polygon.getPoints()[0].y, 0.0f, 1e-5f);
  EXPECT_NEAR(target.polygon.getPoints()[1].y, -1.0f, 1e-5f);

  actor->setFlipped(true);
  // The same target is built again, and the new points replace the old ones. Under the flip the
  // local x values run from -1 to 1 instead of from 1 to -1, while the polygon's own flip flag
  // stays false.
  ORV::buildPolygonFromPoints(target, world, 3, *actor);
  EXPECT_NEAR(target.polygon.getPoints()[0].x, -1.0f, 1e-5f);
  EXPECT_NEAR(target.polygon.getPoints()[2].x, 1.0f, 1e-5f);
  EXPECT_FALSE(target.polygon.isFlipped());
}

TEST_F(GameplayHelpersTest, alwaysActiveTogglesOnlyWhenItChanges) {
  ORV::Actor* actor = addActor("a");
  ORV::setAlwaysActiveInScene(actor, true);
  // Calls are not counted: two requests hold the actor once, and a single release below lets it
  // go.
  ORV::setAlwaysActiveInScene(actor, true);
  EXPECT_EQ(scene.getHeld().size(), 1u);
  ORV::setAlwaysActiveInScene(actor, false);
  EXPECT_EQ(scene.getHeld().size(), 0u);
  ORV::setAlwaysActiveInScene(nullptr, true);
}

// The factor is (1 - speed / maxSpeed), times amount / fullAmount clamped to 0..1, times a value
// blended from 2 to 3 across the angle range when the angle is used. Half speed with amount 3 of 1
// gives 0.5 x 1 = 0.5. Straight down counts as angle 0, so a range of 0 to 1 gives 2, and a range
// of -2 to -1 is exceeded and gives 3.
TEST(MovementMathTest, speedAmountAndSlopeMakeTheFactor) {
  const Vector2 down(0, -1);
  struct Case {
    const char* name;
    bool useAngle;
    float speed, maxSpeed, amount, fullAmount, minAngle, maxAngle;
    float expected;
  } cases[] = {
      {"at top speed nothing is left", true, 5, 5, 1, 1, 0, 1, 0.0f},
      {"half speed, full amount", false, 2.5f, 5, 3, 1, 0, 1, 0.5f},
      {"a negative amount gives nothing", false, 0, 5, -1, 1, 0, 1, 0.0f},
      {"straight down is the factor at the minimum angle", true, 0, 5, 1, 1, 0, 1, 2.0f},
      {"beyond the angle range clamps to its end", true, 0, 5, 1, 1, -2, -1, 3.0f},
      {"a zero maximum speed is guarded", false, 0, 0, 1, 1, 0, 1, 0.0f},
      {"a zero full amount is guarded", false, 0, 5, 1, 0, 0, 1, 0.0f},
      {"an empty angle range is guarded", true, 0, 5, 1, 1, 0, 0, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float factor = ORV::speedAndAngleFactor(down, c.useAngle, c.speed, c.maxSpeed, c.amount,
                                                  c.fullAmount, 0.0f, c.minAngle, c.maxAngle, 2.0f, 3.0f);
    // The guarded cases contain divisions such as 0 / 0, which would give NaN without the guard.
    EXPECT_FALSE(std::isnan(factor));
    EXPECT_NEAR(factor, c.expected, 1e-5f);
  }

  Vector2 direction;
  Vector2 normal;
  // With the flag set the direction comes back negated, and the normal is that result turned a
  // quarter counter-clockwise: (-1, 0) gives (0, -1).
  ORV::directionAndNormal(true, {1, 0}, direction, normal);
  EXPECT_EQ(direction, Vector2(-1, 0));
  EXPECT_EQ(normal, Vector2(0, -1));
}

TEST_F(GameplayHelpersTest, attackContactsGroupPerCollidableSortedAlongTheDirection) {
  ORV::Actor* attacker = addActor("attacker", {0, 0, 0});
  ORV::Actor* target = addActor("target", {3, 0, 0});
  ORV::Actor* other = addActor("other", {1, 0, 0});
  auto contactOn = [](ORV::Actor* owner, Vector2 point) {
    ORV::PhysContact contact;
    contact.m_ownerId = owner->getHandle().value();
    // The owner's handle doubles as the collidable id, so contacts of one actor fall into one
    // group.
    contact.m_collidable = owner->getHandle().value();
    contact.m_point = point;
    return contact;
  };
  ORV::PhysContactList contacts;
  // The contacts are added out of order, with the farthest first, so the expected order can only
  // come from sorting.
  contacts.append(contactOn(target, {3.5f, 0}));
  contacts.append(contactOn(attacker, {0.5f, 0}));
  contacts.append(contactOn(target, {2.5f, 0}));
  contacts.append(contactOn(other, {1.5f, 0}));
  const Vector2 shape[] = {{0, 0}, {2, 0}, {2, 1}};
  ORV::ContactGroupList groups;
  float minimum = -1.0f;
  float maximum = -1.0f;
  ORV::groupContactsAlongDirection(*attacker, {1, 0}, shape, 3, contacts, groups, minimum, maximum);
  // The shape's points projected on (1, 0) span 0 to 2. This span does not filter contacts: those
  // at 2.5 and 3.5 are still grouped below.
  EXPECT_EQ(minimum, 0.0f);
  EXPECT_EQ(maximum, 2.0f);
  // the attacker's own collidable is left out; nearer groups come first
  ASSERT_EQ(groups.count, 2u);
  // Groups are ordered by their contacts' distance, 1.5 before 2.5, although the target's contact
  // was added first.
  EXPECT_EQ(groups.groups[0].actor, other->getHandle().value());
  const ORV::ContactGroup& hit = groups.groups[1];
  EXPECT_EQ(hit.actor, target->getHandle().value());
  EXPECT_EQ(hit.polyline, 0u);
  ASSERT_EQ(hit.count, 2u);
  EXPECT_NEAR(hit.entries[0].offset, 2.5f, 1e-5f);
  EXPECT_NEAR(hit.entries[1].offset, 3.5f, 1e-5f);
}
