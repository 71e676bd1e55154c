// The stim component's sweep (from itself on its first update, kept current off
// screen so that it never sweeps in from where it left the view) and the
// screen-side follower, which waits until the screen's left edge comes within
// its margin.

#include <gtest/gtest.h>

#include "HazardFixture.h"
#include "engine/gameplay/StimsManager.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"
#include "engine/scene/WorldManager.h"
#include "game/level/Tav_ScreenSideTrajectoryFollowerComponent.h"
#include "game/level/Tav_StimComponent.h"

namespace {

using ORV::Vector2;

class StimComponentTest : public HazardTest::HazardFixture {
 protected:
  StimComponentTest() {
    m_stim.m_shape = new ORV::PhysShapeCircle(0.5f);
    m_stim.m_faction = 1;
    m_stim.m_hitKind = 4;
    declare("stim.act", {&m_stim});
    m_savedRect = ORV::WorldManager::mainCameraRectangle();
    if (ORV::WorldManager* worlds = ORV::WorldManager::instance())
      worlds->setMainCameraRectangle({{-10.0f, -10.0f}, {10.0f, 10.0f}});
  }
  ~StimComponentTest() override {
    if (ORV::WorldManager* worlds = ORV::WorldManager::instance())
      worlds->setMainCameraRectangle(m_savedRect);
  }
  std::size_t pending() { return engine.stims().getPendingCount(); }

  ORV::Tav_StimComponent_Template m_stim;
  ORV::BoundingBox2 m_savedRect;
};

}  // namespace

TEST_F(StimComponentTest, itSweepsFromItselfFirstAndKeepsItsPlaceCurrentOffScreen) {
  ASSERT_NE(ORV::WorldManager::instance(), nullptr);
  ORV::Actor* actor = spawn("stim.act", {2.0f, 1.0f, 0.0f}, "stim");
  auto& stim = component<ORV::Tav_StimComponent>(*actor);
  const std::size_t before = pending();
  frame();
  EXPECT_EQ(pending(), before + 1) << "a punch every update while seen";
  EXPECT_EQ(stim.getPreviousPosition(), Vector2(2.0f, 1.0f));
  actor->setPos({3.0f, 1.0f, 0.0f});
  frame();
  EXPECT_EQ(pending(), before + 2);
  // leaving the view, the sweep still crosses it
  actor->setPos({40.0f, 1.0f, 0.0f});
  frame();
  EXPECT_EQ(pending(), before + 3);
  // out of view: no punch, but the place is kept current
  actor->setPos({30.0f, 1.0f, 0.0f});
  frame();
  EXPECT_EQ(pending(), before + 3);
  EXPECT_EQ(stim.getPreviousPosition(), Vector2(30.0f, 1.0f));
  // the swept box is twice the sweep's size about its centre
  EXPECT_FLOAT_EQ(stim.getSweptBox().max.x - stim.getSweptBox().min.x, 2.0f * (10.0f + 1.0f));
  m_stim.m_onlyWhenVisible = 0;
  frame();
  EXPECT_EQ(pending(), before + 4) << "a stim that punches off screen too";
}

namespace {

class ScreenSideFollowerTest : public HazardTest::HazardFixture {
 protected:
  ScreenSideFollowerTest() {
    m_follower.m_speed = 3.0f;
    m_follower.m_screenMargin = 1.0f;
    declare("follower.act", {&m_follower});
    ORV::CameraView* view = ORV::cameraRegistry().createView("test view", true, 0);
    ORV::cameraRegistry().createCamera(*view);
    m_camera = ORV::cameraRegistry().getCurrentCamera();
    m_camera->setPosition(0.0f, 0.0f, 20.0f);
    m_camera->updateFrustum(1024.0f, 768.0f);
  }
  ~ScreenSideFollowerTest() override { ORV::cameraRegistry().clear(); }

  /// The screen's left edge at depth 0 and mid height.
  float leftEdge() const {
    Vector2 corners[4];
    m_camera->getCornersAtDepth(corners, 0.0f);
    return corners[0].x;
  }

  ORV::Tav_ScreenSideTrajectoryFollowerComponent_Template m_follower;
  ORV::Camera* m_camera = nullptr;
};

}  // namespace

TEST_F(ScreenSideFollowerTest, itWaitsUntilTheScreensLeftEdgeComesWithinItsMargin) {
  ASSERT_NE(m_camera, nullptr);
  const float edge = leftEdge();
  ASSERT_LT(edge, -1.0f);
  ORV::Actor* actor = spawn("follower.act", {edge + 5.0f, 0.0f, 0.0f}, "follower");
  auto& follower = component<ORV::Tav_ScreenSideTrajectoryFollowerComponent>(*actor);
  follower.update(ComponentTest::kStep);
  EXPECT_EQ(follower.getTargetSpeed(), 0.0f) << "far inside the screen, it stops";
  // the screen scrolls right until the edge is within the margin
  m_camera->setPosition(4.5f, 0.0f, 20.0f);
  m_camera->updateFrustum(1024.0f, 768.0f);
  follower.update(ComponentTest::kStep);
  EXPECT_EQ(follower.getTargetSpeed(), 3.0f);
  actor->setPos({edge - 10.0f, 0.0f, 0.0f});
  follower.update(ComponentTest::kStep);
  EXPECT_EQ(follower.getTargetSpeed(), 3.0f) << "behind the edge it travels on";
}
