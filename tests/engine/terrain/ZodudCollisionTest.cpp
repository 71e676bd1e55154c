// Collision polylines of terrain pieces: where the lines run across the band,
// how edges without collision split them, the other side of the band, loops,
// game materials, a character standing on a built piece, and the links the
// world makes between pieces that meet end to start.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/events/EventFactory.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/render/RecordingAdapter.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/terrain/ZodudLinks.h"
#include "engine/terrain/build/ZodudBuilder.h"

using ORV::Vector2;

namespace {

// An x of this value marks an extra collision point as unused.
constexpr float kNone = FLT_MAX;

class ZodudCollisionTest : public ::testing::Test {
 protected:
  // Collision has two switches, one on the texture entry and one on the whole piece, and both are
  // on here. The offset runs across the band from 0 at the bottom to 1 at the top: with height 2
  // centred on the points, 0.75 gives 0.75 * 2 - 1 = 0.5 above them.
  ZodudCollisionTest() {
    config.m_textures.resize(1);
    config.m_textures[0].m_texturePath = ORV::WideString::fromCString("grass.png");
    config.m_textures[0].m_collision.m_enabled = 1;
    config.m_textures[0].m_collision.m_offset = 0.75f;
    config.m_collision.m_enabled = 1;
    config.m_collision.m_extraPoint1 = {kNone, 0.0f};
    config.m_collision.m_extraPoint2 = {kNone, 0.0f};
    config.m_height = 2.0f;
    config.m_width = 4.0f;
    config.m_edgeOffset = 0.5f;
    config.m_buildMethod = 1;
  }

  // The points are relative to the piece, and at moves the whole piece in the world. All pieces
  // share the fixture's config, so a later change to it shows up at their next build.
  ORV::Zodud& piece(std::vector<Vector2> points, bool loop = false, Vector2 at = {}) {
    auto zodud = std::make_unique<ORV::Zodud>();
    zodud->setPos(ORV::Vector3(at.x, at.y, 0.0f));
    for (Vector2 p : points) zodud->pointList().insertPoint(p);
    zodud->setLoop(loop);
    zodud->useConfig(&config);
    pieces.push_back(std::move(zodud));
    return *pieces.back();
  }

  // Gives an empty list when the piece has no collision data, so tests can count and loop without
  // a null check. The reference belongs to the piece; fetch it again after a rebuild.
  static const std::vector<ORV::PolyLine*>& lines(const ORV::Zodud& zodud) {
    static const std::vector<ORV::PolyLine*> none;
    return zodud.collisionData() != nullptr ? zodud.collisionData()->polylines : none;
  }

  static std::vector<Vector2> pointsOf(const ORV::PolyLine& line) {
    std::vector<Vector2> out;
    for (const ORV::PolyLineEdge& edge : line.points().m_edges) out.push_back(edge.m_pos);
    return out;
  }

  // Destroyed from the bottom up: the pieces and their polylines go while the config and the
  // engine still exist.
  RenderTest::RecordingAdapter adapter;
  ORV::EngineRuntime engine;
  ORV::ZodudConfig config;
  std::vector<std::unique_ptr<ORV::Zodud>> pieces;
};

TEST_F(ZodudCollisionTest, anOpenPieceGetsOneLineAtItsCollisionOffsetInWorldSpace) {
  // band of height 2 centred on the points: offset 0.75 runs half a unit above them
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {20, 0}}, false, {5, 3});
  ORV::buildFrieze(zodud);
  ASSERT_EQ(lines(zodud).size(), 1u);
  const ORV::PolyLine& line = *lines(zodud)[0];
  EXPECT_FALSE(line.isLoop());
  EXPECT_EQ(line.getOwnerZodud(), &zodud);
  // the middle point is collinear and merged away
  const std::vector<Vector2> points = pointsOf(line);
  ASSERT_EQ(points.size(), 2u);
  // World positions: the piece stands at (5, 3), so x runs from 0 + 5 to 20 + 5 and y is 0.5 + 3.
  EXPECT_NEAR(points[0].x, 5.0f, 1e-4f);
  EXPECT_NEAR(points[0].y, 3.5f, 1e-4f);
  EXPECT_NEAR(points[1].x, 25.0f, 1e-4f);
  EXPECT_NEAR(points[1].y, 3.5f, 1e-4f);
  EXPECT_TRUE(zodud.getCellFlags() & ORV::Zodud::kCellFlagHasCollision);
}

TEST_F(ZodudCollisionTest, anEdgeWithoutCollisionSplitsTheLineInTwo) {
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}, {12, 0}, {22, 0}});
  // Mode 1 takes the edge out of the collision. It is set on the point that starts the edge, here
  // the short one from x 10 to 12, and has to be set before the build.
  zodud.pointList().m_edges[1].m_mode = 1;
  ORV::buildFrieze(zodud);
  ASSERT_EQ(lines(zodud).size(), 2u);
  const std::vector<Vector2> first = pointsOf(*lines(zodud)[0]);
  const std::vector<Vector2> second = pointsOf(*lines(zodud)[1]);
  // the first stops over point 1, the second starts over point 2
  EXPECT_NEAR(first.front().x, 0.0f, 1e-4f);
  EXPECT_NEAR(first.back().x, 10.0f, 1e-4f);
  EXPECT_NEAR(second.front().x, 12.0f, 1e-4f);
  EXPECT_NEAR(second.back().x, 22.0f, 1e-4f);
  for (const auto* points : {&first, &second}) {
    for (Vector2 p : *points) EXPECT_NEAR(p.y, 0.5f, 1e-4f);
  }
}

TEST_F(ZodudCollisionTest, collisionModesGiveTheOtherSideOfTheBand) {
  struct Case {
    const char* name;
    std::int32_t mode;
    std::size_t lineCount;
    bool loop;
  };
  const Case cases[] = {
      {"configured side only", 0, 1, false},
      {"each side its own line", 1, 2, false},
      {"both sides closed into one outline", 2, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.m_collisionMode = c.mode;
    // A new piece for each mode, built after the mode has been written to the shared config.
    ORV::Zodud& zodud = piece({{0, 0}, {10, 0}});
    ORV::buildFrieze(zodud);
    ASSERT_EQ(lines(zodud).size(), c.lineCount);
    EXPECT_EQ(lines(zodud)[0]->isLoop(), c.loop);
    float minY = 1e9f;
    float maxY = -1e9f;
    for (const ORV::PolyLine* line : lines(zodud)) {
      for (Vector2 p : pointsOf(*line)) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
    }
    // offset 0.75 runs at y 0.5; the other side (0.25) at y -0.5
    EXPECT_NEAR(maxY, 0.5f, 1e-4f);
    // In mode 0 only the configured side exists, so the lowest point lies at the same height as
    // the highest.
    EXPECT_NEAR(minY, c.mode == 0 ? 0.5f : -0.5f, 1e-4f);
  }
}

TEST_F(ZodudCollisionTest, aClosedPieceWithCollisionEverywhereGetsOneLoop) {
  ORV::Zodud& zodud = piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, true);
  ORV::buildFrieze(zodud);
  ASSERT_EQ(lines(zodud).size(), 1u);
  const ORV::PolyLine& line = *lines(zodud)[0];
  EXPECT_TRUE(line.isLoop());
  // Four corners and the repeated closing point make five; corners may add more.
  EXPECT_GE(line.getPosCount(), 5u);
}

TEST_F(ZodudCollisionTest, aClosedPieceStartsItsLinesAfterTheEdgeWithoutCollision) {
  // the last edge carries no collision: one open line over the three others, not cut at the seam
  ORV::Zodud& zodud = piece({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, true);
  // Edge 3 runs from (10, 0) back to (0, 0) and closes the outline, so the three remaining edges
  // form one unbroken chain.
  zodud.pointList().m_edges[3].m_mode = 1;
  ORV::buildFrieze(zodud);
  ASSERT_EQ(lines(zodud).size(), 1u);
  EXPECT_FALSE(lines(zodud)[0]->isLoop());
}

TEST_F(ZodudCollisionTest, flipAndMaterialsAndNoCollisionAtAll) {
  config.m_gameMaterial = ORV::FilePath::fromCString("materials/grass.gmt");
  config.m_collisionFlip = 1;
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}});
  ORV::buildFrieze(zodud);
  ASSERT_EQ(lines(zodud).size(), 1u);
  const std::vector<Vector2> points = pointsOf(*lines(zodud)[0]);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].x, 10.0f, 1e-4f);  // appended from the end backwards
  // The edges carry the material as the id of its file name, not as a path, and each edge has to
  // have it.
  for (const ORV::PolyLineEdge& edge : lines(zodud)[0]->points().m_edges)
    EXPECT_EQ(edge.m_gameMaterial, config.m_gameMaterial.getNameId());

  // Rebuilding the same piece with collision off must also remove what the earlier build left
  // behind, both the lines and the cell flag.
  config.m_collision.m_enabled = 0;
  ORV::buildFrieze(zodud);
  EXPECT_TRUE(lines(zodud).empty());
  EXPECT_FALSE(zodud.getCellFlags() & ORV::Zodud::kCellFlagHasCollision);
}

TEST_F(ZodudCollisionTest, extraPointsReachBeforeTheStartOfAnOpenLine) {
  // x is measured in band heights along the piece and y across the band. 0.5 * 2 reaches 1 unit
  // past the end, and y 1 is the top of the band, 1 above the points.
  config.m_collision.m_extraPoint1 = {0.5f, 1.0f};
  ORV::Zodud& zodud = piece({{0, 0}, {10, 0}});
  ORV::buildFrieze(zodud);
  ASSERT_EQ(lines(zodud).size(), 1u);
  const std::vector<Vector2> points = pointsOf(*lines(zodud)[0]);
  ASSERT_GE(points.size(), 3u);
  // half a band height (1) before the start, at the top line (y 1)
  EXPECT_NEAR(points[0].x, -1.0f, 1e-4f);
  EXPECT_NEAR(points[0].y, 1.0f, 1e-4f);
  // The same extra point is applied at the far end too, 1 past x 10, although the second extra
  // point stays unused.
  EXPECT_NEAR(points.back().x, 11.0f, 1e-4f);
}

TEST_F(ZodudCollisionTest, aCharacterLandsAndRestsOnABuiltPiece) {
  ORV::ClassFactoryMap events;
  ORV::registerEngineEventClasses(events);
  ORV::actorServices() = ORV::ActorServices();
  // The services keep a pointer to a local object, so they are reset again at the end of the test,
  // before events is gone.
  ORV::actorServices().eventFactory = &events;

  ORV::Zodud& zodud = piece({{-10, 0}, {0, 0}, {4, 1}, {10, 1}}, false, {0, 2});
  ORV::buildFrieze(zodud);
  ASSERT_FALSE(lines(zodud).empty());
  // The build alone yields only geometry. Each line needs a body, and then active collision,
  // before the physics world can report contacts with it.
  for (ORV::PolyLine* line : lines(zodud)) {
    line->createBody(false);
    line->activateCollision();
  }

  ORV::StickToPolylinePhysComponent_Template physicsTemplate;
  physicsTemplate.m_radius = 0.5f;
  {
    // The inner block destroys the actor and its component while the event factory is still
    // registered.
    ORV::Actor actor;
    actor.setPos(ORV::Vector3(-5.0f, 8.0f, 0.0f));
    auto* physics = new ORV::StickToPolylinePhysComponent();
    actor.addComponent(physics);
    // The actor and the template are set before onOwnerLoaded(), which starts the component with
    // both in place.
    physics->setActor(&actor);
    physics->setTemplate(&physicsTemplate);
    physics->onOwnerLoaded(ORV::LoadMode::First);
    constexpr float kDt = 1.0f / 60.0f;
    // The world steps first, so the component's update works on the contacts of the same frame.
    auto step = [&]() {
      ORV::PhysWorld::instance()->step(kDt);
      physics->update(kDt);
    };
    bool stuck = false;
    // At most 240 steps, 4 seconds, for a fall of about 5 units, ending as soon as the actor
    // sticks.
    for (int i = 0; i < 240 && !stuck; ++i) {
      step();
      stuck = physics->isStuck();
    }
    ASSERT_TRUE(stuck);
    EXPECT_EQ(physics->getCurrentPolyline(), lines(zodud)[0]);
    // Two more seconds on the flat part show that it stays attached and neither sinks, bounces off
    // nor slides.
    for (int i = 0; i < 120; ++i) step();
    // the line runs at y 2.5 under the actor; its centre rests a radius above
    EXPECT_TRUE(physics->isStuck());
    EXPECT_NEAR(actor.getPos().y, 3.0f, 0.05f);
    EXPECT_NEAR(actor.getPos().x, -5.0f, 0.05f);
  }
  ORV::actorServices() = ORV::ActorServices();
}

TEST_F(ZodudCollisionTest, piecesMeetingEndToStartAreLinkedOnce) {
  // The list below puts right before the pieces that end where it starts, so linking cannot depend
  // on the earlier piece coming first. left and alsoLeft both end at x 10 and compete for it.
  ORV::Zodud& right = piece({{10, 0}, {20, 0}});
  ORV::Zodud& left = piece({{0, 0}, {10, 0}});
  ORV::Zodud& alsoLeft = piece({{5, 0}, {10, 0}});
  ORV::Zodud& shortFirst = piece({{10.05f, 0}, {15, 0}, {20, -5}});
  // A loop has no free start or end, so it can take no part in a link.
  ORV::Zodud& island = piece({{30, 0}, {30, 5}, {35, 5}, {35, 0}, {30, 0}}, true);
  const std::vector<ORV::Zodud*> all{&right, &left, &alsoLeft, &shortFirst, &island};
  for (ORV::Zodud* zodud : all) {
    ORV::buildFrieze(*zodud);
    zodud->syncCollisionPolylines();
  }
  // a line whose first segment is shorter than 0.1 is not linked at its start
  shortFirst.collisionData()->polylines[0]->points().m_edges[1].m_pos = {10.03f, 0.5f};

  std::vector<ORV::SceneLink> links;
  ORV::linkFriezePolylines(all, links);
  // right starts where left and alsoLeft end: linked once, to the first in list order
  ASSERT_EQ(links.size(), 1u);
  // The link is directed: left ends where right begins, so left is the previous line and right the
  // next.
  EXPECT_EQ(links[0].previousPolyline, lines(left)[0]);
  EXPECT_EQ(links[0].nextPolyline, lines(right)[0]);
  EXPECT_NEAR(links[0].joinPoint.x, 10.0f, 1e-4f);
  // The join lies on the collision lines at y 0.5, not on the pieces' own points at y 0.
  EXPECT_NEAR(links[0].joinPoint.y, 0.5f, 1e-4f);

  // pieces in local-space mode take no part
  left.setLocalSpaceActive(true);
  alsoLeft.setLocalSpaceActive(true);
  // Emptied first, so that what is found below comes from the second call alone.
  links.clear();
  ORV::linkFriezePolylines(all, links);
  // right still starts at x 10, but the two pieces that end there are now passed over, so no pair
  // is left.
  EXPECT_TRUE(links.empty());
  left.setLocalSpaceActive(false);
  alsoLeft.setLocalSpaceActive(false);
}

}  // namespace
