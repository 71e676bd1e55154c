#pragma once
// The engine scene tests run against: a data folder served by the file
// manager, the engine runtime (with a table of actor templates), scene files
// written by the content tool, and test components: one that counts its
// updates and draws, and one with the player controller's class id.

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
#include "engine/core/ClassFactory.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/WorldManager.h"
#include "engine/scene/Zodud.h"
#include "framework/files/IPFileMgr.h"
#include "platform/Log.h"
#include "platform/system/Paths.h"
#include "support/TempDir.h"

namespace SceneTest {

class CountingComponent final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(CountingComponent, "TestCountingComponent", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(CountingComponent)

 public:
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void update(float) override { ++s_updates; }
  void draw() override { ++s_draws; }
  void onEvent(ORV::Event*) override {}

  static inline int s_updates = 0;
  static inline int s_draws = 0;
};

class PlayerController final : public ORV::ActorComponent {
  ORV_DECLARE_CLASS_NAMED(PlayerController, "Tav_PlayerControllerComponent", ORV::ActorComponent)
  ORV_DECLARE_CREATABLE(PlayerController)

 public:
  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onEvent(ORV::Event*) override {}
};

/// The template half of a test component class.
template <class Component>
class ComponentTemplate final : public ORV::TemplateActorComponent {
  ORV_DECLARE_CLASS_NAMED(ComponentTemplate, "TestComponentTemplate", ORV::TemplateActorComponent)

 public:
  ORV::IRTTIObject* createNew() const override { return new ComponentTemplate(); }
  ORV::ActorComponent* createComponent() const override { return new Component(); }
  ORV::ClassId getComponentClassId() const override { return Component::kClassId; }
};

/// Actor templates by file name: each lists its component templates. Stands in
/// for the template database (an actor without template is a data error).
class TemplateTable final : public ORV::IActorTemplateSource {
 public:
  /// A template named fileName ("hero.act") with a counting component, and a
  /// player controller when player is set; its actors' update type.
  void define(const std::string& fileName, bool player, std::uint32_t updateType = 1) {
    ORV::ActorTemplateInfo& info = m_templates[fileName];
    info.updateType = updateType;
    info.componentTemplates = {&m_counting};
    if (player) info.componentTemplates.push_back(&m_player);
  }
  ORV::Actor_Template* resolveActorTemplate(const ORV::FilePath& path) override {
    auto it = m_templates.find(path.name());
    // the entry stands for the template: actors only hand it back to describe
    return it != m_templates.end() ? reinterpret_cast<ORV::Actor_Template*>(&it->second) : nullptr;
  }
  ORV::ActorTemplateInfo describe(const ORV::Actor_Template& actorTemplate) override {
    return *reinterpret_cast<const ORV::ActorTemplateInfo*>(&actorTemplate);
  }
  void addClient(ORV::NameId, const void*) override {}
  void removeClient(ORV::NameId, const void*) override {}

 private:
  std::map<std::string, ORV::ActorTemplateInfo> m_templates;
  ComponentTemplate<CountingComponent> m_counting;
  ComponentTemplate<PlayerController> m_player;
};

/// A tiny data folder plus every engine object scenes need.
class SceneEnv {
 public:
  SceneEnv() {
    Platform::Paths::setDataRoot((m_dir.path() / "data").string());
    Platform::Paths::setUserDir((m_dir.path() / "user").string());
    Platform::setLogSink(
        [](const char* line, void* user) { static_cast<SceneEnv*>(user)->log.push_back(line); }, this);
    ORV::registerClass<CountingComponent>(*m_engine.factoryMaps().components);
    ORV::registerClass<PlayerController>(*m_engine.factoryMaps().components);
    CountingComponent::s_updates = 0;
    CountingComponent::s_draws = 0;
  }
  ~SceneEnv() {
    Platform::setLogSink(nullptr, nullptr);
    Platform::Paths::reset();
  }

  /// Cooks description into the data folder as name + ".ckd"; answers the scene path.
  /// CookCheck::JsonOnly writes what the engine's reader drops or changes, as given.
  ORV::FilePath writeScene(const std::string& name, const TavrinCook::Json& description,
                           TavrinCook::CookCheck check = TavrinCook::CookCheck::Full) {
    const std::vector<std::uint8_t> bytes = TavrinCook::cookScene(description, check);
    m_dir.write("data/" + name + ".ckd", std::string(bytes.begin(), bytes.end()));
    return ORV::FilePath::fromCString(("levels/" + name).c_str());
  }
  void writeRaw(const std::string& name, const std::string& bytes) { m_dir.write("data/" + name, bytes); }

  std::vector<std::string> log;
  TemplateTable templates;

 private:
  TestSupport::TempDir m_dir;
  Vesk::IPFileMgr m_fileMgr;
  ORV::EngineRuntime m_engine{{&templates}};

 public:
  ORV::SceneManager& scenes = m_engine.scenes();
  ORV::WorldManager& worlds = m_engine.worlds();
};

/// A terrain piece description: n points, open or closed.
inline TavrinCook::Json piece(const char* name, int points, bool loop) {
  TavrinCook::Json p = {{"NAME", "Zodud"}, {"USERFRIENDLY", name}, {"loop", loop ? 1 : 0}};
  p["POINTS"] = TavrinCook::Json::array();
  for (int i = 0; i < points; ++i) p["POINTS"].push_back({float(i), float(i % 2)});
  return p;
}

/// An actor description: its name and template.
inline TavrinCook::Json actor(const char* name, const char* templatePath) {
  return {{"NAME", "Actor"}, {"USERFRIENDLY", name}, {"LUA", templatePath}};
}

}  // namespace SceneTest
