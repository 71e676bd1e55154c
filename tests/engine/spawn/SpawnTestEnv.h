#pragma once
// The engine spawn and sub-scene tests run against: a data folder served by
// the file manager and the engine runtime with a table of actor templates.
// Scenes are cooked with the content tool.

#include <cstdint>
#include <map>
#include <memory>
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
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "engine/scene/Zodud.h"
#include "engine/spawn/ActorsManager.h"
#include "engine/spawn/SpawnPool.h"
#include "engine/spawn/SubSceneActor.h"
#include "engine/spawn/SubSceneComponent.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "platform/system/Paths.h"
#include "support/TempDir.h"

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

/// Actor templates by file name; the Actor_Template pointer is an opaque token.
class TemplateTable final : public ORV::IActorTemplateSource {
 public:
  TemplateTable() {
    m_templates["sub.act"].componentTemplates = {&m_subScene};
    m_templates["sub.act"].updateType = 1;
    m_templates["thing.act"].componentTemplates = {&m_eventLog};
    m_templates["thing.act"].updateType = 1;
    m_templates["forced.act"].componentTemplates = {&m_eventLog};
    m_templates["forced.act"].forcedScale = {3.0f, 3.0f};
    m_templates["bare.act"];
  }
  ORV::Actor_Template* resolveActorTemplate(const ORV::FilePath& path) override {
    auto it = m_templates.find(path.name());
    return it != m_templates.end() ? reinterpret_cast<ORV::Actor_Template*>(&it->second) : nullptr;
  }
  ORV::ActorTemplateInfo describe(const ORV::Actor_Template& actorTemplate) override {
    return *reinterpret_cast<const ORV::ActorTemplateInfo*>(&actorTemplate);
  }
  void addClient(ORV::NameId, const void*) override {}
  void removeClient(ORV::NameId, const void*) override {}

 private:
  std::map<std::string, ORV::ActorTemplateInfo> m_templates;
  ORV::SubSceneComponent_Template m_subScene;
  EventLogComponent_Template m_eventLog;
};

class SpawnEnv {
 public:
  SpawnEnv() {
    Platform::Paths::setDataRoot((m_dir.path() / "data").string());
    Platform::Paths::setUserDir((m_dir.path() / "user").string());
    Platform::setLogSink(
        [](const char* line, void* user) { static_cast<SpawnEnv*>(user)->log.push_back(line); }, this);
    ORV::registerClass<EventLogComponent>(*m_engine.factoryMaps().components);
    m_engine.advanceFrame();
  }
  ~SpawnEnv() {
    Platform::setLogSink(nullptr, nullptr);
    Platform::Paths::reset();
  }

  /// Cooks description with the content tool and writes it as name + ".ckd".
  ORV::FilePath cookLevel(const std::string& name, const TavrinCook::Json& description) {
    const std::vector<std::uint8_t> bytes = TavrinCook::cookScene(description);
    m_dir.write("data/" + name + ".ckd", std::string(bytes.begin(), bytes.end()));
    return path(name);
  }
  static ORV::FilePath path(const std::string& name) {
    return ORV::FilePath::fromCString(("levels/" + name).c_str());
  }

  /// Loads the level into a new world made active; answers its first scene.
  ORV::Scene* loadLevel(const std::string& name) {
    ORV::SceneLoadRequest request;
    request.path = path(name);
    request.noGrid = 1;
    const ORV::ObjectHandle handle = worlds.createAndLoadWorld(request);
    worlds.setActiveWorld(handle);
    auto* world = ORV::resolveHandleAs<ORV::World>(handle);
    return world != nullptr ? world->getFirstScene() : nullptr;
  }

  std::vector<std::string> log;
  TemplateTable templates;

 private:
  static ORV::EngineRuntimeOptions engineOptions(ORV::IActorTemplateSource& templates) {
    ORV::EngineRuntimeOptions options;
    options.templateSource = &templates;
    options.withoutActorResources = true;
    return options;
  }

  TestSupport::TempDir m_dir;
  Vesk::IPFileMgr m_fileMgr;
  // These levels are played without the actors' resource service, so that an
  // actor is ready on the frame it is first seen; the resource tests install
  // their own (with it, a container's content is ready one poll later).
  ORV::EngineRuntime m_engine{engineOptions(templates)};

 public:
  ORV::ActorsManager& actors = m_engine.actors();
  ORV::SceneManager& scenes = m_engine.scenes();
  ORV::WorldManager& worlds = m_engine.worlds();
};

/// A terrain piece description at pos.
inline TavrinCook::Json piece(const char* name, float x, float y) {
  return {{"NAME", "Zodud"}, {"USERFRIENDLY", name}, {"POS2D", {x, y}}, {"POINTS", {{0.0f, 0.0f}, {1.0f, 0.0f}}}};
}

inline TavrinCook::Json thing(const char* name, float x, float y, const char* templatePath = "actors/thing.act") {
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
