// The platform demo scene, cooked from data/scenes/platforms.isc.json: a
// walker (stick-to-polyline physics) drops onto a settled procedural bridge,
// lands on its polyline, stays, and the bridge sinks under it and settles; a
// rider sent onto the polyline sags it further and it comes back when the rider
// leaves, over engine frames; then the scene (rope, bridge with walker and
// crate, ledge and hinged plank) is drawn on the offscreen context and matches
// its picture. A second walker walks from a ledge onto a
// hinged plank, whose weight turns it down, and off its far end, after which
// the plank springs back; a passenger rides the deck of an animated trapdoor
// and is told to let go when the deck leaves the pose; and a rope grabbed with a
// sideways speed swings and calms down when let go (no walker can grab: the
// grab is sent as a hanging character would send it). The hinged plank is also
// drawn up close, where its board's texture shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/physics/platforms/HingePlatformComponent.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/physics/platforms/ProceduralSoftPlatformComponent.h"
#include "engine/physics/platforms/SoftPlatform.h"
#include "engine/physics/platforms/SwingSoftPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/GFXAdapter_Vesk.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoadRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/files/IPFileMgr.h"
#include "platform/image/Png.h"
#include "platform/system/Paths.h"
#include "support/CookedSceneFixture.h"
#include "support/DataErrorCheck.h"
#include "support/TempDir.h"

namespace GL = Platform::GL;

namespace {

/// The speed a walker is given each frame while it walks (as a player's stick would).
constexpr float kWalkSpeed = 3.0f;

struct DetachCounter : ORV::IEventListener {
  int count = 0;
  void onEvent(ORV::Event* event) override {
    count += dynamic_cast<ORV::EventDetach*>(event) != nullptr ? 1 : 0;
  }
};

class PlatformSceneTest : public TestSupport::CookedSceneFixture {
 protected:
  /// A member, so that it outlives the scene (torn down after the test body) whatever the
  /// test's outcome.
  DetachCounter m_detaches;
};

TEST_F(PlatformSceneTest, walkerLandsOnTheBridgeWhichSagsSettlesAndMatchesItsPicture) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Scene* scene = loadScene("scenes/platforms.isc");
  ASSERT_NE(scene, nullptr);
  auto* bridge = static_cast<ORV::Actor*>(scene->findPickableByName("bridge"));
  auto* rider = static_cast<ORV::Actor*>(scene->findPickableByName("rider"));
  ASSERT_NE(bridge, nullptr);
  ASSERT_NE(rider, nullptr);
  for (int i = 0; i < 120 && !bridge->isResourcesReady(); ++i) runFrames(1);
  EXPECT_FALSE(bridge->isDataError());
  auto* component = static_cast<ORV::ProceduralSoftPlatformComponent*>(
      bridge->findComponent(ORV::ProceduralSoftPlatformComponent::kClassId));
  ASSERT_NE(component, nullptr);
  ORV::SoftPlatform* body = component->getSoftPlatform();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->getParticles().size(), 24u);  // 10 x 1.2 / 0.5
  ASSERT_NE(body->getPolyline(), nullptr);

  const auto lowest = [&] {
    float y = 1e9f;
    for (const ORV::SoftPlatformParticle& p : body->getParticles()) y = std::min(y, p.m_body->getPos().y);
    return y;
  };
  auto* walker = static_cast<ORV::Actor*>(scene->findPickableByName("walker"));
  ASSERT_NE(walker, nullptr);
  auto* walkerPhysics = static_cast<ORV::StickToPolylinePhysComponent*>(
      walker->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
  ASSERT_NE(walkerPhysics, nullptr);

  // The bridge is settled when built; the walker is still falling towards it.
  ASSERT_TRUE(body->isActive());
  ASSERT_FALSE(walkerPhysics->isStuck());
  const float unloaded = lowest();
  EXPECT_LT(unloaded, -1.0f);  // a 12 unit chain over a 10 unit gap sags
  int landedAfter = -1;
  for (int i = 0; i < 180 && landedAfter < 0; ++i) {
    runFrames(1);
    if (walkerPhysics->isStuck()) landedAfter = i;
  }
  ASSERT_GE(landedAfter, 0) << "the walker fell through the bridge";
  EXPECT_EQ(walkerPhysics->getCurrentPolyline(), body->getPolyline());
  runFrames(600);
  const float rest = lowest();
  EXPECT_LT(rest, unloaded - 0.1f);  // the walker's weight pulls the middle down
  runFrames(60);
  EXPECT_NEAR(lowest(), rest, 0.02f);  // and the loaded bridge has settled
  ASSERT_TRUE(walkerPhysics->isStuck());
  EXPECT_EQ(walkerPhysics->getCurrentPolyline(), body->getPolyline());
  EXPECT_NEAR(walker->getPos().x, 0.2f, 0.5f);  // standing still where it landed,
  EXPECT_GT(walker->getPos().y, rest);          // on top of the bridge
  EXPECT_LT(walker->getPos().y, rest + 1.0f);

  ORV::EventStickOnPolyline stick;
  stick.m_polyline = body->getPolyline()->getHandle().value();
  stick.m_actor = rider->getHandle();
  stick.m_edge = 9;  // left of the walker
  stick.m_weight = 2.0f;
  stick.m_stuck = 1;
  const ORV::Vector2 onEdge = body->getParticles()[9].m_body->getPos();
  rider->setPos(ORV::Vector3(onEdge.x, onEdge.y + 0.5f, rider->getPos().z));
  bridge->onEvent(&stick);
  runFrames(300);
  const float loaded = lowest();
  EXPECT_LT(loaded, rest - 0.05f);
  stick.m_stuck = 0;
  bridge->onEvent(&stick);
  runFrames(600);
  EXPECT_NEAR(lowest(), rest, 0.05f);

  const Platform::RgbaImage frame = drawFrame(2.0f, -0.5f, 21.5f);
  int drawn = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    if (std::abs(int(frame.pixels[i + 2]) - 255) > 40) ++drawn;
  }
  EXPECT_GT(drawn, 100);  // the scene is drawn at all
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame,
      std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/physics/platforms/reference/platforms_scene.png"));
}

TEST_F(PlatformSceneTest, hingePlatformTiltsUnderAWalkerAndSpringsBackWhenItWalksOff) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Scene* scene = loadScene("scenes/platforms.isc");
  ASSERT_NE(scene, nullptr);
  auto* hinge = static_cast<ORV::Actor*>(scene->findPickableByName("hinge"));
  auto* hiker = static_cast<ORV::Actor*>(scene->findPickableByName("hiker"));
  ASSERT_NE(hinge, nullptr);
  ASSERT_NE(hiker, nullptr);
  for (int i = 0; i < 120 && !hinge->isResourcesReady(); ++i) runFrames(1);
  EXPECT_FALSE(hinge->isDataError());
  auto* component =
      static_cast<ORV::HingePlatformComponent*>(hinge->findComponent(ORV::HingePlatformComponent::kClassId));
  ASSERT_NE(component, nullptr);
  auto* hikerPhysics = static_cast<ORV::StickToPolylinePhysComponent*>(
      hiker->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
  ASSERT_NE(hikerPhysics, nullptr);
  runFrames(10);
  const auto& hinges = component->getHinges();
  ASSERT_EQ(hinges.size(), 2u);
  ASSERT_EQ(hinges[1].m_parentHinge, 0u);  // the plank hinge hangs from the pivot hinge
  const ORV::PolyLine* deck = component->findPolylineById(ORV::NameId::fromCString("deck"));
  ASSERT_NE(deck, nullptr);  // the plank's walkable top, linked to the plank hinge

  // The hiker lands on the ledge left of the pivot and waits there.
  runFrames(120);
  ASSERT_TRUE(hikerPhysics->isStuck());
  EXPECT_NE(hikerPhysics->getCurrentPolyline(), deck);
  // The plank sticks out to the right of its pivot: its own weight of 1 pulls it down.
  const float own = hinges[0].m_target;
  const float ownAngle = hinges[0].m_angle;
  EXPECT_NEAR(own, -0.05f, 1e-4f);

  // It walks right, onto the plank: its weight of 3 tilts the plank further down.
  ORV::EventSetSpeed walk;
  walk.m_speed = {kWalkSpeed, 0.0f};
  int onDeck = -1;
  for (int i = 0; i < 240 && onDeck < 0; ++i) {
    hiker->onEvent(&walk);
    runFrames(1);
    if (hikerPhysics->getCurrentPolyline() == deck) onDeck = i;
  }
  ASSERT_GE(onDeck, 0) << "the hiker never reached the plank";
  runFrames(1);
  EXPECT_NEAR(hinges[0].m_target - own, -0.15f, 1e-4f);  // 0.05 per unit of weight
  float lowest = hinges[0].m_angle;
  // On along the plank and off its far end.
  int left = -1;
  for (int i = 0; i < 600 && left < 0; ++i) {
    hiker->onEvent(&walk);
    runFrames(1);
    lowest = std::min(lowest, hinges[0].m_angle);
    if (hikerPhysics->getCurrentPolyline() != deck) left = i;
  }
  ASSERT_GE(left, 0) << "the hiker never left the plank";
  EXPECT_LT(lowest, ownAngle - 0.05f);  // the plank turned toward the loaded target
  EXPECT_GT(hiker->getPos().x, 9.5f);   // off the far end

  runFrames(600);  // the spring brings the plank back to its own weight's angle
  EXPECT_NEAR(hinges[0].m_target, own, 1e-4f);
  EXPECT_NEAR(hinges[0].m_angle, ownAngle, 0.02f);
}

// The hinged plank up close: its bank's texture is twice as wide as it is high, so the
// board shows its grain and nails only when the bank's v is read in widths of the picture.
TEST_F(PlatformSceneTest, hingedPlankShowsItsWholeBoardUpClose) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Scene* scene = loadScene("scenes/platforms.isc");
  ASSERT_NE(scene, nullptr);
  auto* hinge = static_cast<ORV::Actor*>(scene->findPickableByName("hinge"));
  ASSERT_NE(hinge, nullptr);
  for (int i = 0; i < 120 && !hinge->isResourcesReady(); ++i) runFrames(1);
  EXPECT_FALSE(hinge->isDataError());
  runFrames(10);
  const Platform::RgbaImage frame = drawFrame(8.65f, -0.4f, 4.8f);
  EXPECT_TRUE(TestSupport::matchesReferencePicture(
      frame, std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/physics/platforms/reference/hinged_plank.png"));
}

TEST_F(PlatformSceneTest, trapdoorDeckCarriesAPassengerAndDetachesItWhenItLeavesThePose) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Scene* scene = loadScene("scenes/platforms.isc");
  ASSERT_NE(scene, nullptr);
  auto* trapdoor = static_cast<ORV::Actor*>(scene->findPickableByName("trapdoor"));
  auto* passenger = static_cast<ORV::Actor*>(scene->findPickableByName("passenger"));
  ASSERT_NE(trapdoor, nullptr);
  ASSERT_NE(passenger, nullptr);
  DetachCounter& detaches = m_detaches;
  passenger->registerEventListener(ORV::EventDetach::kClassId, &detaches);
  for (int i = 0; i < 120 && !trapdoor->isResourcesReady(); ++i) runFrames(1);
  EXPECT_FALSE(trapdoor->isDataError());
  auto* component =
      static_cast<ORV::PolylineComponent*>(trapdoor->findComponent(ORV::PolylineComponent::kClassId));
  ASSERT_NE(component, nullptr);
  auto* physics = static_cast<ORV::StickToPolylinePhysComponent*>(
      passenger->findComponent(ORV::StickToPolylinePhysComponent::kClassId));
  ASSERT_NE(physics, nullptr);
  const ORV::NameId deckId = ORV::NameId::fromCString("deck");

  int landed = -1;
  for (int i = 0; i < 120 && landed < 0; ++i) {
    runFrames(1);
    if (physics->isStuck()) landed = i;
  }
  ASSERT_GE(landed, 0) << "the passenger fell past the trapdoor";
  ASSERT_NE(component->findPolylineById(deckId), nullptr);
  EXPECT_EQ(physics->getCurrentPolyline(), component->findPolylineById(deckId));
  EXPECT_EQ(component->countActorsOn(deckId), 1u);
  EXPECT_FLOAT_EQ(component->getTotalWeight(), 3.0f);

  // The deck stays in the pose for a while, carrying the passenger, then leaves it.
  int gone = -1;
  for (int i = 0; i < 240 && gone < 0; ++i) {
    EXPECT_EQ(detaches.count, 0);
    runFrames(1);
    if (component->findPolylineById(deckId) == nullptr) gone = i;
  }
  ASSERT_GE(gone, 0) << "the deck never left the pose";
  EXPECT_GT(gone, 60);
  EXPECT_EQ(detaches.count, 1);  // told to let go in the same frame
  EXPECT_EQ(component->countActorsOn(deckId), 0u);
  const float dropFrom = passenger->getPos().y;
  runFrames(30);
  EXPECT_FALSE(physics->isStuck());
  EXPECT_LT(passenger->getPos().y, dropFrom - 1.0f);  // and it falls through the open trapdoor

  // The board swings back up and its deck comes back.
  int back = -1;
  for (int i = 0; i < 120 && back < 0; ++i) {
    runFrames(1);
    if (component->findPolylineById(deckId) != nullptr) back = i;
  }
  EXPECT_GE(back, 0);
  EXPECT_EQ(detaches.count, 1);
}

TEST_F(PlatformSceneTest, ropeGrabbedSidewaysSwingsAndIsIdleWhenLetGo) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::Scene* scene = loadScene("scenes/platforms.isc");
  ASSERT_NE(scene, nullptr);
  auto* ropeActor = static_cast<ORV::Actor*>(scene->findPickableByName("rope"));
  auto* rider = static_cast<ORV::Actor*>(scene->findPickableByName("rider"));
  ASSERT_NE(ropeActor, nullptr);
  ASSERT_NE(rider, nullptr);
  for (int i = 0; i < 120 && !ropeActor->isResourcesReady(); ++i) runFrames(1);
  EXPECT_FALSE(ropeActor->isDataError());
  auto* component = static_cast<ORV::ProceduralSoftPlatformComponent*>(
      ropeActor->findComponent(ORV::ProceduralSoftPlatformComponent::kClassId));
  ASSERT_NE(component, nullptr);
  auto* rope = dynamic_cast<ORV::SwingSoftPlatform*>(component->getSoftPlatform());
  ASSERT_NE(rope, nullptr);
  ASSERT_NE(rope->getPolyline(), nullptr);
  const auto& particles = rope->getParticles();
  ASSERT_EQ(particles.size(), 6u);  // 3 / 0.5
  ASSERT_EQ(rope->getFreeEnd(), 5u);

  runFrames(600);  // the loose end falls and the rope hangs under its anchor
  const ORV::Vector2 anchor = particles[0].m_body->getPos();
  const ORV::Vector2 hanging = particles[5].m_body->getPos();
  EXPECT_LT(hanging.y, anchor.y - 2.0f);
  EXPECT_NEAR(hanging.x, anchor.x, 0.3f);

  ORV::EventHanging grab;
  grab.m_actor = rider->getHandle();
  grab.m_polyline = rope->getPolyline()->getHandle().value();
  grab.m_edge = 3;
  grab.m_ratio = 0.5f;
  grab.m_weight = 1.0f;
  grab.m_speed = {6.0f, 0.0f};
  grab.m_side = 1;  // size code 1 swings; 2 would only hang
  grab.m_hanging = 1;
  ropeActor->onEvent(&grab);
  EXPECT_TRUE(rope->isSwinging());
  float widest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    runFrames(1);
    widest = std::max(widest, std::fabs(particles[5].m_body->getPos().x - anchor.x));
  }
  EXPECT_GT(widest, 0.3f);  // the free end swung out

  grab.m_hanging = 0;
  ropeActor->onEvent(&grab);
  EXPECT_FALSE(rope->isSwinging());
  runFrames(900);
  EXPECT_NEAR(particles[5].m_body->getPos().x, anchor.x, 0.3f);  // and it hangs straight again
}

}  // namespace
