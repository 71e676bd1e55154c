#pragma once
// Shared fixture of the camera director tests: a running engine without
// resources, one active scene built in code, the director, and a controller
// whose camera is wherever the test puts it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/actors/Actor.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/camera/ICameraController.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "support/BareEngineOptions.h"

namespace CameraTest {

constexpr float kStep = 1.0f / 60.0f;

/// A controller placed by hand.
class FixedController final : public ORV::ICameraController {
 public:
  explicit FixedController(ORV::Vector3 pos = {}) : m_pos(pos) {}
  ORV::Vector3 getCameraPosition() override { return m_pos; }
  float getCameraDepth() override { return m_depth; }
  std::uint32_t getControllerActorRef() override { return ORV::ObjectHandle::kNone; }
  bool isAlwaysActive() override { return true; }
  void updateController(float dt) override { ++m_updates; }
  void teleport(const ORV::Vector3& pos) override { m_teleportedTo = pos; }

  ORV::Vector3 m_pos;
  float m_depth = 10.0f;
  int m_updates = 0;
  ORV::Vector3 m_teleportedTo;
};

class DirectorFixture : public ::testing::Test {
 protected:
  DirectorFixture() { scene.setActive(true); }

  ORV::Actor* addActor(const char* name, ORV::Vector3 pos = {}) {
    auto* actor = new ORV::Actor();
    actor->setName(name);
    scene.addPickable(actor);
    scene.flushPending(false);
    actor->setPos(pos);
    // an actor without a template keeps its depth: set it underneath
    actor->Pickable::setDepth(pos.z);
    return actor;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) director->update(kStep);
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
  std::unique_ptr<ORV::CameraControllerManager> director = std::make_unique<ORV::CameraControllerManager>();
};

}  // namespace CameraTest
