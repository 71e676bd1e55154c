#pragma once
// The engine as the scene, spawn and level tests run it: a temporary data
// folder served by the file manager, a log capture, a table of actor templates
// standing in for the template database, and the engine runtime over them.
// Scene files are cooked by the content tool into the data folder.
//
//   TestSupport::EngineTestEnv env;
//   env.templates.define("thing.act", {&thingTemplate});
//   env.writeScene("room.isc", description);
//   ORV::Scene* scene = env.loadLevel("room.isc");

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactory.h"
#include "engine/runtime/EngineRuntime.h"
#include "framework/files/IPFileMgr.h"
#include "support/DataFolder.h"
#include "support/LogCapture.h"

namespace ORV {
class Scene;
}

namespace TestSupport {

/// Actor templates by file name ("thing.act"), each a list of component
/// templates; an actor whose template is not listed has a data error. The
/// Actor_Template pointer handed to actors is an opaque token for the entry.
class TemplateTable final : public ORV::IActorTemplateSource {
 public:
  /// Defines (or redefines) a template; answers its entry for further settings.
  ORV::ActorTemplateInfo& define(const std::string& fileName,
                                 std::vector<const ORV::TemplateActorComponent*> components = {},
                                 std::uint32_t updateType = 1);

  ORV::Actor_Template* resolveActorTemplate(const ORV::FilePath& path) override;
  ORV::ActorTemplateInfo describe(const ORV::Actor_Template& actorTemplate) override;
  void addClient(ORV::NameId, const void*) override {}
  void removeClient(ORV::NameId, const void*) override {}

 private:
  std::map<std::string, ORV::ActorTemplateInfo> m_templates;
};

class EngineTestEnv {
 public:
  /// withActorResources off: no resource service, so that an actor is ready on
  /// the frame it is first seen (levels played without data files).
  explicit EngineTestEnv(bool withActorResources = true);
  virtual ~EngineTestEnv() = default;
  EngineTestEnv(const EngineTestEnv&) = delete;
  EngineTestEnv& operator=(const EngineTestEnv&) = delete;

  template <class Component>
  void registerComponent() {
    ORV::registerClass<Component>(*m_engine.factoryMaps().components);
  }

  /// Cooks description into the data folder as name + ".ckd"; answers the scene
  /// path. CookCheck::JsonOnly writes what the engine's reader drops or changes, as given.
  ORV::FilePath writeScene(const std::string& name, const TavrinCook::Json& description,
                           TavrinCook::CookCheck check = TavrinCook::CookCheck::Full);
  /// Writes a data file as it is.
  void writeRaw(const std::string& name, const std::string& bytes) { m_data.write(name, bytes); }
  /// The path a scene written as name is loaded by ("levels/<name>").
  static ORV::FilePath levelPath(const std::string& name);
  /// Loads the scene written as name into a new world made active; answers its
  /// first scene (null when the world could not be made).
  ORV::Scene* loadLevel(const std::string& name);

  ORV::EngineRuntime& engine() { return m_engine; }
  const DataFolder& data() const { return m_data; }

 private:
  DataFolder m_data;

 public:
  LogCapture log;
  TemplateTable templates;

 private:
  Vesk::IPFileMgr m_fileMgr;
  ORV::EngineRuntime m_engine;

 public:
  ORV::SceneManager& scenes = m_engine.scenes();
  ORV::WorldManager& worlds = m_engine.worlds();
  ORV::ActorsManager& actors = m_engine.actors();
};

}  // namespace TestSupport
