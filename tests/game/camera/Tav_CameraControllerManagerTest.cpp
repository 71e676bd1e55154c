// The game's camera director: the camera limiter asked of the main controller
// after every update, its defaults, and the two rectangle helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/ICameraController.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/camera/Tav_CameraControllerManager.h"
#include "game/events/Tav_EventQueryCameraLimiter.h"
#include "support/BareEngineOptions.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Plays the main controller for the director. It writes only two fields of the limiter record, so
// every other field a test reads afterwards is what the director put there.
class LimiterController final : public ORV::ICameraController {
 public:
  ORV::Vector3 getCameraPosition() override { return m_pos; }
  float getCameraDepth() override { return 10.0f; }
  std::uint32_t getControllerActorRef() override { return ORV::ObjectHandle::kNone; }
  bool isAlwaysActive() override { return true; }
  void processQuery(ORV::Event* query) override {
    // Returning before any write leaves the query as the director made it, which is how the tests
    // see the defaults again.
    if (!m_answers) return;
    // The cast is unchecked, so it holds only while the director passes nothing but the limiter
    // query here.
    auto& limiter = static_cast<ORV::Tav_EventQueryCameraLimiter*>(query)->m_data;
    limiter.marginsEnabled = 1;
    limiter.factor = 3.0f;
  }

  bool m_answers = true;
  // With z at 10, the plane at depth 0 lies 10 units in front of the camera; moving x shifts the
  // visible rectangle sideways.
  ORV::Vector3 m_pos{0.0f, 0.0f, 10.0f};
};

class Tav_CameraControllerManagerTest : public ::testing::Test {
 protected:
  // Only names the controller. The limiter data and the rectangles follow it after the next
  // director update, so each test calls update before it reads them.
  void makeMain() {
    director.registerController(&controller);
    director.setMainController(&controller, 1.0f, 1.0f);
  }
  void expectDefaults(const ORV::CameraLimiterData& data) {
    EXPECT_EQ(data.marginsEnabled, 0u);
    EXPECT_EQ(data.factor, 2.0f);
    EXPECT_EQ(data.pushInterrupts, 1u);
    EXPECT_EQ(data.playerOption, 1u);
    EXPECT_EQ(data.limitLeft, 0u);
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Tav_CameraControllerManager director;
  LimiterController controller;
};

}  // namespace

TEST_F(Tav_CameraControllerManagerTest, theMainControllerAnswersTheLimiterQueryEachUpdate) {
  EXPECT_EQ(ORV::Tav_CameraControllerManager::instance(), &director);
  // No controller is registered yet, so there is nobody to ask and the record holds its defaults.
  director.update(kStep);
  expectDefaults(director.getLimiterData());
  makeMain();
  director.update(kStep);
  EXPECT_EQ(director.getLimiterData().marginsEnabled, 1u);
  EXPECT_EQ(director.getLimiterData().factor, 3.0f);
  // The update before this one left a factor of 3. Getting 2 back shows that each update starts
  // from a fresh record and does not keep the last answer.
  controller.m_answers = false;
  director.update(kStep);
  expectDefaults(director.getLimiterData());
}

TEST_F(Tav_CameraControllerManagerTest, theExtendedRectangleGrowsByMarginsAndStopsAtALimitingSide) {
  makeMain();
  // Half the visible width at distance 10 for a 45 degree angle: 10 * tan(22.5 degrees), about
  // 4.142.
  const float halfWidth = 10.0f * std::tan(0.7853982f / 2.0f);  // aspect 1 without a view
  float out[4];
  ORV::CameraLimiterData data;
  director.update(kStep);
  float visible[4];
  ASSERT_TRUE(director.getVisibleRect(visible, 0.0f));
  ASSERT_TRUE(director.getExtendedVisibleRect(data, out, 0.0f));
  // Rectangles are held as min x, min y, max x, max y. A side with no set margin grows by 100, so
  // the two minimums go down and the two maximums go up.
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(out[i], visible[i] - 100.0f);
  for (int i = 2; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], visible[i] + 100.0f);
  EXPECT_FALSE(director.getExtendedVisibleRect(data, out, 10.0f)) << "a plane at the camera";

  // left limited at 0 with a set margin of 5
  data.limitLeft = 1;
  data.leftMarginSet = 1;
  data.leftMargin = 5.0f;
  data.limiterRect[0] = 0.0f;
  struct Case {
    float visibleMinX;
    float extendedMinX;
  };
  // The visible side is first held at the limit, then the margin is taken off. A visible 20 is
  // inside the limit of 0 and gives 20 - 5 = 15; a visible -10 is held at 0 and gives 0 - 5 = -5,
  // not -15.
  for (const Case c : {Case{20.0f, 15.0f}, Case{-10.0f, -5.0f}}) {
    SCOPED_TRACE(c.visibleMinX);
    controller.m_pos.x = c.visibleMinX + halfWidth;
    director.update(kStep);
    ASSERT_TRUE(director.getExtendedVisibleRect(data, out, 0.0f));
    EXPECT_NEAR(out[0], c.extendedMinX, 1e-4f);
  }

  // the limited rectangle grows by the extensions and clamps only the bottom
  ASSERT_TRUE(director.getVisibleRect(visible, 0.0f));
  data.bottomExtension = 2.0f;
  data.leftExtension = 1.0f;
  data.limitBottom = 1;
  // The limit lies 3 above the visible bottom. The extension alone would give visible - 2, so the
  // result stops at the limit itself. The left side is still flagged with its limit at 0, yet it
  // goes 1 past the visible -10 without being held.
  data.limiterRect[1] = visible[1] + 3.0f;
  ASSERT_TRUE(director.getLimitedVisibleRect(data, out, 0.0f));
  EXPECT_FLOAT_EQ(out[0], visible[0] - 1.0f);
  EXPECT_FLOAT_EQ(out[1], visible[1] + 3.0f);
}

TEST_F(Tav_CameraControllerManagerTest, theLimiterTakesTheZoneRectangleAndItsSideFlags) {
  ORV::Scene scene;
  auto* actor = new ORV::Actor();
  scene.addPickable(actor);
  scene.flushPending(false);
  actor->setScale({16.0f, 9.0f});
  auto* zone = new ORV::CameraModifierComponent();
  actor->addComponent(zone);
  zone->zoneParams().limitTop = 0;
  zone->zoneParams().right.distance = 2.0f;
  zone->onOwnerLoaded(ORV::LoadMode::First);
  ORV::CameraLimiterData data;
  // A 16 by 9 zone at the origin spans -8 to 8 and -4.5 to 4.5, and the right distance of 2 moves
  // that side out to 10. The top is copied too although its flag is off: flags and bounds are
  // separate.
  ORV::Tav_CameraControllerManager::fillLimiterFromModifier(data, *zone);
  EXPECT_EQ(data.limiterRect[0], -8.0f);
  EXPECT_EQ(data.limiterRect[2], 10.0f);
  EXPECT_EQ(data.limiterRect[3], 4.5f);
  EXPECT_EQ(data.limitLeft, 1u);
  EXPECT_EQ(data.limitRight, 1u);
  EXPECT_EQ(data.limitTop, 0u);
  EXPECT_EQ(data.limitBottom, 1u);
}
