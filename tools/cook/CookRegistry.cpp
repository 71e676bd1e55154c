/*
 * Answers the content tool's questions about classes, formats and names from lists filled at
 * start-up. Class look-ups walk the factory maps in the order they were added, and the first match
 * wins. Format look-ups go by class name, by a format's own data path, or by extension. Name texts
 * gathered from descriptions and requirements are tried before class names. The maps are held by
 * pointer, so the registry owns none of them.
 */
#include "cook/CookRegistry.h"

#include <algorithm>
#include <cctype>

#include "engine/actors/ActorComponent.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIBehavior.h"
#include "engine/core/BaseObject.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/events/Event.h"
#include "engine/physics/PhysWorld.h"
#include "engine/resources/ResourceManager.h"
#include "engine/spawn/ActorsManager.h"
#include "engine/templates/TemplateDatabase.h"
#include "engine/templates/TemplateObj.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/tween/TweenInstructions.h"
#include "engine/tween/TweenRegistries.h"

namespace TavrinCook {

// Each manager is asked for its maps only if its instance exists, so a partly started engine gives
// a smaller registry instead of a failure.
std::unique_ptr<CookRegistry> CookRegistry::forRunningEngine() {
  auto registry = std::make_unique<CookRegistry>();
  if (ORV::BaseObjectFactory* objects = ORV::BaseObjectFactory::instance())
    registry->addClassMap("scene objects", objects->getMap());
  if (ORV::ActorsManager* actors = ORV::ActorsManager::instance()) {
    registry->addClassMap("components", actors->getComponentFactory());
    registry->addClassMap("AI behaviour templates", actors->getAIBehaviorTemplateFactory());
    registry->addClassMap("AI action templates", actors->getAIActionTemplateFactory());
    registry->addClassMap("events", actors->getEventFactory());
    registry->addClassMap("anim-tree node templates", actors->getAnimTreeNodeTemplateFactory());
  }
  if (ORV::TemplateDatabase* templates = ORV::TemplateDatabase::instance()) {
    registry->addClassMap("component templates", templates->getComponentTemplateFactory());
    registry->addClassMap("template objects", templates->getTemplateObjectFactory());
  }
  if (ORV::ResourceManager* resources = ORV::ResourceManager::instance())
    registry->addClassMap("resources", resources->getDataClasses());
  // shapes stored in templates (zones, phantoms, hit shapes) are read through the physics world's factory
  if (ORV::PhysWorld* physics = ORV::PhysWorld::instance())
    registry->addClassMap("physics shapes", physics->getShapeFactory());
  registry->addClassMap("tween instruction templates", ORV::tweenInstructionTemplateRegistry());
  registry->addClassMap("tween instructions", ORV::tweenInstructionRegistry());
  // Some formats capture this registry by reference in their functions. It therefore has to keep
  // its address, which moving the returned unique_ptr does not change.
  registerCookFormats(*registry);
  return registry;
}

void CookRegistry::addClassMap(const std::string& role, const ORV::ClassFactoryMap& map) {
  m_maps.emplace_back(role, &map);
}

void CookRegistry::addFormat(Format format) { m_formats.push_back(std::move(format)); }

void CookRegistry::requireField(const std::string& className, const std::string& field,
                                const std::string& reason) {
  // by name: the class may be registered after this line runs
  m_requirements.push_back({ORV::NameId::fromCString(className.c_str()), {field, "", reason}});
  // Storing the text lets nameText answer for this id even when no map holds the class.
  m_names[m_requirements.back().classId.value()] = className;
}

void CookRegistry::requireFieldWith(const std::string& className, const std::string& whenGiven,
                                    const std::string& field, const std::string& reason) {
  // The record takes the demanded field first and the condition second, the reverse of the
  // parameters. For UPDATETYPE and UPDATELAYER it holds UPDATELAYER as the field and UPDATETYPE as
  // the condition.
  m_requirements.push_back({ORV::NameId::fromCString(className.c_str()), {field, whenGiven, reason}});
  m_names[m_requirements.back().classId.value()] = className;
}

// The match is exact, case included. The result points into m_formats, so a later addFormat can
// invalidate it.
const CookRegistry::Format* CookRegistry::findFormatByClass(const std::string& className) const {
  for (const Format& format : m_formats) {
    if (format.className == className) return &format;
  }
  return nullptr;
}

namespace {

std::string lowerCase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

/// The last part of a path, in lower case, without a ".ckd" or ".json" ending.
std::string dataFileName(const std::string& path) {
  // Without a separator find_last_of gives npos, and adding 1 wraps to 0, so the whole text is
  // kept. "World\Level.ISC.CKD" becomes "level.isc.ckd" here and "level.isc" after the loop.
  std::string name = lowerCase(path.substr(path.find_last_of("/\\") + 1));
  for (const char* suffix : {".ckd", ".json"}) {
    const std::size_t length = std::char_traits<char>::length(suffix);
    // The strict comparison keeps a name that is nothing but ".ckd" from becoming empty.
    if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0) {
      name.resize(name.size() - length);
      break;
    }
  }
  return name;
}

}  // namespace

const CookRegistry::Format* CookRegistry::findFormatByDataPath(const std::string& fileName) const {
  const std::string name = dataFileName(fileName);
  for (const Format& format : m_formats) {
    // Both sides are reduced to file names, so "out/KVDConfig.isg.ckd" finds the format of
    // "vesk/gameconfig/kvdconfig.isg". Formats without a path are skipped, or a path ending in a
    // slash would match them with its empty name.
    if (!format.dataPath.empty() && dataFileName(format.dataPath) == name) return &format;
  }
  return nullptr;
}

std::vector<const CookRegistry::Format*> CookRegistry::findFormatsByFileName(
    const std::string& fileName) const {
  // several formats may share an extension (".isg" game configuration files): a file read
  // from one format's own path is of that format
  if (const Format* format = findFormatByDataPath(fileName)) return {format};
  const std::string name = dataFileName(fileName);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  // The name is already in lower case, so an extension must be registered in lower case to match.
  const std::string extension = name.substr(dot);
  std::vector<const Format*> known;
  // Formats of unregistered classes are kept as later candidates, not dropped. Both lists preserve
  // registration order.
  std::vector<const Format*> unknown;
  for (const Format& format : m_formats) {
    if (format.extension != extension) continue;
    ORV::ClassId id;
    // A format with its own cook function needs no registered class to count as known.
    const bool isKnown = format.cook || (findClass(format.className, id) && findEntry(id) != nullptr);
    (isKnown ? known : unknown).push_back(&format);
  }
  // the game's material before the engine's when the game's classes are registered
  known.insert(known.end(), unknown.begin(), unknown.end());
  return known;
}

const CookRegistry::Format* CookRegistry::findFormatByFileName(const std::string& fileName) const {
  const std::vector<const Format*> formats = findFormatsByFileName(fileName);
  return formats.empty() ? nullptr : formats.front();
}

const ORV::ClassFactoryEntry* CookRegistry::findEntry(ORV::ClassId id) const {
  for (const auto& [role, map] : m_maps) {
    if (const ORV::ClassFactoryEntry* entry = map->find(id)) return entry;
  }
  return nullptr;
}

bool CookRegistry::findClass(const std::string& name, ORV::ClassId& out) const {
  for (const auto& [role, map] : m_maps) {
    // The maps are keyed by id, so a name needs a scan through the entries. On failure out is left
    // unchanged.
    for (const auto& [id, entry] : *map) {
      if (entry.className != nullptr && name == entry.className) {
        out = ORV::ClassId(id);
        return true;
      }
    }
  }
  return false;
}

// Null means either that no map holds the id or that its entry has no name.
const char* CookRegistry::className(ORV::ClassId id) const {
  const ORV::ClassFactoryEntry* entry = findEntry(id);
  return entry != nullptr ? entry->className : nullptr;
}

std::vector<JsonNames::RequiredField> CookRegistry::requiredFields(ORV::ClassId id) const {
  std::vector<RequiredField> fields;
  const ORV::ClassFactoryEntry* entry = findEntry(id);
  for (const Requirement& requirement : m_requirements) {
    // With an isKindOf function, a requirement on "Actor" also reaches the classes derived from
    // it. Without an entry or that function, only the very same id matches.
    const bool applies = entry != nullptr && entry->isKindOf != nullptr ? entry->isKindOf(requirement.classId)
                                                                        : requirement.classId == id;
    if (applies) fields.push_back(requirement.required);
  }
  return fields;
}

void CookRegistry::rememberName(const std::string& text) const {
  // emplace keeps the first text stored for an id; a later one with the same id is ignored.
  m_names.emplace(ORV::NameId::fromCString(text.c_str()).value(), text);
}

const char* CookRegistry::nameText(ORV::NameId id) const {
  auto it = m_names.find(id.value());
  if (it != m_names.end()) return it->second.c_str();
  return className(id);
}

// The bases are tried in turn and the first that fits does the serializing. Another kind of object
// needs its own branch here, otherwise it gets false and the serializer is not touched.
bool serializeObject(ORV::IRTTIObject& object, ORV::CSerializerObject& serializer, std::uint32_t flags) {
  if (auto* base = dynamic_cast<ORV::BaseObject*>(&object)) {
    base->serialize(serializer, flags);
  } else if (auto* templateObject = dynamic_cast<ORV::TemplateObjBase*>(&object)) {
    templateObject->serialize(serializer, flags);
  } else if (auto* component = dynamic_cast<ORV::ActorComponent*>(&object)) {
    component->serialize(serializer, flags);
  } else if (auto* event = dynamic_cast<ORV::Event*>(&object)) {
    event->serialize(serializer, flags);
  } else if (auto* instructionTemplate = dynamic_cast<ORV::TweenInstruction_Template*>(&object)) {
    instructionTemplate->serialize(serializer, flags);
  } else if (auto* instruction = dynamic_cast<ORV::TweenInstruction*>(&object)) {
    instruction->serialize(serializer, flags);
  } else if (auto* actionTemplate = dynamic_cast<ORV::AIAction_Template*>(&object)) {
    actionTemplate->serialize(serializer, flags);
  } else if (auto* behaviorTemplate = dynamic_cast<ORV::TemplateAIBehavior*>(&object)) {
    behaviorTemplate->serialize(serializer, flags);
  } else if (auto* config = dynamic_cast<ORV::ZodudConfig*>(&object)) {
    config->serialize(serializer, flags);
  } else {
    return false;
  }
  return true;
}

}  // namespace TavrinCook
