// A character on a course cooked through the content tool (fixtures/): the
// polylines, the character's template and the edge materials (a one-way
// platform, a conveyor) are JSON descriptions cooked to the engine's bytes and
// read back by the engine, the materials through the template database from
// cooked files. Each test drives the character frame by frame and checks every
// frame against the rules of the character physics: landing, walking, rolling
// over a convex corner, being blocked by a wall, jumping up through a one-way
// edge, riding a conveyor and sliding down past a ledge with the ledge help.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/FilePath.h"
#include "engine/core/MemoryArchive.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/templates/TemplateDatabase.h"
#include "framework/files/IPFileMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using ORV::Vector2;
using TavrinCook::Json;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kR = 0.5f;

std::string fixturePath(const std::string& name) {
  return std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/physics/fixtures/" + name;
}

Json readJson(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in);
}

/// The engine's object read from bytes (the cooked form), or a failure.
template <class T>
::testing::AssertionResult readCooked(T& object, const std::vector<std::uint8_t>& bytes) {
  ORV::MemoryArchive archive(bytes.data(), bytes.size(), "course");
  ORV::CSerializerObjectBinary reader(&archive, false);
  object.serialize(reader, ORV::SerializeFlags::kData);
  if (reader.hasFailed()) return ::testing::AssertionFailure() << reader.getError();
  if (archive.bytesLeft() != 0) return ::testing::AssertionFailure() << "bytes left unread";
  return ::testing::AssertionSuccess();
}

/// Names of the physics events the walker receives, in order.
class Log final : public ORV::IEventListener {
 public:
  void onEvent(ORV::Event* event) override {
    if (auto* update = dynamic_cast<ORV::EventStickOnPolylineUpdate*>(event)) {
      m_names.push_back(update->m_edge >= 0 ? "stuck " + std::to_string(update->m_edge) : "airborne");
    } else if (auto* blocked = dynamic_cast<ORV::EventBlockedByPolyline*>(event)) {
      m_names.push_back("blocked " + std::to_string(blocked->m_edge));
    }
  }
  std::vector<std::string> m_names;
};

class CharacterCourseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_files = std::make_unique<Vesk::IPFileMgr>();
    m_engine = std::make_unique<ORV::EngineRuntime>();
    const std::unique_ptr<TavrinCook::CookRegistry> registry = TavrinCook::CookRegistry::forRunningEngine();
    // the materials: cooked files in the data folder, loaded by the template database
    for (const char* name : {"oneway.gmt", "conveyor.gmt", "mud.gmt"}) {
      std::string error;
      ASSERT_TRUE(TavrinCook::cookFile(*registry, fixturePath(std::string(name) + ".json"),
                                       m_data.file(std::string(name) + ".ckd").string(), error))
          << error;
    }
    for (const char* name : {"oneway.gmt", "conveyor.gmt", "mud.gmt"}) {
      const ORV::FilePath path = ORV::FilePath::fromCString(name);
      ORV::TemplateDatabase& database = m_engine->templates();
      ORV::GameMaterial_Template* material = database.loadTemplate<ORV::GameMaterial_Template>(path);
      ASSERT_NE(material, nullptr) << name;
      database.finishTemplateLoad(nullptr, material, path);
      ASSERT_EQ(ORV::GameMaterial_Template::findMaterial(path.getNameId()), material);
    }

    // the character's template and the polylines: descriptions cooked to bytes, read by the engine
    const Json course = readJson(fixturePath("course.json"));
    std::string error;
    std::vector<std::uint8_t> bytes;
    // a description names its class, which the guide object stands for here
    auto fields = [](Json description) {
      description.erase("NAME");
      return description;
    };
    ORV::StickToPolylinePhysComponent_Template guide;
    ASSERT_TRUE(TavrinCook::cookObject(*registry, guide, fields(course["walker"]), bytes, error)) << error;
    ASSERT_TRUE(readCooked(m_walkerTemplate, bytes));
    for (auto it = course["polylines"].begin(); it != course["polylines"].end(); ++it) {
      Json description = fields(it.value());
      const std::string material = description.value("material", "");
      const std::string region = description.value("region", "");
      description.erase("material");
      description.erase("region");
      ORV::PolyLine polylineGuide;
      ASSERT_TRUE(TavrinCook::cookObject(*registry, polylineGuide, description, bytes, error))
          << it.key() << error;
      auto polyline = std::make_unique<ORV::PolyLine>();
      ASSERT_TRUE(readCooked(*polyline, bytes)) << it.key();
      // edge materials are given by the polyline's owner after loading
      if (!material.empty())
        polyline->points().setGameMaterial(ORV::FilePath::fromCString(material.c_str()).getNameId());
      polyline->forceUpdate();
      if (region == "friction") {
        // a region: no collision, an outline the friction of the character looks up
        ORV::RegionsManager::instance()->addRegion(polyline->getHandle(), ORV::NameId(0x8dda1c4du), 0.0f);
      } else {
        polyline->createBody(false);
        polyline->activateCollision();
      }
      m_polylines[it.key()] = std::move(polyline);
    }
  }

  void TearDown() override {
    if (m_polylines.count("mud") != 0 && ORV::RegionsManager::instance() != nullptr) {
      ORV::RegionsManager::instance()->removeRegion(m_polylines["mud"]->getHandle());
    }
    m_actor.reset();
    m_polylines.clear();
    m_engine.reset();
    m_files.reset();
  }

  ORV::StickToPolylinePhysComponent& spawn(Vector2 pos) {
    m_actor = std::make_unique<ORV::Actor>();
    m_actor->setPos(ORV::Vector3(pos.x, pos.y, 0.0f));
    m_walker = new ORV::StickToPolylinePhysComponent();
    m_actor->addComponent(m_walker);
    m_walker->setActor(m_actor.get());
    m_walker->setTemplate(&m_walkerTemplate);
    m_walker->onOwnerLoaded(ORV::LoadMode::First);
    m_actor->registerEventListener(ORV::EventStickOnPolylineUpdate::kClassId, &m_log);
    m_actor->registerEventListener(ORV::EventBlockedByPolyline::kClassId, &m_log);
    return *m_walker;
  }

  /// One engine update: the world steps, then the character.
  void frame() {
    ORV::PhysWorld::instance()->step(kDt);
    m_walker->update(kDt);
  }

  Vector2 pos() const { return {m_actor->getPos().x, m_actor->getPos().y}; }
  std::uint32_t handleOf(const char* name) const { return m_polylines.at(name)->getHandle().value(); }
  bool on(const char* name, std::int32_t edge) const {
    return m_walker->isStuck() && m_walker->getPolylineHandle() == handleOf(name) &&
           m_walker->getEdgeIndex() == edge;
  }

  /// Falls until stuck; every airborne frame gains exactly the gravity step.
  void land(int maxFrames = 240) {
    for (int i = 0; i < maxFrames && !m_walker->isStuck(); ++i) {
      const Vector2 before = m_walker->getSpeed();
      frame();
      if (!m_walker->isStuck()) {
        ASSERT_FLOAT_EQ(m_walker->getSpeed().y, before.y - 40.0f * kDt) << "frame " << i;
      }
    }
    ASSERT_TRUE(m_walker->isStuck());
  }

  TestSupport::TempDir m_data;
  TestSupport::ScopedPaths m_paths{m_data.path()};
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
  ORV::StickToPolylinePhysComponent_Template m_walkerTemplate;
  std::map<std::string, std::unique_ptr<ORV::PolyLine>> m_polylines;
  std::unique_ptr<ORV::Actor> m_actor;
  ORV::StickToPolylinePhysComponent* m_walker = nullptr;
  Log m_log;
};

}  // namespace

TEST_F(CharacterCourseTest, landsWalksRollsOverTheConvexCornerAndIsBlockedByTheWall) {
  ASSERT_FLOAT_EQ(m_walkerTemplate.m_radius, kR);
  spawn({-10, 3});
  land();
  ASSERT_TRUE(on("field", 0));
  EXPECT_FLOAT_EQ(pos().y, kR);
  EXPECT_EQ(m_walker->getSpeed(), Vector2());

  // walk right at 1.2 units/s (a controller sets the speed along the surface each frame): below
  // the 1.66 units/s that leave a turn of 30 degrees, so the walker rolls over the corner
  // as a controller that drives the speed itself, no edge friction
  m_walker->m_frictionScale = 0.0f;
  const Vector2 slope = Vector2(8.660254f, -5.0f) / 10.0f;
  int rolled = 0;
  for (int i = 0; i < 600 && pos().x < 8.0f; ++i) {
    m_walker->setSpeed(m_walker->getEdgeDirection() * 1.2f);
    const Vector2 before = pos();
    frame();
    SCOPED_TRACE("walk frame " + std::to_string(i));
    ASSERT_TRUE(m_walker->isStuck());
    const Vector2 p = pos();
    // the centre stays on the edge line (moving by the speed's step), the arc or the slope line
    if (p.x <= 0.0f && on("field", 0)) {
      EXPECT_FLOAT_EQ(p.y, kR);
      EXPECT_NEAR(p.x - before.x, 1.2f * kDt, 1e-4f);
    } else if ((p - Vector2(0, 0)).length() < kR + 1e-4f && p.dot(slope) < 0.25f) {
      ++rolled;
      EXPECT_NEAR(p.length(), kR, 1e-4f);
    } else {
      EXPECT_TRUE(on("field", 1));
      EXPECT_NEAR((p).dot(Vector2(-slope.y, slope.x)), kR, 1e-4f);
    }
  }
  EXPECT_GT(rolled, 3);

  // on the slope it runs down to the flat, then a push at 3 units/s meets the wall
  m_log.m_names.clear();
  for (int i = 0; i < 900 && !(on("field", 2) && pos().x > 19.0f); ++i) {
    m_walker->setSpeed(m_walker->getEdgeDirection() * 3.0f);
    frame();
  }
  ASSERT_TRUE(on("field", 2));
  for (int i = 0; i < 30; ++i) {
    m_walker->setSpeed(m_walker->getEdgeDirection() * 3.0f);
    frame();
    SCOPED_TRACE("wall frame " + std::to_string(i));
    EXPECT_LE(pos().x, 20.0f - kR + 1e-4f);
    EXPECT_FLOAT_EQ(pos().y, -5.0f + kR);
  }
  EXPECT_FLOAT_EQ(pos().x, 20.0f - kR);
  // the hand-overs from the arc, then one block by the wall (edge 3) for every push
  std::vector<std::string> blocks;
  for (const std::string& name : m_log.m_names) {
    if (name.rfind("blocked", 0) == 0) blocks.push_back(name);
  }
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks, std::vector<std::string>(blocks.size(), "blocked 3"));
  EXPECT_EQ(m_log.m_names.front(), "stuck 2");
}

TEST_F(CharacterCourseTest, jumpsUpThroughTheOneWayPlatformAndLandsOnIt) {
  spawn({35, 1});
  land();
  ASSERT_TRUE(on("floor", 0));
  // a jump (as a controller does it: leave the edge, then the speed): 18 units/s rise about 4
  // units, past the platform at 3
  m_walker->unstickFromEdge(false);
  m_walker->setSpeed({0, 18});
  bool passed = false;
  for (int i = 0; i < 120 && !on("platform", 0); ++i) {
    frame();
    SCOPED_TRACE("frame " + std::to_string(i));
    if (m_walker->getSpeed().y > 0.0f && pos().y + kR > 3.0f && pos().y - kR < 3.0f) {
      // rising through the edge: it is in the pass-through list, not stuck to nor blocking
      passed = true;
      EXPECT_FALSE(m_walker->isStuck());
      ASSERT_EQ(m_walker->getPassThroughEdges().size(), 1u);
      EXPECT_EQ(m_walker->getPassThroughEdges()[0].m_polyline, handleOf("platform"));
    }
  }
  EXPECT_TRUE(passed);
  ASSERT_TRUE(on("platform", 0));
  EXPECT_FLOAT_EQ(pos().y, 3.0f + kR);
  EXPECT_TRUE(m_walker->getPassThroughEdges().empty());
  // falling back onto it from above it holds
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(on("platform", 0));
  EXPECT_FLOAT_EQ(pos().y, 3.0f + kR);
}

TEST_F(CharacterCourseTest, aFrictionRegionMultipliesTheEdgeFriction) {
  // the floor outside the mud region: friction 2 x the normal force 40
  spawn({27, 1});
  land();
  ASSERT_TRUE(on("floor", 0));
  m_walker->setSpeed({4, 0});
  frame();
  EXPECT_FLOAT_EQ(m_walker->getFrictionDecel(), 80.0f);
  EXPECT_NEAR(m_walker->getSpeed().x, 4.0f - 80.0f * kDt, 1e-5f);
  // inside it the region's material friction 3 multiplies it
  spawn({35, 1});
  land();
  ASSERT_TRUE(on("floor", 0));
  m_walker->setSpeed({8, 0});
  frame();
  EXPECT_FLOAT_EQ(m_walker->getFrictionDecel(), 240.0f);
  EXPECT_NEAR(m_walker->getSpeed().x, 8.0f - 240.0f * kDt, 1e-5f);
}

TEST_F(CharacterCourseTest, aConveyorCarriesARestingActorTwoUnitsASecond) {
  spawn({52, 0.5f});
  land();
  ASSERT_TRUE(on("conveyor", 0));
  for (int i = 0; i < 120; ++i) {
    const Vector2 before = pos();
    frame();
    SCOPED_TRACE("frame " + std::to_string(i));
    ASSERT_TRUE(on("conveyor", 0));
    EXPECT_NEAR(pos().x - before.x, 2.0f * kDt, 1e-5f);
    EXPECT_FLOAT_EQ(pos().y, kR);
    // its own speed stays 0
    EXPECT_EQ(m_walker->getSpeed(), Vector2());
  }
}

TEST_F(CharacterCourseTest, slidesDownPastTheLedgeWithTheLedgeHelp) {
  // dropped just beyond the cliff's top corner: it clips the corner on the wall's half
  spawn({80.45f, 1.5f});
  int blockedFrame = -1;
  for (int i = 0; i < 240 && !m_walker->isStuck(); ++i) {
    frame();
    SCOPED_TRACE("frame " + std::to_string(i));
    if (blockedFrame < 0 && !m_log.m_names.empty()) {
      blockedFrame = i;
      EXPECT_EQ(m_log.m_names.front(), "blocked 1");
    }
    if (blockedFrame >= 0 && !m_walker->isStuck()) {
      // from the block on it slides down the wall's line, never caught on the corner
      EXPECT_NEAR(pos().x, 80.0f + kR, 1e-4f);
      EXPECT_EQ(m_walker->getSpeed().x, 0.0f);
    }
  }
  EXPECT_GE(blockedFrame, 0);
  // and lands on the floor at the bottom of the cliff
  ASSERT_TRUE(on("cliff", 2));
  EXPECT_FLOAT_EQ(pos().y, -10.0f + kR);
  EXPECT_NEAR(pos().x, 80.0f + kR, 1e-3f);
}
