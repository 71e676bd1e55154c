// Fog by depth: the amount for a depth behind the plane in focus, the fog
// colour packed into the events' word, the template's values that wait for an
// event unless told to compute, the query's answer, and a broadcaster.

#include <gtest/gtest.h>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/ICameraController.h"
#include "engine/events/EventTrigger.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/GameClassRegistration.h"
#include "game/events/Tav_DynamicFogEvents.h"
#include "game/level/Tav_DynamicFogComponent.h"
#include "support/BareEngineOptions.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

/// A camera framing the plane 10 in front of it.
class FixedCamera final : public ORV::ICameraController {
 public:
  // The camera stands at m_z and frames 10 in front of it towards lower z, so the plane in focus
  // is at m_z - 10; the starting value of 10 puts it at z 0.
  ORV::Vector3 getCameraPosition() override { return {0.0f, 0.0f, m_z}; }
  float getCameraDepth() override { return 10.0f; }
  std::uint32_t getControllerActorRef() override { return ORV::ObjectHandle::kNone; }
  bool isAlwaysActive() override { return true; }

  float m_z = 10.0f;
};

// The amount is the depth over the distance, held between 0 and 1: 15 of 30 gives 0.5, 45 of 30
// stops at 1, and -5, in front of the plane, gives 0. A distance of 0 means no fog and not a
// division by zero.
TEST(Tav_DynamicFogTest, theFogAmountGrowsWithTheDepthBehindThePlaneInFocus) {
  struct Case {
    float behind;
    float distance;
    float amount;
  };
  for (const Case c : {Case{-5.0f, 30.0f, 0.0f}, Case{0.0f, 30.0f, 0.0f}, Case{15.0f, 30.0f, 0.5f},
                       Case{45.0f, 30.0f, 1.0f}, Case{15.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.behind);
    EXPECT_FLOAT_EQ(ORV::Tav_DynamicFogComponent::fogAmount(c.behind, c.distance), c.amount);
  }
}

// The word holds alpha, red, green and blue from the top byte down. Channels are clamped first, so
// 2.0 packs as FF and -1.0 as 00, then scaled by 255 and cut off: 0.5 gives 127.5 and packs as 7F,
// 0.999 gives 254.7 and packs as FE.
TEST(Tav_DynamicFogTest, aFogColourPacksItsChannelsTruncatedIntoBytes) {
  EXPECT_EQ(ORV::packFogColor(ORV::ColorRGBA(1.0f, 0.5f, 0.0f, 2.0f)), 0xFFFF7F00u);
  EXPECT_EQ(ORV::packFogColor(ORV::ColorRGBA(-1.0f, 0.999f, 0.2f, 0.0f)), 0x0000FE33u);
}

class Tav_DynamicFogComponentTest : public ::testing::Test {
 protected:
  // The camera is registered before it is made the main one, and the teleport puts the director at
  // its position from the start.
  void SetUp() override {
    ORV::registerGameClasses(engine.factoryMaps());
    director.registerController(&camera);
    director.setMainController(&camera, 1.0f, 1.0f);
    director.teleport(camera.getCameraPosition());
  }

  /// The camera's plane in focus at z (the fog actors stand at z 0).
  void focusAt(float z) {
    // For z 15 the camera moves to 25, which leaves an actor at z 0 15 behind the plane. The
    // teleport must follow the move, as the director is handed the new position there.
    camera.m_z = z + 10.0f;
    director.teleport(camera.getCameraPosition());
  }

  // Each fog made here shares the fixture's one template, so a test fills in data before calling
  // this.
  ORV::Tav_DynamicFogComponent* makeFog() {
    auto* actor = new ORV::Actor();
    scene.addPickable(actor);
    scene.flushPending(false);
    auto* fog = new ORV::Tav_DynamicFogComponent();
    fog->setTemplate(&data);
    actor->addComponent(fog);
    fog->onOwnerLoaded(ORV::LoadMode::First);
    return fog;
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::CameraControllerManager director;
  FixedCamera camera;
  ORV::Scene scene;
  ORV::Tav_DynamicFogComponent_Template data;
};

}  // namespace

TEST_F(Tav_DynamicFogComponentTest, theTemplatesValuesWaitForAnEventUnlessToldToCompute) {
  data.m_color = ORV::ColorRGBA(0.2f, 0.4f, 0.6f, 0.0f);
  focusAt(15.0f);
  ORV::Tav_DynamicFogComponent* fog = makeFog();
  EXPECT_EQ(fog->getFogColor().r, 0.2f);
  fog->update(kStep);
  EXPECT_EQ(fog->getFogColor().a, 0.0f) << "template values, not computed";

  // The colour sent is red with an alpha byte of 0, so the 0.5 found after the update can only
  // come from the depth, 15 of 30.
  ORV::Tav_EventDynamicFogParamSet set;
  set.m_color = 0x00FF0000u;
  set.m_distance = 30.0f;
  fog->getActor()->onEvent(&set);
  EXPECT_FALSE(fog->usesTemplate());
  fog->update(kStep);
  EXPECT_EQ(fog->getFogColor().r, 1.0f);
  EXPECT_FLOAT_EQ(fog->getFogColor().a, 0.5f) << "15 behind the plane, full at 30";

  // Set before the second component is made. That one receives no event, yet its update replaces
  // the template's alpha of 0 with the full amount at 45 behind the plane.
  data.m_alwaysCompute = 1;
  ORV::Tav_DynamicFogComponent* always = makeFog();
  focusAt(45.0f);
  always->update(kStep);
  EXPECT_FLOAT_EQ(always->getFogColor().a, 1.0f);
}

// Asked before any update or set event, the component answers from its template: the colour packed
// into a word, its alpha of 2.0 clamped to FF, and the distance as it is.
TEST_F(Tav_DynamicFogComponentTest, theQueryIsAnsweredWithTheParametersInUse) {
  data.m_color = ORV::ColorRGBA(1.0f, 0.5f, 0.0f, 2.0f);
  data.m_distance = 12.0f;
  ORV::Tav_DynamicFogComponent* fog = makeFog();
  ORV::Tav_EventDynamicFogParamQuery query;
  fog->getActor()->onEvent(&query);
  EXPECT_EQ(query.m_answered, 1);
  EXPECT_EQ(query.m_color, 0xFFFF7F00u);
  EXPECT_EQ(query.m_distance, 12.0f);
}

TEST_F(Tav_DynamicFogComponentTest, aBroadcasterKeepsItsOwnParameters) {
  data.m_broadcaster = 1;
  data.m_distance = 20.0f;
  ORV::Tav_DynamicFogComponent* fog = makeFog();
  ORV::Tav_EventDynamicFogParamSet set;
  // Differs from the template's 20, so taking over the event's value would show in the distance
  // checked at the end.
  set.m_distance = 5.0f;
  fog->getActor()->onEvent(&set);
  EXPECT_TRUE(fog->usesTemplate());
  // a trigger without links hands the parameters to its own actor, which keeps them
  ORV::EventTrigger trigger;
  // The actor has no link component, so the broadcast can only come back to the broadcaster
  // itself.
  trigger.setActivated(true);
  fog->getActor()->onEvent(&trigger);
  EXPECT_TRUE(fog->usesTemplate());
  EXPECT_EQ(fog->getDistance(), 20.0f);
}
