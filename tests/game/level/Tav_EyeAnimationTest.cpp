// Eyes that follow the hero: the gaze's goal for heroes around the eyes (a
// table), turned with the actor, and the eased step towards it.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "game/level/Tav_EyeAnimationComponent.h"
#include "support/BareEngineOptions.h"

namespace {

using ORV::Tav_EyeAnimationComponent;
using ORV::Vector2;
using ORV::Vector3;

TEST(Tav_EyeAnimationTest, theGazeLooksTowardsTheHeroWithinItsRange) {
  const ORV::Tav_EyeAnimationComponent_Template data;
  struct Case {
    const char* name;
    Vector3 hero;
    Vector2 gaze;
  };
  // the hero's target point is half a unit above his position
  const Case cases[] = {
      {"at the eyes", {0.0f, -0.5f, 0.0f}, {0.5f, 0.5f}},
      {"far above", {0.0f, 100.0f, 0.0f}, {0.5f, 0.0f}},
      {"far right", {100.0f, -0.5f, 0.0f}, {1.0f, 0.5f}},
      {"two units left", {-2.0f, -0.5f, 0.0f}, {0.3f, 0.5f}},
      {"two units below", {0.0f, -2.5f, 0.0f}, {0.5f, 0.7f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector2 goal =
        Tav_EyeAnimationComponent::gazeGoal(data, Vector3(), 0.0f, Vector2(1.0f, 1.0f), c.hero);
    EXPECT_NEAR(goal.x, c.gaze.x, 1e-5f);
    EXPECT_NEAR(goal.y, c.gaze.y, 1e-5f);
  }
  // far away on a diagonal the gaze stays on the circle of the range
  const Vector2 diagonal = Tav_EyeAnimationComponent::gazeGoal(data, Vector3(), 0.0f, Vector2(1.0f, 1.0f),
                                                               Vector3(100.0f, 99.5f, 0.0f));
  EXPECT_NEAR(std::hypot(diagonal.x - 0.5f, diagonal.y - 0.5f), 0.5f, 1e-5f);
  // eyes turned a quarter: a hero above them lies to their right
  const Vector2 turned = Tav_EyeAnimationComponent::gazeGoal(data, Vector3(), 1.5707964f, Vector2(1.0f, 1.0f),
                                                             Vector3(0.0f, 100.0f, 0.0f));
  EXPECT_NEAR(turned.x, 1.0f, 1e-4f);
  EXPECT_NEAR(turned.y, 0.5f, 1e-4f);
}

TEST(Tav_EyeAnimationTest, theGazeEasesTowardsItsGoal) {
  ORV::EngineRuntime engine(TestSupport::bareEngineOptions());
  ORV::Scene scene;
  auto* actor = new ORV::Actor();
  scene.addPickable(actor);
  scene.flushPending(false);
  ORV::Tav_EyeAnimationComponent_Template data;
  auto* eyes = new Tav_EyeAnimationComponent();
  eyes->setTemplate(&data);
  actor->addComponent(eyes);
  eyes->onOwnerLoaded(ORV::LoadMode::First);
  eyes->onPostResourcesReady();
  EXPECT_EQ(eyes->getInputX(), -1) << "no animated component: no input to write";
  EXPECT_EQ(eyes->getGaze().x, 0.5f);
  eyes->gazeAt(Vector3(100.0f, -0.5f, 0.0f));
  EXPECT_FLOAT_EQ(eyes->getGaze().x, 0.75f) << "half the way with the default smoothing";
  eyes->gazeAt(Vector3(100.0f, -0.5f, 0.0f));
  EXPECT_FLOAT_EQ(eyes->getGaze().x, 0.875f);
  // no hero near its depth: the update leaves the gaze
  eyes->update(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(eyes->getGaze().x, 0.875f);
}

}  // namespace
