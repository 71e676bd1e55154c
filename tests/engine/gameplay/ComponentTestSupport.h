#pragma once
// Shared fixture of the gameplay component tests: a running engine whose
// actors take their templates from templates built in the test, one scene,
// a frame driver that updates the actors in the order they were made, and an
// event log component that records every event its actor receives.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/ActorTestSupport.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/ObjectHandle.h"
#include "engine/events/Event.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/DelayedLinkEventQueue.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "support/BareEngineOptions.h"

namespace ComponentTest {

constexpr float kStep = 1.0f / 60.0f;

/// One event as it arrived.
struct LoggedEvent {
  ORV::ClassId classId;
  ORV::ObjectHandle sender;
  ORV::ObjectHandle activator;
  /// An EventTrigger's activated flag and secondary handle (0 for other events).
  std::int32_t activated = 0;
  std::uint32_t secondary = 0;
};

/// Records every event sent to its actor.
class EventLog final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(EventLog, "TestEventLog", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(EventLog)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(ORV::LoadMode) override { m_actor->registerEventListener(ORV::Event::kClassId, this); }
  void onEvent(ORV::Event* event) override {
    LoggedEvent logged{event->getClassId(), event->getSender(), event->getActivator()};
    if (auto* trigger = dynamic_cast<ORV::EventTrigger*>(event)) {
      logged.activated = trigger->getActivated();
      logged.secondary = trigger->getSecondaryHandle();
    }
    m_events.push_back(logged);
    if (m_onEvent) m_onEvent(*event);
  }
  int count(ORV::ClassId id) const {
    int n = 0;
    for (const LoggedEvent& e : m_events) n += e.classId == id ? 1 : 0;
    return n;
  }

  std::vector<LoggedEvent> m_events;
  std::function<void(ORV::Event&)> m_onEvent;
};

class EventLog_Template final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(EventLog_Template, "TestEventLog_Template", ORV::TemplateActorComponent)
  ORV_DECLARE_CREATABLE(EventLog_Template)

 public:
  ORV::ActorComponent* createComponent() const override { return new EventLog(); }
  ORV::ClassId getComponentClassId() const override { return EventLog::kClassId; }
};

/// The game's main player as the tests set it.
class TestPlayerSource final : public ORV::IMainPlayerSource {
 public:
  ORV::ObjectHandle getMainPlayerActor() const override { return m_player; }
  bool isMainPlayerDead() const override { return m_dead; }
  ORV::ObjectHandle m_player{0xFFFFFFFFu};
  bool m_dead = false;
};

class ComponentFixture : public ::testing::Test {
 protected:
  ComponentFixture() {
    ORV::setMainPlayerSource(&m_player);
    ORV::registerClass<EventLog>(*engine.factoryMaps().components);
  }
  ~ComponentFixture() override {
    ORV::setMainPlayerSource(nullptr);
    ORV::setGameManagerListener(nullptr);
  }
  /// The scene and its actors go while the templates of the derived fixture still exist.
  void TearDown() override { m_scene.reset(); }

  static ORV::EngineRuntimeOptions options(ORV::IActorTemplateSource* templates) {
    ORV::EngineRuntimeOptions options = TestSupport::bareEngineOptions();
    options.templateSource = templates;
    return options;
  }

  /// Declares the template path with its component templates (not owned).
  void declare(const char* path, std::vector<const ORV::TemplateActorComponent*> components) {
    m_templates.add(path, std::move(components));
  }

  /// A loaded actor of template path placed at pos in the scene, updated by frame() after those made before
  /// it.
  ORV::Actor* spawn(const char* path, ORV::Vector3 pos = {}, const char* name = nullptr) {
    auto* actor = new ORV::Actor();
    actor->setTemplatePath(ORV::FilePath::fromCString(path));
    actor->setName(name != nullptr ? name : path);
    actor->setPos(pos);
    m_scene->addPickable(actor);
    m_scene->flushPending(false);
    actor->onLoaded(ORV::LoadMode::First);
    // the load puts the actor back at its initial position
    actor->setPos(pos);
    m_order.push_back(actor->getHandle());
    return actor;
  }

  /// One engine frame: every live actor made by spawn, in order, then the delayed link events.
  void frame(float dt = kStep) {
    engine.advanceFrame();
    for (ORV::ObjectHandle handle : m_order) {
      if (ORV::Actor* actor = ORV::Actor::fromHandle(handle)) actor->update(dt);
    }
    engine.delayedLinkEvents().update(dt);
  }

  template <class T>
  static T& component(ORV::Actor& actor) {
    auto* found = dynamic_cast<T*>(actor.findComponent(T::kClassId));
    EXPECT_NE(found, nullptr);
    return *found;
  }
  static EventLog& log(ORV::Actor& actor) { return component<EventLog>(actor); }

  ActorTest::FakeTemplates m_templates;
  TestPlayerSource m_player;
  ORV::EngineRuntime engine{options(&m_templates)};
  std::unique_ptr<ORV::Scene> m_scene = std::make_unique<ORV::Scene>();
  EventLog_Template m_logTemplate;
  std::vector<ORV::ObjectHandle> m_order;
};

}  // namespace ComponentTest
