#pragma once
// Shared fixture of the gameplay tests: a running engine without resources,
// one scene built in code, and actors placed in it carrying a component that
// records every event it receives (class, sender and, for stims, the contacts).

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/core/ObjectHandle.h"
#include "engine/events/Event.h"
#include "engine/events/EventStim.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "support/BareEngineOptions.h"

namespace GameplayTest {

/// What one received event looked like when it arrived.
struct Received {
  ORV::ClassId classId;
  ORV::ObjectHandle sender;
  const ORV::Event* event = nullptr;
  std::uint32_t contactCount = 0;
};

class RecordingComponent final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(RecordingComponent, "TestRecordingComponent", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(RecordingComponent)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onEvent(ORV::Event* event) override {
    Received received{event->getClassId(), event->getSender(), event, 0};
    if (event->isKindOf(ORV::EventStim::kClassId)) {
      auto* stim = static_cast<ORV::EventStim*>(event);
      received.contactCount = stim->m_contacts.m_count;
      if (m_stopStims) stim->m_stopDelivery = 1;
    }
    m_received.push_back(received);
    if (m_onEvent) m_onEvent(*event);
  }

  /// The events received of class id.
  int count(ORV::ClassId id) const {
    int n = 0;
    for (const Received& r : m_received) n += r.classId == id ? 1 : 0;
    return n;
  }

  std::vector<Received> m_received;
  bool m_stopStims = false;
  std::function<void(ORV::Event&)> m_onEvent;
};

class GameplayFixture : public ::testing::Test {
 protected:
  /// A new actor named name at pos in the scene, recording every event.
  ORV::Actor* addActor(const char* name, ORV::Vector3 pos = {}) {
    auto* actor = new ORV::Actor();
    actor->setName(name);
    actor->setPos(pos);
    auto* recorder = new RecordingComponent();
    actor->addComponent(recorder);
    actor->registerEventListener(ORV::Event::kClassId, recorder);
    scene.addPickable(actor);
    scene.flushPending(false);
    return actor;
  }
  static RecordingComponent& recorder(ORV::Actor& actor) {
    return *static_cast<RecordingComponent*>(actor.getComponents()[0]);
  }

  ORV::EngineRuntime engine{TestSupport::bareEngineOptions()};
  ORV::Scene scene;
};

}  // namespace GameplayTest
