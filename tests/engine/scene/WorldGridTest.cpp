// World cell grid: the row an object's size picks, cell registration as the
// object moves, and the cells in view deciding which objects are current and
// which release their resources.

#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestEnv.h"
#include "engine/scene/World.h"

namespace {

/// An actor whose resources are ready at the first check after they were requested.
class SlowActor final : public ORV::Actor {
 public:
  // Overrides the starting state so that an actor counts as not ready until its check has run.
  SlowActor() { m_resourcesReady = false; }
  // Becomes ready inside the check itself, and only if the request came first, so the number of
  // ready actors shows how many requested ones have been checked.
  bool checkResourcesReady() override {
    if (areResourcesRequested()) m_resourcesReady = true;
    return m_resourcesReady;
  }
};

class WorldGridTest : public ::testing::Test {
 protected:
  // Each test gets a fresh world that is already active, and adds its objects to that world's
  // first scene.
  WorldGridTest() {
    m_handle = env.worlds.createEmptyWorld(false);
    env.worlds.setActiveWorld(m_handle);
    world = ORV::resolveHandleAs<ORV::World>(m_handle);
    scene = world->getFirstScene();
  }
  // This body runs before env is destroyed, so the manager is still there to take the unbounded
  // view back.
  ~WorldGridTest() override { env.worlds.setMainCameraRectangle(ORV::WorldManager::unboundedRectangle()); }

  /// A 10 x 10 terrain piece at (x, y), entered in the grid.
  ORV::Zodud* addPiece(float x, float y) {
    auto* piece = new ORV::Zodud();
    piece->pointList().insertPoint({0, 0});
    piece->pointList().insertPoint({1, 0});
    // The box is relative to the position: a piece at (100, 100) covers 95 to 105 on both axes.
    piece->setLocalBoundingBox({{-5, -5}, {5, 5}});
    piece->setPos({x, y, 0});
    scene->addPickable(piece);
    scene->flushPending(false);
    piece->registerInWorldCells();
    return piece;
  }

  // Looks in row 0 only, where cells are 20 wide and the grid starts at -2500: x = 100 gives 2600
  // / 20 = column 130, x = 95 gives 129. Coordinates below -2500 must not be passed, since a
  // negative float has no defined conversion to unsigned. A cell that does not exist counts as not
  // holding the object.
  bool isInCellAt(const ORV::Pickable& object, float x, float y) const {
    const std::uint32_t column = std::uint32_t(std::floor((x + 2500.0f) / 20.0f));
    const std::uint32_t line = std::uint32_t(std::floor((y + 2500.0f) / 20.0f));
    const ORV::World::Cell* cell = world->findCell(0, column, line);
    return cell != nullptr && cell->objects.contains(object.getHandle());
  }

  // The counter moves before the update, so the first frame run here is the current number plus
  // one.
  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      ORV::engineFrameCounter().advance();
      env.worlds.updateWorlds();
      env.worlds.update(1.0f / 60.0f);
    }
  }

  SceneTest::SceneEnv env;
  ORV::ObjectHandle m_handle;
  ORV::World* world = nullptr;
  ORV::Scene* scene = nullptr;
};

}  // namespace

TEST(WorldGridRowTest, theRowFitsTheBoxAndSmallBoxesGoOneRowDown) {
  struct Case {
    float width, height;
    std::uint32_t row;
  };
  const Case cases[] = {
      {15, 15, 0},  // fits cells of 20
      {60, 70, 1},  // fits 80; 4200 is not below 0.625 x 6400
      {30, 30, 0},  // fits 80 first; 900 is below 4000
      {300, 300, 2}, {2000, 10, 2}, {2000, 2000, 3},
  };
  // The last two sizes share their longest side of 2000, yet the thin one goes a row lower: the
  // area decides that step, not the length.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(ORV::World::chooseRow(c.width, c.height), c.row);
  }
}

TEST_F(WorldGridTest, anObjectKeepsItsCellsForTinyMovesAndChangesThemWhenItMoves) {
  ORV::Zodud* piece = addPiece(100, 100);
  EXPECT_EQ(piece->getCellRow(), 0u);
  EXPECT_TRUE(isInCellAt(*piece, 100, 100));
  EXPECT_TRUE(isInCellAt(*piece, 95, 95));
  const ORV::BoundingBox2 registered = piece->getCellBox();

  piece->setPos({100.05f, 100.0f, 0});
  piece->registerInWorldCells();
  // A new registration would have moved the edge from 95 to 95.05; the old value shows that the
  // 0.05 move kept the stored box.
  EXPECT_EQ(piece->getCellBox().min.x, registered.min.x);

  piece->setPos({300, 100, 0});
  piece->registerInWorldCells();
  EXPECT_FALSE(isInCellAt(*piece, 100, 100));
  EXPECT_TRUE(isInCellAt(*piece, 300, 100));
}

TEST_F(WorldGridTest, onlyObjectsOfCellsInViewAreCurrentAndLeavingTheViewReleasesResources) {
  ORV::Zodud* near = addPiece(0, 0);
  ORV::Zodud* far = addPiece(1000, 0);
  env.worlds.setMainCameraRectangle({{-50, -50}, {50, 50}});
  // A cell that is not dirty is refreshed when the low three bits of the frame number match those
  // of its column, so eight frames in a row reach every column once.
  runFrames(8);
  EXPECT_TRUE(near->isActive());
  EXPECT_FALSE(far->isActive());
  EXPECT_TRUE(near->areResourcesRequested());
  EXPECT_FALSE(far->areResourcesRequested());

  env.worlds.setMainCameraRectangle({{950, -50}, {1050, 50}});
  runFrames(8);
  EXPECT_FALSE(near->isActive());
  EXPECT_TRUE(far->isActive());
  EXPECT_FALSE(near->areResourcesRequested());
  EXPECT_TRUE(far->areResourcesRequested());
}

TEST_F(WorldGridTest, spawnedActorsDirtyTheirCellAndAtMostFiveBecomeReadyPerFrame) {
  std::vector<SlowActor*> actors;
  for (int i = 0; i < 10; ++i) {
    auto* actor = new SlowActor();
    // spawned actors are not restorable: they get no checkpoint record
    actor->setSpawned(true);
    actor->setRestorable(0);
    // At (5, 5) the box covers 3 to 7, which lies within one cell, so all ten actors share it.
    actor->setLocalBoundingBox({{-2, -2}, {2, 2}});
    actor->setPos({5, 5, 0});
    scene->addPickable(actor);
    actors.push_back(actor);
  }
  scene->flushPending(false);
  for (SlowActor* actor : actors) actor->registerInWorldCells();
  env.worlds.setMainCameraRectangle({{-50, -50}, {50, 50}});
  auto readyCount = [&] {
    int ready = 0;
    for (SlowActor* actor : actors) ready += actor->isResourcesReady() ? 1 : 0;
    return ready;
  };
  // a frame whose phase is not the cell's: only the dirty flag gets the cell refreshed
  const std::uint32_t column = std::uint32_t((5.0f - 2.0f + 2500.0f) / 20.0f);
  while (((ORV::engineFrame() + 1) & 7u) == (column & 7u)) ORV::engineFrameCounter().advance();
  // runFrames advances the counter first, which is why the loop above tests the next frame number.
  // Here the column is 2503 / 20 = 125, whose low bits are 5, so a next frame with low bits 5 is
  // stepped over.
  runFrames(1);
  EXPECT_EQ(readyCount(), 5);
  runFrames(1);
  EXPECT_EQ(readyCount(), 10);
}

TEST_F(WorldGridTest, anObjectWithABoxThatIsNotFiniteStaysOutOfTheGridAndIsLoggedOnce) {
  ORV::Zodud* piece = addPiece(100, 100);
  ASSERT_TRUE(isInCellAt(*piece, 100, 100));
  piece->setName("wild");
  const float nan = std::nanf("");
  const float inf = INFINITY;
  // The third position has finite x and y; an infinite depth alone must also keep the object out.
  for (const ORV::Vector3 pos :
       {ORV::Vector3(nan, 100, 0), ORV::Vector3(100, inf, 0), ORV::Vector3(100, 100, -inf)}) {
    piece->setPos(pos);
    piece->registerInWorldCells();
    // The first round shows that the old cell entry is removed, the later ones that the object
    // stays out.
    EXPECT_FALSE(isInCellAt(*piece, 100, 100));
    EXPECT_TRUE(piece->getCellBox().isEmpty());
  }
  int lines = 0;
  for (const std::string& line : env.log.lines())
    lines += line.find("object wild has a box that is not finite") != std::string::npos;
  // Three registrations failed in a row, but the object is reported a single time.
  EXPECT_EQ(lines, 1);
  // back to a finite place, back in the grid
  piece->setPos({100, 100, 0});
  piece->registerInWorldCells();
  EXPECT_TRUE(isInCellAt(*piece, 100, 100));
}

TEST_F(WorldGridTest, objectsRegisteredForDrawingAreStampedWithTheFrame) {
  ORV::Zodud* piece = addPiece(0, 0);
  env.worlds.setMainCameraRectangle({{-50, -50}, {50, 50}});
  runFrames(3);
  ASSERT_TRUE(piece->isActive());
  // The jump of five frames makes a stamp left by an earlier frame differ from the number expected
  // below.
  ORV::engineFrameCounter().set(ORV::engineFrame() + 5);
  scene->registerDrawables();
  EXPECT_EQ(piece->getLastDrawFrame(), ORV::engineFrame());
}
