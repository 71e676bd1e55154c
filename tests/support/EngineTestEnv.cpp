/*
 * Runs the engine on templates and scenes that a test supplies. Templates go into a map that the
 * engine queries through the template source interface; scenes are cooked into the data folder and
 * loaded by path into a new active world. Define templates and write scenes before loading a level
 * that uses them.
 */
#include "support/EngineTestEnv.h"

#include "engine/core/ObjectHandle.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"

namespace TestSupport {

// ---- TemplateTable -------------------------------------------------------------------------

ORV::ActorTemplateInfo& TemplateTable::define(const std::string& fileName,
                                              std::vector<const ORV::TemplateActorComponent*> components,
                                              std::uint32_t updateType) {
  ORV::ActorTemplateInfo& info = m_templates[fileName];
  // Redefining resets every setting but keeps the map entry, so pointers already handed out stay
  // valid.
  info = ORV::ActorTemplateInfo{};
  info.componentTemplates = std::move(components);
  info.updateType = updateType;
  return info;
}

ORV::Actor_Template* TemplateTable::resolveActorTemplate(const ORV::FilePath& path) {
  // Only the file name counts; the folder part of the path is ignored.
  auto it = m_templates.find(path.name());
  return it != m_templates.end() ? reinterpret_cast<ORV::Actor_Template*>(&it->second) : nullptr;
}

ORV::ActorTemplateInfo TemplateTable::describe(const ORV::Actor_Template& actorTemplate) {
  // Undoes the cast in resolveActorTemplate, so it accepts only pointers that came from there.
  return *reinterpret_cast<const ORV::ActorTemplateInfo*>(&actorTemplate);
}

// ---- EngineTestEnv -------------------------------------------------------------------------

namespace {

ORV::EngineRuntimeOptions runtimeOptions(ORV::IActorTemplateSource& templates, bool withActorResources) {
  ORV::EngineRuntimeOptions options;
  options.templateSource = &templates;
  options.withoutActorResources = !withActorResources;
  return options;
}

}  // namespace

EngineTestEnv::EngineTestEnv(bool withActorResources)
    : m_engine(runtimeOptions(templates, withActorResources)) {}

ORV::FilePath EngineTestEnv::writeScene(const std::string& name, const TavrinCook::Json& description,
                                        TavrinCook::CookCheck check) {
  // For "room.isc" this writes data/room.isc.ckd but answers levels/room.isc, since data files are
  // found by name alone.
  m_data.write(name + ".ckd", TavrinCook::cookScene(description, check));
  return levelPath(name);
}

ORV::FilePath EngineTestEnv::levelPath(const std::string& name) {
  return ORV::FilePath::fromCString(("levels/" + name).c_str());
}

ORV::Scene* EngineTestEnv::loadLevel(const std::string& name) {
  ORV::SceneLoadRequest request;
  request.path = levelPath(name);
  request.noGrid = 1;
  const ORV::ObjectHandle handle = worlds.createAndLoadWorld(request);
  worlds.setActiveWorld(handle);
  // The handle is resolved only after loading, and gives null if no world stands behind it.
  auto* world = ORV::resolveHandleAs<ORV::World>(handle);
  return world != nullptr ? world->getFirstScene() : nullptr;
}

}  // namespace TestSupport
