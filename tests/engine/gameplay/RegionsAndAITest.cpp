// Regions per depth layer and the AI manager's layers with the actor queries
// built on them and the faction table.

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "GameplayTestSupport.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/AIManager.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"

using ORV::Actor;
using ORV::Vector2;

namespace {

// Builds small scenes of square polylines and registered actors and checks what the region lookup,
// the AI layers and the nearest-actor searches return for them. Regions are registered by polyline
// handle under a depth and a type, and a point query then walks the layer of that depth. Actors go
// into AI layers by rounded depth with a faction number, which the target searches and the hit
// queries look up in the faction table. The expected results depend on registration order and list
// order as well as on geometry, so reordering the set-up lines changes what is tested.
const ORV::NameId kWater = ORV::NameId::fromCString("water");
const ORV::NameId kMud = ORV::NameId::fromCString("mud");

class RegionsAndAITest : public GameplayTest::GameplayFixture {
 protected:
  /// A closed square of side 2 x half centred on centre.
  ORV::PolyLine& square(Vector2 centre, float half = 1.0f) {
    // Each polyline is a heap object of its own, so the references handed to the tests stay valid
    // when the vector grows.
    m_polylines.push_back(std::make_unique<ORV::PolyLine>());
    ORV::PolyLine& polyline = *m_polylines.back();
    // a loop repeats its first point at the end
    for (Vector2 corner : {Vector2(-half, -half), Vector2(-half, half), Vector2(half, half),
                           Vector2(half, -half), Vector2(-half, -half)}) {
      polyline.points().insertPoint(centre + corner);
    }
    polyline.points().setLoop(true);
    polyline.forceUpdate();
    return polyline;
  }
  /// An actor registered with the AI manager at its rounded depth with faction.
  Actor* fighter(const char* name, ORV::Vector3 pos, std::int32_t faction) {
    Actor* actor = addActor(name, pos);
    // The depth passed here must be the rounded one, since it picks the layer: z 0.4 goes into
    // layer 0 and z 0.6 into layer 1.
    engine.ai().acquireActorData(actor->getHandle().value(), ORV::roundToNearest(pos.z))->faction = faction;
    return actor;
  }

  // Owns the squares; the regions manager is given handles, so resetting an entry here destroys a
  // polyline whose region is still registered.
  std::vector<std::unique_ptr<ORV::PolyLine>> m_polylines;
};

}  // namespace

TEST_F(RegionsAndAITest, regionsAreFoundByTypeInRegistrationOrderAndRemovedBySwap) {
  ORV::RegionsManager& regions = engine.regions();
  ORV::PolyLine& first = square({0, 0});
  ORV::PolyLine& second = square({0.5f, 0});
  ORV::PolyLine& third = square({0, 0.5f});
  regions.addRegion(first.getHandle(), kWater, 0.0f);
  regions.addRegion(second.getHandle(), kWater, 0.0f);
  regions.addRegion(third.getHandle(), kMud, 0.0f);
  // The point (0.2, 0.1) lies inside all three squares. Both water squares match, so getting the
  // first one shows that registration order decides.
  EXPECT_EQ(ORV::findRegionOfType(0.0f, kWater, {0.2f, 0.1f}), &first);
  EXPECT_EQ(ORV::findRegionOfType(0.0f, kMud, {0.2f, 0.1f}), &third);
  EXPECT_EQ(ORV::findRegionOfType(1.0f, kWater, {0.2f, 0.1f}), nullptr);

  // Removal moves the last entry into the gap: [first, second, third] becomes [third, second].
  // Registration order is therefore lost after a removal.
  regions.removeRegion(first.getHandle());
  const ORV::RegionsManager::RegionArray* layer = regions.regionsAtDepth(0.0f);
  ASSERT_EQ(layer->size(), 2u);
  EXPECT_EQ((*layer)[0].polyline, third.getHandle());
  EXPECT_EQ((*layer)[1].polyline, second.getHandle());
  regions.removeRegion(second.getHandle());
  regions.removeRegion(third.getHandle());
  // an emptied layer stays and is reused
  regions.addRegion(first.getHandle(), kWater, 0.0f);
  EXPECT_EQ(regions.getLayerCount(), 1u);
}

TEST_F(RegionsAndAITest, moreRegionsAtAPointThanTheListHoldsAreCapped) {
  ORV::RegionsManager& regions = engine.regions();
  // The half sides run from 1 to 12, so all twelve squares contain the origin.
  for (int i = 0; i < 12; ++i) regions.addRegion(square({0, 0}, 1.0f + float(i)).getHandle(), kWater, 0.0f);
  ORV::RegionHitList hits;
  hits.count = 0;
  ORV::collectRegionsAt(0.0f, {0, 0}, hits);
  EXPECT_EQ(hits.count, ORV::RegionHitList::kCapacity);
  // Collecting again into the list that is already full must not push the count past the capacity.
  ORV::collectRegionsAt(0.0f, {0, 0}, hits);
  EXPECT_EQ(hits.count, ORV::RegionHitList::kCapacity);
  // a destroyed polyline is skipped
  m_polylines.front().reset();
  ORV::RegionHitList fresh;
  ORV::collectRegionsAt(0.0f, {0, 0}, fresh);
  // Eleven live squares remain and still fill the list. The destroyed one was registered first, so
  // without the skip it would take slot 0 with a null polyline.
  EXPECT_EQ(fresh.count, ORV::RegionHitList::kCapacity);
  EXPECT_NE(fresh.hits[0].polyline, nullptr);
}

TEST_F(RegionsAndAITest, aiLayersFollowRoundedDepthsAndGoWhenEmpty) {
  ORV::AIManager& ai = engine.ai();
  // Depths 0.4 and -0.4 both round to 0 and 0.6 rounds to 1, which gives two layers for three
  // actors.
  Actor* a = fighter("a", {0, 0, 0.4f}, 1);
  Actor* b = fighter("b", {0, 0, -0.4f}, 2);
  Actor* c = fighter("c", {0, 0, 0.6f}, 3);
  EXPECT_EQ(ai.getLayerCount(), 2u);
  std::vector<Actor*> atZero;
  ai.collectActorsAtDepth(0.0f, atZero);
  EXPECT_EQ(atZero.size(), 2u);

  ai.removeActorData(c->getHandle().value(), 1.0f);
  EXPECT_EQ(ai.getLayerCount(), 1u);
  // A move to the same depth must keep the entry and its faction, not drop it along with the old
  // place.
  ai.moveActorToDepth(a->getHandle().value(), 0.0f, 0.0f);
  EXPECT_EQ(ai.findActorData(a->getHandle().value(), 0.0f)->faction, 1);
  // Actor b stays behind and keeps layer 0 alive, so the new layer for depth 5 comes last.
  ai.moveActorToDepth(a->getHandle().value(), 0.0f, 5.0f);
  EXPECT_EQ(ai.findActorData(a->getHandle().value(), 5.0f)->faction, 1);
  EXPECT_EQ(ai.getLayerDepth(ai.getLayerCount() - 1), 5.0f);
  (void)b;
}

TEST_F(RegionsAndAITest, theNearestCandidateIsStrictlyInFrontAndStrictlyInRange) {
  Actor* self = addActor("self", {0, 0, 0});
  Actor* ahead = addActor("ahead", {3, 0, 0});
  Actor* tie = addActor("tie", {0, 3, 0});
  Actor* beside = addActor("beside", {0, -2, 0});
  Actor* edge = addActor("edge", {5, 0, 0});
  Actor* behind = addActor("behind", {-1, 0, 0});
  const std::vector<Actor*> list = {self, tie, ahead, beside, edge, behind};
  std::uint32_t count = 0;
  // facing +x: "beside" (dot 0) and "behind" are not in front; "edge" at exactly 5 is out of range
  EXPECT_EQ(ORV::findNearestActorInList(list, *self, false, false, &count, false, 5.0f), ahead);
  // "tie" at (0, 3) also has dot 0 with the facing direction, which leaves "ahead" as the one
  // candidate.
  EXPECT_EQ(count, 1u);
  // any direction: the first of the two at distance 3 wins
  EXPECT_EQ(ORV::findNearestActorInList(list, *self, false, true, &count, false, 5.0f), behind);
  // The shorter list leaves out the nearer "behind" and "beside"; "tie" precedes "ahead" at the
  // same distance and so is kept.
  EXPECT_EQ(ORV::findNearestActorInList({self, tie, ahead}, *self, false, true, &count, false, 5.0f), tie);
  // Passing true as the third argument reverses the facing to -x, where "behind" is the one actor
  // in front.
  EXPECT_EQ(ORV::findNearestActorInList(list, *self, true, false, &count, false, FLT_MAX), behind);

  const ORV::BoundingBox2 box({1, -1}, {3, 1});
  // bounds are inclusive
  EXPECT_EQ(ORV::findNearestActorInBox({self, ahead}, *self, false, box, &count), ahead);
  Actor* two = addActor("two", {2, 0, 0});
  Actor* minusTwo = addActor("minusTwo", {-2, 0, 0});
  EXPECT_EQ(ORV::findNearestActorInBox({self, two, minusTwo}, *self, false, box, &count), two);
  // The same flag mirrors the box to x from -3 to -1, so "minusTwo" is inside and "two" is not.
  EXPECT_EQ(ORV::findNearestActorInBox({self, two, minusTwo}, *self, true, box, &count), minusTwo);
  EXPECT_EQ(count, 1u);
}

TEST_F(RegionsAndAITest, factionsDecideTargetsAndWhetherAHitCounts) {
  // A row belongs to the acting faction and a column to the other one: faction 0 has 7 against 1,
  // faction 1 has 3 against 0, and neither targets itself.
  engine.factions().setTable({{0, 7}, {3, 0}});
  Actor* hero = fighter("hero", {0, 0, 0}, 0);
  Actor* enemy = fighter("enemy", {2, 0, 0}, 1);
  // Stands nearer to the hero than the enemy does, so the hero's search has to pass over it by
  // faction and not by distance.
  Actor* neutral = fighter("neutral", {1, 0, 0}, -1);
  EXPECT_EQ(ORV::lookupActorFaction(*neutral), 0);
  // the hero's row targets faction 1 only
  EXPECT_EQ(ORV::findNearestTarget(*hero, false, true, nullptr, false, FLT_MAX), enemy);
  // faction 1 targets faction 0: the unregistered-faction neutral counts as 0 and is nearer
  EXPECT_EQ(ORV::findNearestTarget(*enemy, false, true, nullptr, false, FLT_MAX), neutral);

  ORV::HitStim stim;
  stim.setSender(enemy->getHandle());
  std::uint32_t hurts = 9;
  EXPECT_TRUE(ORV::queryStimFactionHitBits(stim, 0, &hurts));
  EXPECT_EQ(hurts, 1u);
  EXPECT_TRUE(ORV::testStimFactionBit2(stim, 0));
  // A faction set on the stim takes precedence over the sender's: row 0, column 0 holds 0, so the
  // hit no longer counts.
  stim.m_faction = 0;
  EXPECT_FALSE(ORV::queryStimFactionHitBits(stim, 0, &hurts));
  stim.setSender(ORV::ObjectHandle(0u));
  // A fresh marker value shows that a query without a sender leaves the output alone, even though
  // row 0, column 1 holds 7.
  hurts = 9;
  EXPECT_FALSE(ORV::queryStimFactionHitBits(stim, 1, &hurts));
  EXPECT_EQ(hurts, 9u);
}
