// The boss camera on an actor of its own: node events make it the main camera
// and release it, and move its depth and offset along logistic curves to the
// event's end points; a checkpoint reload ends the moves and puts back the
// view the checkpoint kept; the director's limiter query reaches a limiter on
// its actor.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/camera/Tav_BossCameraComponent.h"
#include "game/camera/Tav_CameraLimiterComponent.h"
#include "game/events/Tav_EventNodeReached.h"
#include "game/events/Tav_EventQueryCameraLimiter.h"
#include "support/BareEngineOptions.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

class Tav_BossCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORV::registerGameClasses(engine.factoryMaps());
    actor = new ORV::Actor();
    scene.addPickable(actor);
    scene.flushPending(false);
    actor->setPos(ORV::Vector3(4.0f, 2.0f, 0.5f));
    camera = new ORV::Tav_BossCameraComponent();
    camera->setTemplate(&data);
    actor->addComponent(camera);
    camera->onOwnerLoaded(ORV::LoadMode::First);
    camera->onPostResourcesReady();
  }

  void send(ORV::Tav_EventNodeReached& node) { actor->onEvent(&node); }

  void run(float seconds) {
    for (int i = 0; i < int(std::lround(seconds * 60.0f)); ++i) camera->update(kStep);
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::CameraControllerManager director;
  ORV::Scene scene;
  ORV::Actor* actor = nullptr;
  ORV::Tav_BossCameraComponent_Template data;
  ORV::Tav_BossCameraComponent* camera = nullptr;
};

}  // namespace

TEST_F(Tav_BossCameraTest, nodeEventsMakeItTheMainCameraAndReleaseIt) {
  EXPECT_EQ(director.getMainController(), nullptr);
  ORV::Tav_EventNodeReached node;
  node.m_cameraOn = 1;
  send(node);
  EXPECT_EQ(director.getMainController(), camera);
  EXPECT_TRUE(director.isTopMainController(camera));
  // no depth and no offset target: only the role changes
  EXPECT_EQ(camera->getDepth(), 10.0f);
  EXPECT_FALSE(camera->isDepthMoving());
  EXPECT_FALSE(camera->isOffsetMoving());
  const ORV::Vector3 at = camera->getCameraPosition();
  EXPECT_EQ(at.x, 4.0f) << "the actor's position without a bone";
  EXPECT_EQ(at.y, 2.0f);
  EXPECT_EQ(at.z, actor->getPos().z + 10.0f);
  ORV::Tav_EventNodeReached release;
  release.m_cameraOff = 1;
  send(release);
  EXPECT_FALSE(director.isTopMainController(camera));
  EXPECT_TRUE(director.getMainStack().empty());
}

TEST_F(Tav_BossCameraTest, theDepthMovesAlongAnSCurveToItsTarget) {
  ORV::Tav_EventNodeReached node;
  node.m_depth = 15.0f;
  node.m_depthDurationSec = 0.0f;
  send(node);
  EXPECT_EQ(camera->getDepth(), 15.0f) << "a duration of 0 sets it at once";

  node.m_depth = 25.0f;
  node.m_depthDurationSec = 2.0f;
  send(node);
  run(0.5f);
  // soft at the start: well behind the straight line (17.5)
  EXPECT_LT(camera->getDepth(), 15.6f);
  EXPECT_GT(camera->getDepth(), 15.0f);
  run(0.5f);
  EXPECT_NEAR(camera->getDepth(), 20.0f, 0.01f) << "half way at half time";
  // the last step may pass the end a little: the curve holds its end point
  run(1.0f);
  camera->update(kStep);
  EXPECT_NEAR(camera->getDepth(), 25.0f, 1e-3f);
  EXPECT_FALSE(camera->isDepthMoving());
  EXPECT_NEAR(camera->getCameraDepth(), 25.0f, 1e-3f);
}

TEST_F(Tav_BossCameraTest, theOffsetMovesAlongItsDirectionAndEndsAtItsTarget) {
  ORV::Tav_EventNodeReached node;
  node.m_offset = ORV::Vector2(0.0f, 3.0f);
  node.m_offsetDurationSec = 1.0f;
  send(node);
  float lastY = 0.0f;
  for (int i = 0; i < 61; ++i) {
    camera->update(kStep);
    EXPECT_EQ(camera->getOffset().x, 0.0f);
    // the curve's last steps come a hair past the end before it stands on it
    EXPECT_GE(camera->getOffset().y, lastY - 1e-4f);
    lastY = camera->getOffset().y;
  }
  EXPECT_NEAR(camera->getOffset().y, 3.0f, 1e-3f);
  EXPECT_NEAR(camera->getCameraPosition().y, 5.0f, 1e-3f);

  // a target where the offset already is: arrived, no direction to move along
  send(node);
  EXPECT_FALSE(camera->isOffsetMoving());
  run(0.5f);
  EXPECT_FALSE(std::isnan(camera->getOffset().x));
  EXPECT_NEAR(camera->getOffset().y, 3.0f, 1e-3f);
}

TEST_F(Tav_BossCameraTest, aCheckpointReloadEndsTheMovesAndRestoresTheView) {
  ORV::Tav_EventNodeReached node;
  node.m_depth = 30.0f;
  node.m_offset = ORV::Vector2(2.0f, 0.0f);
  node.m_depthDurationSec = 2.0f;
  node.m_offsetDurationSec = 2.0f;
  send(node);
  run(1.0f);
  ASSERT_TRUE(camera->isDepthMoving());
  camera->onCheckpointLoaded();
  EXPECT_FALSE(camera->isDepthMoving());
  EXPECT_FALSE(camera->isOffsetMoving());
  run(0.5f);
  EXPECT_EQ(camera->getDepth(), 10.0f);
  EXPECT_EQ(camera->getOffset().x, 0.0f);
}

// A boss fight brought back to a checkpoint is seen as it was there: the depth and offset the
// camera was moving to, and the main camera's role, whatever the fight did to them after it.
TEST_F(Tav_BossCameraTest, aCheckpointKeepsTheViewAndItsRoleAndItsReloadPutsThemBack) {
  ORV::Tav_EventNodeReached node;
  node.m_cameraOn = 1;
  node.m_depth = 18.0f;
  node.m_offset = ORV::Vector2(7.0f, 2.5f);
  node.m_depthDurationSec = 2.0f;
  node.m_offsetDurationSec = 2.0f;
  send(node);
  run(0.5f);
  ASSERT_TRUE(camera->isDepthMoving());
  ORV::CSerializerObjectBinary saved(new ORV::MemoryArchive(), true);
  camera->serializeFields(saved, ORV::SerializeFlags::kCheckpointSave);

  ORV::Tav_EventNodeReached later;
  later.m_cameraOff = 1;
  later.m_depth = 30.0f;
  later.m_offset = ORV::Vector2(-3.0f, 1.0f);
  send(later);
  run(1.0f);
  ASSERT_FALSE(director.isTopMainController(camera));

  saved.rewindForReading();
  camera->serializeFields(saved, ORV::SerializeFlags::kCheckpointLoad);
  camera->onCheckpointLoaded();
  EXPECT_FALSE(camera->isDepthMoving());
  EXPECT_FALSE(camera->isOffsetMoving());
  EXPECT_NEAR(camera->getDepth(), 18.0f, 1e-4f) << "where the move under way was going";
  EXPECT_NEAR(camera->getOffset().x, 7.0f, 1e-4f);
  EXPECT_NEAR(camera->getOffset().y, 2.5f, 1e-4f);
  EXPECT_TRUE(director.isTopMainController(camera)) << "the main camera again";

  // kept while it was not the main camera: a reload gives the view back
  send(later);
  ORV::CSerializerObjectBinary before(new ORV::MemoryArchive(), true);
  camera->serializeFields(before, ORV::SerializeFlags::kCheckpointSave);
  send(node);
  ASSERT_TRUE(director.isTopMainController(camera));
  before.rewindForReading();
  camera->serializeFields(before, ORV::SerializeFlags::kCheckpointLoad);
  camera->onCheckpointLoaded();
  EXPECT_TRUE(director.getMainStack().empty());
  EXPECT_NEAR(camera->getDepth(), 30.0f, 1e-4f);

  // a later reload with nothing read back is the plain one again
  camera->onCheckpointLoaded();
  EXPECT_EQ(camera->getDepth(), 10.0f);
}

TEST_F(Tav_BossCameraTest, theLimiterQueryReachesALimiterOnItsActor) {
  ORV::Tav_CameraLimiterComponent_Template limiterData;
  limiterData.m_offscreenDelaySec = 4.0f;
  auto* limiter = new ORV::Tav_CameraLimiterComponent();
  limiter->setTemplate(&limiterData);
  actor->addComponent(limiter);
  limiter->onOwnerLoaded(ORV::LoadMode::First);
  ORV::Tav_EventQueryCameraLimiter query;
  camera->processQuery(&query);
  EXPECT_EQ(query.m_answered, 1u);
  EXPECT_EQ(query.m_data.factor, 4.0f);
  EXPECT_EQ(query.m_data.leftMarginSet, 1u);
}
