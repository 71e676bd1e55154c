// The platform demo scene, cooked from data/scenes/platforms.isc.json: a
// procedural bridge settles under gravity, sags under a rider standing on its
// polyline and comes back when the rider leaves, over engine frames; the
// settled bridge is drawn on the offscreen context and matches its picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/camera/Camera.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/platforms/ProceduralSoftPlatformComponent.h"
#include "engine/physics/platforms/SoftPlatform.h"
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
#include "support/DataErrorCheck.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

namespace GL = Platform::GL;

namespace {

class PlatformSceneTest : public TestSupport::GLFixture {
 protected:
  void SetUp() override {
    GLFixture::SetUp();
    if (window == nullptr) return;
    Platform::Paths::setDataRoot(TAVRIN_CONTENT_DIR);
    m_user = std::make_unique<TestSupport::TempDir>();
    Platform::Paths::setUserDir(m_user->path().string());
    m_files = std::make_unique<Vesk::IPFileMgr>();
    m_adapter = std::make_unique<ORV::GFXAdapter_Vesk>();
    m_adapter->setScreenSize(TestSupport::kSurfaceSize, TestSupport::kSurfaceSize);
    m_adapter->createPatchBuffers();
    m_engine = std::make_unique<ORV::EngineRuntime>();
  }

  void TearDown() override {
    if (window != nullptr) {
      m_engine.reset();
      m_adapter.reset();
      m_files.reset();
      m_user.reset();
      Platform::Paths::reset();
    }
    GLFixture::TearDown();
  }

  void runFrames(int count) {
    for (int i = 0; i < count; ++i) {
      m_engine->advanceFrame();
      m_engine->worlds().updateWorlds();
      m_engine->scenes().update();
      m_engine->worlds().update(1.0f / 60.0f);
    }
  }

  Platform::RgbaImage drawFrame() {
    clear(0.43f, 0.78f, 1.0f);
    m_adapter->setCamera(&m_camera, 0.0f, -1.0f, 12.0f);
    m_engine->worlds().drawWorlds();
    m_adapter->drawPrimitiveList();
    const int size = TestSupport::kSurfaceSize;
    Platform::RgbaImage frame;
    frame.width = frame.height = size;
    frame.pixels.resize(std::size_t(size) * size * 4);
    graphic.commitState();
    std::vector<std::uint8_t> bottomUp(frame.pixels.size());
    GL::gl().glReadPixels(0, 0, size, size, GL::kRgba, GL::kUnsignedByte, bottomUp.data());
    for (int row = 0; row < size; ++row) {
      std::memcpy(&frame.pixels[std::size_t(row) * size * 4], &bottomUp[std::size_t(size - 1 - row) * size * 4],
                  std::size_t(size) * 4);
      for (int x = 0; x < size; ++x) frame.pixels[(std::size_t(row) * size + x) * 4 + 3] = 255;
    }
    return frame;
  }

  std::unique_ptr<TestSupport::TempDir> m_user;
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<ORV::GFXAdapter_Vesk> m_adapter;
  std::unique_ptr<ORV::EngineRuntime> m_engine;
  ORV::Camera m_camera;
};

TEST_F(PlatformSceneTest, bridgeSagsUnderARiderSettlesAndMatchesItsPicture) {
  if (window == nullptr) GTEST_SKIP() << "no offscreen context";
  ORV::SceneLoadRequest request;
  request.path = ORV::FilePath::fromCString("scenes/platforms.isc");
  request.noGrid = 1;
  const ORV::ObjectHandle handle = m_engine->worlds().createAndLoadWorld(request);
  m_engine->worlds().setActiveWorld(handle);
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  ASSERT_NE(world, nullptr);
  ORV::Scene* scene = world->getFirstScene();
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
  runFrames(300);
  ASSERT_TRUE(body->isActive());
  const float rest = lowest();
  EXPECT_LT(rest, -1.0f);  // a 12 unit chain over a 10 unit gap sags
  runFrames(30);
  EXPECT_NEAR(lowest(), rest, 0.02f);  // and has settled

  ORV::EventStickOnPolyline stick;
  stick.m_polyline = body->getPolyline()->getHandle().value();
  stick.m_actor = rider->getHandle();
  stick.m_edge = 12;
  stick.m_weight = 2.0f;
  stick.m_stuck = 1;
  rider->setPos(ORV::Vector3(body->getParticles()[12].m_body->getPos().x, rest, 0.0f));
  bridge->onEvent(&stick);
  runFrames(300);
  const float loaded = lowest();
  EXPECT_LT(loaded, rest - 0.05f);
  stick.m_stuck = 0;
  bridge->onEvent(&stick);
  runFrames(600);
  EXPECT_NEAR(lowest(), rest, 0.05f);

  const Platform::RgbaImage frame = drawFrame();
  const std::string reference =
      std::string(TAVRIN_SOURCE_DIR) + "/tests/engine/physics/platforms/reference/bridge_settled.png";
  std::string error;
  if (std::getenv("TAVRIN_UPDATE_REFERENCES") != nullptr) {
    ASSERT_TRUE(Platform::encodePngFile(reference, frame, error)) << error;
  }
  int drawn = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
    if (std::abs(int(frame.pixels[i + 2]) - 255) > 40) ++drawn;
  }
  EXPECT_GT(drawn, 100);  // the bridge is drawn at all
  Platform::RgbaImage stored;
  ASSERT_TRUE(TestSupport::wasRead(Platform::decodePngFile(reference, stored)));
  ASSERT_EQ(stored.width, frame.width);
  ASSERT_EQ(stored.height, frame.height);
  int strays = 0;
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    if (std::abs(int(frame.pixels[i]) - int(stored.pixels[i])) > 3) ++strays;
  }
  EXPECT_LE(strays, int(frame.pixels.size() / 100));
  if (strays > 0 || HasFailure()) {
    Platform::encodePngFile(::testing::TempDir() + "bridge_settled_actual.png", frame, error);
  }
}

}  // namespace
