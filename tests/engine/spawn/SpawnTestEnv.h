#pragma once
// The engine spawn and sub-scene tests run against: a data folder served by
// the file manager and the engine runtime with a table of actor templates.
// Scenes are cooked with the content tool.

#include <cstdint>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/ActorServices.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/MemoryArchive.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/spawn/ActorsManager.h"
#include "engine/spawn/SpawnPool.h"
#include "engine/spawn/SubSceneActor.h"
#include "engine/spawn/SubSceneComponent.h"
#include "engine/terrain/Zodud.h"
#include "support/EngineTestEnv.h"

namespace SpawnTest {

/// A component that keeps the classes of the events its actor relays to it.
class EventLogComponent final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(EventLogComponent, "SpawnTestEventLogComponent", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(EventLogComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float) override { ++m_updates; }
  void onOwnerLoaded(ORV::LoadMode) override { m_actor->registerEventListener(ORV::Event::kClassId, this); }
  void onEvent(ORV::Event* event) override { m_events.push_back(event->getClassId()); }

  int m_updates = 0;
  std::vector<ORV::ClassId> m_events;
};

class EventLogComponent_Template final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(EventLogComponent_Template, "SpawnTestEventLogComponent_Template",
                          ORV::TemplateActorComponent)
  ORV_DECLARE_CREATABLE(EventLogComponent_Template)

 public:
  ORV::ActorComponent* createComponent() const override { return new EventLogComponent(); }
  ORV::ClassId getComponentClassId() const override { return EventLogComponent::kClassId; }
};

/// The engine with the spawn tests' templates: "sub.act" (a sub-scene
/// component), "thing.act" (an event log), "forced.act" (an event log, forced
/// scale 3) and "bare.act" (no component). These levels are played without the
/// actors' resource service, so that an actor is ready on the frame it is first
/// seen; the resource tests install their own (with it, a container's content
/// is ready one poll later).
class SpawnEnv : public TestSupport::EngineTestEnv {
 public:
  SpawnEnv() : EngineTestEnv(false) {
    templates.define("sub.act", {&m_subScene});
    templates.define("thing.act", {&m_eventLog});
    templates.define("forced.act", {&m_eventLog}, 0).forcedScale = {3.0f, 3.0f};
    templates.define("bare.act", {}, 0);
    registerComponent<EventLogComponent>();
    engine().advanceFrame();
  }

 private:
  ORV::SubSceneComponent_Template m_subScene;
  EventLogComponent_Template m_eventLog;
};

/// A terrain piece description at pos (its pivot, the position it reports, at its origin).
inline TavrinCook::Json piece(const char* name, float x, float y) {
  return {{"NAME", "Zodud"},
          {"USERFRIENDLY", name},
          {"POS2D", {x, y}},
          {"pivotMode", 6},
          {"POINTS", {{{"POS", {0.0f, 0.0f}}}, {{"POS", {1.0f, 0.0f}}}}}};
}

inline TavrinCook::Json thing(const char* name, float x, float y,
                              const char* templatePath = "actors/thing.act") {
  return {{"NAME", "Actor"}, {"USERFRIENDLY", name}, {"POS2D", {x, y}}, {"LUA", templatePath}};
}

/// A sub-scene actor description loading the scene file of subScene.
inline TavrinCook::Json subSceneActor(const char* name, float x, float y, const std::string& subScene) {
  return {{"NAME", "SubSceneActor"},
          {"USERFRIENDLY", name},
          {"POS2D", {x, y}},
          {"LUA", "actors/sub.act"},
          {"COMPONENTS", {{{"NAME", "SubSceneComponent"}}}},
          {"subScenePath", "levels/" + subScene}};
}

}  // namespace SpawnTest
