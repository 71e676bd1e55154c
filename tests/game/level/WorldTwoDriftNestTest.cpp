// Level 2-3's drifting nest from the build's cooked data: the nest brings its two young
// when it comes into play, and they ride in it wherever it drifts; while the hero is on
// the gallery below it the camera keeps the nest in frame along with him, and lets it go
// once he runs on.

#include <gtest/gtest.h>

#include <algorithm>

#include "LevelRunFixture.h"
#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/CameraSubjectComponent.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/EventManager.h"
#include "engine/gameplay/ActorSpawnComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"

namespace {

using LevelTest::componentOf;

class WorldTwoDriftNestTest : public LevelTest::LevelRunFixture {
 protected:
  void SetUp() override {
    LevelSceneFixture::SetUp();
    if (window == nullptr) return;
    // the game's main view, whose camera the camera director places every frame
    ORV::CameraView* view = ORV::cameraRegistry().createView(ORV::CameraRegistry::kMainViewName, true, 0);
    ORV::cameraRegistry().createCamera(*view);
    ORV::cameraRegistry().setActive(*view, true);
    startLevel("scenes/w2_l3.isc", 2);
    if (HasFatalFailure()) return;
    m_adapter->setScreenSize(1024, 768);
    nest = find("driftnest");
    ASSERT_NE(nest, nullptr);
    spawner = componentOf<ORV::ActorSpawnComponent>(*nest);
    ASSERT_NE(spawner, nullptr);
    subject = componentOf<ORV::CameraSubjectComponent>(*nest);
    ASSERT_NE(subject, nullptr);
  }

  /// Whether the camera director frames the nest now.
  bool nestFramed() const {
    const ORV::CameraControllerManager* director = ORV::CameraControllerManager::instance();
    if (director == nullptr) return false;
    for (const ORV::CameraSubjectRecord& s : director->getActiveSubjects())
      if (s.actor == nest->getHandle()) return true;
    return false;
  }

  /// The middle of the screen's rectangle at the nest's depth.
  ORV::Vector2 screenMiddle() const {
    const ORV::Camera* camera = ORV::cameraRegistry().getCurrentCamera();
    const ORV::Vector3 at = nest->getPos();
    ORV::Vector2 corners[4] = {at.xy(), at.xy(), at.xy(), at.xy()};
    if (camera != nullptr) camera->getCornersAtDepth(corners, at.z);
    ORV::Vector2 sum;
    for (const ORV::Vector2& c : corners) sum = sum + c;
    return sum * 0.25f;
  }

  /// Runs right, with a held jump at each takeoff (x) passed, until he is at or past stop.
  void runTo(float stop, std::initializer_list<float> takeoffs) {
    int held = 0;
    float last = heroActor->getPos().x;
    for (int frame = 0; frame < 1200 && heroActor->getPos().x < stop; ++frame) {
      const float x = heroActor->getPos().x;
      bool press = false;
      for (float takeoff : takeoffs) press = press || (last < takeoff && x >= takeoff);
      if (press) held = 14;
      last = x;
      step(press, held-- > 0);
    }
  }

  ORV::Actor* nest = nullptr;
  ORV::ActorSpawnComponent* spawner = nullptr;
  ORV::CameraSubjectComponent* subject = nullptr;
};

}  // namespace

TEST_F(WorldTwoDriftNestTest, theNestBringsItsTwoYoungAndTheyRideInItAsItDrifts) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ASSERT_TRUE(spawner->hasSpawned());
  ASSERT_EQ(spawner->getRecords().size(), 2u);
  const auto young = [&](std::size_t i) { return ORV::resolveActorHandle(spawner->getRecords()[i].actor); };
  ASSERT_NE(young(0), nullptr);
  ASSERT_NE(young(1), nullptr);
  const ORV::Vector3 start = nest->getPos();
  float farthest = 0.0f;
  for (int frame = 0; frame < 240; ++frame) {
    heroActor->teleportTo({-2.0f, 0.6f, heroActor->getPos().z});
    runFrames(1);
    farthest = std::max(farthest, nest->getPos().x - start.x);
    for (std::size_t i = 0; i < 2; ++i) {
      const ORV::Vector3 rider = young(i)->getPos();
      EXPECT_EQ(young(i)->getAttachedList().getParent(), nest->getHandle());
      EXPECT_NEAR(rider.x - nest->getPos().x, i == 0 ? -0.55f : 0.55f, 1e-3f);
      EXPECT_NEAR(rider.y - nest->getPos().y, 0.3f, 1e-3f);
    }
  }
  EXPECT_GT(farthest, 2.0f) << "the nest did not drift";
}

TEST_F(WorldTwoDriftNestTest, theCameraFramesTheNestWhileTheHeroIsOnTheGalleryBelowIt) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  EXPECT_FALSE(nestFramed());
  // out of the first door onto the gallery, to stand under the nest
  heroActor->teleportTo({72.0f, 6.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 90; ++frame) runFrames(1);
  ASSERT_TRUE(nestFramed()) << "stepping onto the gallery did not make the nest a camera subject";
  const float framedHeight = screenMiddle().y;
  float box[4];
  subject->worldBox(box);
  EXPECT_TRUE(subject->isInVisibleRect(false)) << "the nest is framed but off screen";
  // the same spot with the nest let go: the camera sits lower, on the hero alone
  ORV::EventRegisterCameraSubject letGo;
  letGo.m_activatorAction = ORV::EventRegisterCameraSubject::kRemove;
  letGo.setActivator(nest->getHandle());
  letGo.setSender(ORV::ObjectHandle(0u));
  ORV::EventManager::instance()->broadcast(&letGo);
  for (int frame = 0; frame < 120; ++frame) runFrames(1);
  ASSERT_FALSE(nestFramed());
  EXPECT_GT(framedHeight, screenMiddle().y + 0.5f) << "framing the nest did not raise the camera";
  // back into the zone from behind and on past its end: framed, then let go
  heroActor->teleportTo({60.0f, 6.6f, heroActor->getPos().z});
  for (int frame = 0; frame < 30; ++frame) runFrames(1);
  runTo(80.0f, {});
  EXPECT_TRUE(nestFramed());
  runTo(97.0f, {84.0f});
  EXPECT_GT(heroActor->getPos().x, 90.0f);
  EXPECT_FALSE(nestFramed()) << "the camera still frames the nest after he ran on";
}
