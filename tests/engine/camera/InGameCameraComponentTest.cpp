// The in-game camera: subjects framed from a snap, the tracker limit, settings
// that only move through their spring, and a run into a zone's constraining
// side where the camera holds at the edge (checked frame by frame) before a
// shake plays, the ceiling and ground probes against fixed blocks, and the
// dead-zone margin the director keeps for the cameras' blocks without a depth range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/CameraShake.h"
#include "engine/camera/InGameCameraComponent.h"
#include "engine/core/SerializeContainers.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/render/CameraRegistry.h"
#include "framework/files/IPFileMgr.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

using CameraTest::kStep;

namespace {

constexpr float kAspect = 1.7777778f;
constexpr float kDepth = 10.0f;

class InGameCameraComponentTest : public CameraTest::DirectorFixture {
 protected:
  InGameCameraComponentTest() {
    m_view = ORV::cameraRegistry().createView(ORV::CameraRegistry::kMainViewName, true, 0);
    ORV::cameraRegistry().createCamera(*m_view);
    m_view->camera->aspect = kAspect;
    ORV::CameraParams& p = m_template.m_params;
    m_template.m_startAsMain = 1;
    p.offset = {0.0f, 0.0f, kDepth};
    p.followRateLow = {0.2f, 0.2f};
    p.followRateHigh = {0.2f, 0.2f};
  }
  ~InGameCameraComponentTest() override { ORV::cameraRegistry().clear(); }

  ORV::InGameCameraComponent& addCamera() {
    ORV::Actor* actor = addActor("camera");
    auto* camera = new ORV::InGameCameraComponent();
    actor->addComponent(camera);
    camera->setTemplate(&m_template);
    camera->onOwnerLoaded(ORV::LoadMode::First);
    return *camera;
  }
  ORV::CameraModifierComponent& addZone(ORV::Vector3 pos, ORV::Vector2 scale) {
    ORV::Actor* actor = addActor("zone", pos);
    actor->setScale(scale);
    auto* zone = new ORV::CameraModifierComponent();
    actor->addComponent(zone);
    zone->setTemplate(&m_zoneTemplate);
    zone->onOwnerLoaded(ORV::LoadMode::First);
    m_zoneActors.push_back(actor);
    return *zone;
  }
  /// One engine frame: the zones first (actors update before the director), then the director.
  void frame() {
    for (ORV::Actor* zone : m_zoneActors) {
      for (ORV::ActorComponent* c : zone->getComponents()) c->update(kStep);
    }
    director->update(kStep);
  }

  TestSupport::TempDir m_dir;
  TestSupport::ScopedPaths m_paths{m_dir.path() / "data"};
  Vesk::IPFileMgr m_fileMgr;
  ORV::CameraView* m_view = nullptr;
  ORV::InGameCameraComponent_Template m_template;
  ORV::CameraModifierComponent_Template m_zoneTemplate;
  std::vector<ORV::Actor*> m_zoneActors;
};

}  // namespace

TEST_F(InGameCameraComponentTest, aLeadSubjectAddedWithASnapIsFramedAtOnce) {
  ORV::InGameCameraComponent& camera = addCamera();
  ORV::Actor* hero = addActor("hero", {4.0f, 2.0f, 0.0f});
  director->addSubject(hero->getHandle(), true, true, false, 0.0f);
  ASSERT_EQ(camera.getTrackers().size(), 1u);
  EXPECT_EQ(camera.getTrackers()[0].weight, 1.0f);
  frame();
  EXPECT_NEAR(camera.getCameraPos().x, 4.0f, 1e-4f);
  EXPECT_NEAR(camera.getCameraPos().y, 2.0f, 1e-4f);
  EXPECT_NEAR(camera.getCameraPos().z, kDepth, 1e-4f);
  EXPECT_EQ(director->getPosition(), camera.getCameraPos());
  EXPECT_EQ(camera.getActor()->getPos().x, camera.getCameraPos().x) << "the camera's actor goes along";
  // it follows at the follow rate: a fifth of the distance a frame
  hero->setPos({6.0f, 2.0f, 0.0f});
  frame();
  EXPECT_GT(camera.getCameraPos().x, 4.0f);
  EXPECT_LT(camera.getCameraPos().x, 6.0f);
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_NEAR(camera.getCameraPos().x, 6.0f, 0.5f) << "within the dead zone";
}

TEST_F(InGameCameraComponentTest, settingsWithoutStiffnessKeepTheTemplateOffsetInsideAZone) {
  m_zoneTemplate.m_params.offset = {0.0f, 0.0f, 30.0f};
  m_zoneTemplate.m_overrides[4] = 1;  // the zone would impose its offset
  ORV::CameraModifierComponent& zone = addZone({0.0f, 0.0f, 0.0f}, {160.0f, 90.0f});
  zone.zoneParams().limitLeft = zone.zoneParams().limitRight = 0;
  zone.zoneParams().limitTop = zone.zoneParams().limitBottom = 0;
  ORV::InGameCameraComponent& camera = addCamera();
  ORV::Actor* hero = addActor("hero");
  director->addSubject(hero->getHandle(), true, false, false, 0.0f);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(camera.getCurrentModifierComponent(), &zone);
  EXPECT_NEAR(camera.getCameraPos().z, kDepth, 1e-4f);
  EXPECT_EQ(camera.getCurrentSettings().offset.z, kDepth);
}

TEST_F(InGameCameraComponentTest, fiftySubjectsGetFortyNineTrackers) {
  ORV::InGameCameraComponent& camera = addCamera();
  for (int i = 0; i < 50; ++i) {
    ORV::Actor* crate = addActor("crate", {float(i), 0.0f, 0.0f});
    director->addSubject(crate->getHandle(), false, false, true, 0.5f);
  }
  frame();
  EXPECT_EQ(camera.getTrackers().size(), ORV::InGameCameraComponent::kMaxTrackers);
}

TEST_F(InGameCameraComponentTest,
       aSubjectRunningIntoAConstrainingSideLeavesTheCameraAtTheEdgeThenAShakePlays) {
  ORV::CameraShakeEntry quake;
  quake.name = ORV::NameId::fromCString("quake");
  quake.durationSec = 0.5f;
  quake.curveX.frequency = 3.0f;
  ORV::CameraShakeConfig_Template config;
  config.m_entries = {quake};
  const std::vector<std::uint8_t> bytes = ORV::writeObjectToBytes(config, ORV::SerializeFlags::kData);
  m_dir.write("data/camerashakeconfig.isg.ckd", std::string(bytes.begin(), bytes.end()));
  director->init();

  // a 16:9 zone 40 wide around the origin, every side constraining
  addZone({0.0f, 0.0f, 0.0f}, {40.0f, 22.5f});
  ORV::InGameCameraComponent& camera = addCamera();
  ORV::Actor* hero = addActor("hero");
  director->addSubject(hero->getHandle(), true, true, false, 0.0f);

  const float halfWidth = kDepth * std::tan(0.7853982f / 2.0f) * kAspect;
  float x = 0.0f;
  float previousCamera = camera.getCameraPos().x;
  float heldAt = 0.0f;
  for (int i = 0; i < 600; ++i) {
    SCOPED_TRACE(i);
    x = std::min(x + 0.1f, 35.0f);
    hero->setPos({x, 0.0f, 0.0f});
    frame();
    const float cameraX = camera.getCameraPos().x;
    // the view's right edge never passes the zone's right side
    EXPECT_LE(cameraX + halfWidth, 20.0f + 1e-3f);
    EXPECT_GE(cameraX, previousCamera - 1e-4f) << "the camera never turns back";
    EXPECT_NEAR(camera.getCameraPos().z, kDepth, 1e-3f);
    previousCamera = cameraX;
    if (i == 450) heldAt = cameraX;
  }
  // long after the subject left the zone the camera holds at the edge
  EXPECT_NEAR(heldAt, 20.0f - halfWidth, 1e-3f);
  EXPECT_EQ(camera.getCameraPos().x, heldAt);
  EXPECT_NE(camera.getCurrentModifierComponent(), nullptr) << "the constraining zone is kept";

  director->startShake(ORV::NameId::fromCString("quake"));
  float largest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    frame();
    largest = std::max(largest, std::fabs(director->getPosition().x - heldAt));
    EXPECT_EQ(camera.getCameraPos().x, heldAt) << "the shake moves the view, not the camera's aim";
  }
  EXPECT_GT(largest, 0.5f);
  EXPECT_FALSE(director->isShaking());
  EXPECT_NEAR(director->getPosition().x, heldAt, 1e-4f);
}

namespace {

/// A game camera whose only subject is described by the test.
class ScriptedSubjectCamera : public ORV::InGameCameraComponent {
 public:
  void fillSubjectData(ORV::SubjectCameraData& data) override { data = subject; }
  ORV::SubjectCameraData subject;
};

/// Blocks the probes can meet: fixed circles on the probed group.
/// Each case runs once with the block in place and once without it.
class InGameCameraProbeTest : public InGameCameraComponentTest, public ::testing::WithParamInterface<bool> {
 protected:
  ScriptedSubjectCamera& addScriptedCamera() {
    ORV::Actor* actor = addActor("camera");
    auto* camera = new ScriptedSubjectCamera();
    actor->addComponent(camera);
    camera->setTemplate(&m_template);
    camera->onOwnerLoaded(ORV::LoadMode::First);
    return *camera;
  }
  void addBlock(ORV::Vector2 pos) {
    ORV::PhysWorld& world = *ORV::PhysWorld::instance();
    ORV::PhysBodyDesc desc;
    desc.m_fixed = 1;
    desc.m_pos = pos;
    desc.m_group = ORV::InGameCameraComponent::kProbeMask;
    ORV::PhysBody* body = world.createBody(&m_block, desc);
    world.insertBody(body, 0.0f);
    body->updateBounds();
  }
  const ORV::SubjectTracker& tracker(const ScriptedSubjectCamera& camera) { return camera.getTrackers()[0]; }

  ORV::PhysShapeCircle m_block{1.0f};
};

}  // namespace

TEST_P(InGameCameraProbeTest, aJumpTowardsACeilingEndsTheHold) {
  const bool ceiling = GetParam();
  if (ceiling) addBlock({0.0f, 6.0f});
  ScriptedSubjectCamera& camera = addScriptedCamera();
  ORV::Actor* hero = addActor("hero");
  director->addSubject(hero->getHandle(), true, true, false, 0.0f);
  camera.subject.supported = 1;
  camera.subject.holdOnJump = 1;
  camera.subject.stateFlags[3] = 1;
  for (int i = 0; i < 10; ++i) frame();
  // it leaves the ground: the hold starts
  camera.subject.supported = 0;
  frame();
  ASSERT_EQ(tracker(camera).held, 1u);
  // a second jump, straight up
  for (int i = 1; i <= 2; ++i) {
    hero->setPos({0.0f, 0.5f * float(i), 0.0f});
    director->markSubjectJumped(hero->getHandle());
    frame();
  }
  EXPECT_EQ(tracker(camera).held, ceiling ? 0u : 1u);
}

TEST_P(InGameCameraProbeTest, aFallTowardsTheGroundLimitsTheCatchUp) {
  const bool ground = GetParam();
  if (ground) addBlock({0.0f, -4.0f});  // its top is 3 below the start
  m_template.m_params.groundProbeLength = 1.0f;
  m_template.m_params.followSpeedSmoothing = {1.0f, 1.0f};
  ScriptedSubjectCamera& camera = addScriptedCamera();
  ORV::Actor* hero = addActor("hero");
  director->addSubject(hero->getHandle(), true, true, false, 0.0f);
  for (int i = 0; i < 10; ++i) frame();
  float fastest = 0.0f;
  for (int i = 1; i <= 4; ++i) {
    hero->setPos({0.0f, -0.5f * float(i), 0.0f});
    frame();
    const ORV::SubjectTracker& t = tracker(camera);
    fastest = std::max(fastest, t.smoothedSpeed.y);
    if (ground) {
      EXPECT_LE(t.smoothedSpeed.y, t.centre.y + 3.0f + 1e-4f) << "frame " << i;
    }
  }
  if (!ground) {
    EXPECT_GT(fastest, 3.0f) << "the fall alone would catch up faster";
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheBlock, InGameCameraProbeTest, ::testing::Bool());

TEST_F(InGameCameraComponentTest, aSnapOntoASubjectBeyondAGrowingSideFramesTheGrownZoneAtOnce) {
  // a zone 40 wide whose right side grows by 10 when a subject crosses it
  ORV::CameraModifierComponent& zone = addZone({0.0f, 0.0f, 0.0f}, {40.0f, 22.5f});
  zone.zoneParams().right.distance = 10.0f;
  ORV::InGameCameraComponent& camera = addCamera();
  ORV::Actor* hero = addActor("hero", {25.0f, 0.0f, 0.0f});
  director->addSubject(hero->getHandle(), true, true, false, 0.0f);
  frame();
  const float halfWidth = kDepth * std::tan(0.7853982f / 2.0f) * kAspect;
  EXPECT_EQ(zone.currentOffset(ORV::CameraModifierComponent::kRight), 10.0f);
  // the view reaches past the old side to frame the subject, within the grown one
  const float rightEdge = camera.getCameraPos().x + halfWidth;
  EXPECT_GT(rightEdge, 25.5f);
  EXPECT_LE(rightEdge, 30.0f + 1e-3f);
}

// The margin a parameter block without a depth range keeps is the one the director holds for every
// in-game camera of its session: zero before any block gave one, then the last a block with a range
// gave, whichever camera's it was. A block without a range leaves it as it is.
TEST_F(InGameCameraComponentTest, aBlockWithoutADepthRangeKeepsTheMarginTheDirectorHolds) {
  const auto expectMargin = [](ORV::Vector2 margin, float x, float y, const char* what) {
    EXPECT_NEAR(margin.x, x, 1e-5f) << what;
    EXPECT_NEAR(margin.y, y, 1e-5f) << what;
  };
  expectMargin(director->getSharedDeadZoneMargin(), 0.0f, 0.0f, "a new director's");
  ORV::CameraParams& p = m_template.m_params;
  p.deadZoneSmoothing = 1.0f;  // each frame takes the margin it aims at
  p.deadZoneFarDepth = p.deadZoneNearDepth;
  ORV::InGameCameraComponent& camera = addCamera();
  ORV::Actor* hero = addActor("hero");
  director->addSubject(hero->getHandle(), true, true, false, 0.0f);
  frame();
  expectMargin(camera.getDeadZoneMargin(), 0.0f, 0.0f, "none given yet");

  p.deadZoneFarDepth = 22.0f;
  frame();
  const ORV::Vector2 ranged = director->getSharedDeadZoneMargin();
  EXPECT_GT(ranged.x, 0.0f) << "a block with a range gives the director its margin";
  expectMargin(camera.getDeadZoneMargin(), ranged.x, ranged.y, "the ranged block's");

  // another camera's block gave one since
  director->setSharedDeadZoneMargin({1.5f, 0.5f});
  p.deadZoneFarDepth = p.deadZoneNearDepth;
  frame();
  expectMargin(camera.getDeadZoneMargin(), 1.5f, 0.5f, "the one the director holds");
  expectMargin(director->getSharedDeadZoneMargin(), 1.5f, 0.5f, "left as it is");
}
