// Scene cooking: JSON description -> engine objects -> cooked bytes.
#include "cook/CookScene.h"

#include <cstring>
#include <fstream>
#include <memory>

#include "cook/CookError.h"
#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/MemoryArchive.h"
#include "engine/core/SerializeContainers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Zodud.h"
#include "engine/spawn/SubSceneActor.h"

namespace TavrinCook {

using nlohmann::json;

namespace {

/// An element written as a bare class id: a class the reader may not know.
class RawClassElement final : public ORV::Pickable {
 public:
  // buildActor returns this in place of a real actor, hence the Actor object type.
  explicit RawClassElement(ORV::ClassId id) : m_id(id) { setObjectType(ORV::ObjectType::Actor); }
  ORV::ClassId getClassId() const override { return m_id; }
  // Left empty so that the element adds no fields of its own.
  void serialize(ORV::CSerializerObject&, std::uint32_t) override {}

 private:
  ORV::ClassId m_id;
};

// Takes a JSON integer or a string holding one; a fraction such as 1.5 is refused.
std::uint32_t parseU32(const json& value, const char* field) {
  if (value.is_number_unsigned() || value.is_number_integer()) return value.get<std::uint32_t>();
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    try {
      std::size_t used = 0;
      // Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, and "020" does too,
      // as octal. Comparing used with the length refuses trailing text such as "12abc". What stoul
      // throws is swallowed, so bad text ends in the CookError below that names the field.
      const unsigned long parsed = std::stoul(text, &used, 0);
      if (used == text.size()) return std::uint32_t(parsed);
    } catch (const std::exception&) {
    }
  }
  throw CookError(std::string("field \"") + field + "\": expected a number");
}

ORV::NameId parseNameId(const json& value, const char* field) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    // Text starting with "0x" is the id itself, and other text is a name to convert. The string
    // "12" is therefore a name, while the number 12 is an id.
    if (text.rfind("0x", 0) == 0) return ORV::NameId(parseU32(value, field));
    return ORV::NameId::fromCString(text.c_str());
  }
  return ORV::NameId(parseU32(value, field));
}

ORV::Vector2 parseVector2(const json& value, const char* field) {
  if (!value.is_array() || value.size() != 2)
    throw CookError(std::string("field \"") + field + "\": expected [x, y]");
  // An element that is not a number makes get throw a json exception, not a CookError; the callers
  // further up handle both.
  return {value[0].get<float>(), value[1].get<float>()};
}

ORV::Vector3 parseVector3(const json& value, const char* field) {
  if (!value.is_array() || (value.size() != 2 && value.size() != 3))
    throw CookError(std::string("field \"") + field + "\": expected [x, y, z]");
  // The third value is optional: [3, 4] gives a z of 0.
  return {value[0].get<float>(), value[1].get<float>(), value.size() == 3 ? value[2].get<float>() : 0.0f};
}

ORV::FilePath parsePath(const json& value, const char* field) {
  if (!value.is_string()) throw CookError(std::string("field \"") + field + "\": expected a path");
  return ORV::FilePath::fromCString(value.get<std::string>().c_str());
}

/// Gives object the unique id: the id is read like any serialized field.
void setUniqueId(ORV::BaseObject& object, std::uint64_t id) {
  std::uint8_t bytes[8];
  // Most significant byte first: the id 0x0102030405060708 is laid out as 01 02 up to 08.
  for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(id >> (56 - 8 * i));
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes, sizeof(bytes), "unique id"), true);
  // The qualified call bypasses overrides in derived classes, which could ask for more than the
  // eight bytes supplied.
  object.BaseObject::serializeFields(reader, 0);
}

// Shared by zoduds and actors. A key that is absent leaves the object's own default in place.
void placeObject(ORV::Pickable& object, const json& desc) {
  if (desc.contains("name")) object.setName(desc["name"].get<std::string>().c_str());
  if (desc.contains("pos")) {
    const ORV::Vector3 pos = parseVector3(desc["pos"], "pos");
    // The position is split: x and y go to the initial position, z to the depth.
    object.setInitialPos({pos.x, pos.y});
    object.setInitialDepth(pos.z);
  }
  if (desc.contains("box")) {
    const json& box = desc["box"];
    if (!box.is_array() || box.size() != 2)
      throw CookError("field \"box\": expected [[minx, miny], [maxx, maxy]]");
    object.setLocalBoundingBox({parseVector2(box[0], "box"), parseVector2(box[1], "box")});
  }
  if (desc.contains("updateType")) {
    object.setUpdateType(ORV::UpdateType(parseU32(desc["updateType"], "updateType")), true);
  }
}

ORV::Zodud* buildZodud(const json& desc) {
  // The unique_ptr frees the piece if a later field throws; release then hands ownership to the
  // caller.
  auto piece = std::make_unique<ORV::Zodud>();
  placeObject(*piece, desc);
  if (desc.contains("points")) {
    for (const json& point : desc["points"]) piece->points().push_back(parseVector2(point, "points"));
  }
  if (desc.contains("loop")) piece->setLoop(desc["loop"].get<bool>());
  if (desc.contains("config")) piece->setConfigPath(parsePath(desc["config"], "config"));
  return piece.release();
}

ORV::Pickable* buildActor(const json& desc) {
  // A "classId" entry ends here, so its name, position, template and components are not read. Its
  // "id" still counts, because cookScene handles that.
  if (desc.contains("classId"))
    return new RawClassElement(ORV::ClassId(parseU32(desc["classId"], "classId")));
  const ORV::ClassId classId =
      desc.contains("class") ? parseNameId(desc["class"], "class") : ORV::NameId::fromCString("Actor");
  ORV::BaseObjectFactory* factory = ORV::BaseObjectFactory::instance();
  ORV::BaseObject* created = factory != nullptr ? factory->createObjectByClassId(classId) : nullptr;
  // The kind must be checked before the static_cast below, which checks nothing at run time. The
  // unwanted object is deleted here because no smart pointer holds it yet.
  if (created == nullptr || !created->isKindOf(ORV::Actor::kClassId)) {
    delete created;
    throw CookError("actor class " + std::to_string(classId.value()) + " is not a registered actor class");
  }
  std::unique_ptr<ORV::Actor> actor(static_cast<ORV::Actor*>(created));
  placeObject(*actor, desc);
  if (desc.contains("template")) actor->setTemplatePath(parsePath(desc["template"], "template"));
  if (desc.contains("subScene")) {
    // This check is what makes the following downcast valid.
    if (!actor->isKindOf(ORV::SubSceneActor::kClassId))
      throw CookError("field \"subScene\": the actor is no SubSceneActor");
    static_cast<ORV::SubSceneActor&>(*actor).setSubScenePath(parsePath(desc["subScene"], "subScene"));
  }
  if (desc.contains("components")) {
    // CookEnvironment installs this factory when none is set. If it is null, the first listed
    // component is refused as unregistered.
    const ORV::ClassFactoryMap* components = ORV::actorServices().componentFactory;
    for (const json& entry : desc["components"]) {
      const ORV::ClassId id = parseNameId(entry, "components");
      ORV::ActorComponent* component =
          components != nullptr ? ORV::createObjectOfKindAs<ORV::ActorComponent>(*components, id) : nullptr;
      if (component == nullptr)
        throw CookError("component " + entry.dump() + " is not a registered component");
      actor->addComponent(component);
    }
  }
  return actor.release();
}

// Keys left out keep the defaults of SceneLink.
ORV::SceneLink buildLink(const json& desc) {
  ORV::SceneLink link;
  if (desc.contains("joinPoint")) link.joinPoint = parseVector2(desc["joinPoint"], "joinPoint");
  if (desc.contains("first")) link.firstPiece.parse(desc["first"].get<std::string>());
  if (desc.contains("firstIndex")) link.firstIndex = parseU32(desc["firstIndex"], "firstIndex");
  if (desc.contains("second")) link.secondPiece.parse(desc["second"].get<std::string>());
  if (desc.contains("secondIndex")) link.secondIndex = parseU32(desc["secondIndex"], "secondIndex");
  return link;
}

}  // namespace

// Builds real engine objects from the description and lets the scene's own serialize write them,
// so the file layout is not repeated here. Zoduds are added before actors, each in the order
// listed.
std::vector<std::uint8_t> cookScene(const json& description) {
  // Checked first because value() below throws a json exception on anything but an object.
  if (!description.is_object()) throw CookError("a scene description is a JSON object");
  ORV::Scene scene;
  // Ids are collected while building and applied only after the objects have joined the scene. The
  // pointers are plain ones, used while the scene is still alive.
  std::vector<std::pair<ORV::Pickable*, std::uint64_t>> ids;
  try {
    for (const json& desc : description.value("zoduds", json::array())) {
      ORV::Zodud* piece = buildZodud(desc);
      scene.addPickable(piece);
      if (desc.contains("id")) ids.emplace_back(piece, desc["id"].get<std::uint64_t>());
    }
    for (const json& desc : description.value("actors", json::array())) {
      ORV::Pickable* actor = buildActor(desc);
      scene.addPickable(actor);
      if (desc.contains("id")) ids.emplace_back(actor, desc["id"].get<std::uint64_t>());
    }
  } catch (const json::exception& e) {
    throw CookError(std::string("bad scene description: ") + e.what());
  }
  scene.flushPendingAdds();
  // ids last: joining the scene renumbers duplicates, the file keeps them as written
  for (auto& [object, id] : ids) setUniqueId(*object, id);
  if (description.contains("id")) setUniqueId(scene, description["id"].get<std::uint64_t>());

  if (description.contains("sceneWord")) scene.setSceneWord(parseU32(description["sceneWord"], "sceneWord"));
  if (description.contains("sceneTag")) scene.setSceneTag(parseNameId(description["sceneTag"], "sceneTag"));
  for (const json& path : description.value("pathList", json::array()))
    scene.pathList().push_back(parsePath(path, "pathList"));
  if (description.contains("extraPath")) scene.setExtraPath(parsePath(description["extraPath"], "extraPath"));
  for (const json& desc : description.value("links", json::array()))
    scene.getLinks().push_back(buildLink(desc));
  ORV::MemoryArchive archive;
  {
    // The inner block ends the writer's life before the archive's bytes are read.
    ORV::CSerializerObjectBinary writer(&archive, false);
    // serializer flag 4: write without the side effects of a data read (actors unloading
    // their components before reading new ones)
    writer.setFlags(writer.getFlags() | 4u);
    scene.serialize(writer, ORV::SerializeFlags::kData);
  }
  const std::uint8_t* data = archive.getData();
  // The bytes are copied because the archive is local to this function.
  return std::vector<std::uint8_t>(data, data + archive.getSize());
}

// Reads, parses, cooks and writes in that order. Each failure sets error and returns false, and
// the output path is not touched until the complete bytes are in the temporary file.
bool cookFile(const std::string& kind, const std::string& inputPath, const std::string& outputPath,
              std::string& error) {
  std::ifstream input(inputPath);
  if (!input) {
    error = "cannot open " + inputPath;
    return false;
  }
  json description;
  try {
    description = json::parse(input);
  } catch (const json::exception& e) {
    error = inputPath + ": " + e.what();
    return false;
  }
  std::vector<std::uint8_t> bytes;
  try {
    if (kind == "scene") {
      bytes = cookScene(description);
    } else {
      error = "unknown kind \"" + kind + "\" (known: scene)";
      return false;
    }
  } catch (const CookError& e) {
    error = inputPath + ": " + e.what();
    return false;
  } catch (const json::exception& e) {
    // cookScene turns json exceptions into CookError only while building zoduds and actors. Those
    // from later fields, such as a link whose "first" is not a string, arrive here unchanged.
    error = inputPath + ": " + e.what();
    return false;
  }
  // written beside the target and renamed, so a failed run leaves no half file
  const std::string temporary = outputPath + ".tmp";
  {
    // trunc discards what an earlier run may have left under this name. The block closes the
    // stream before the rename.
    std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!output) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  // Adding only a suffix keeps both names in one directory, so the rename does not have to cross
  // file systems.
  if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
    error = "cannot rename " + temporary + " to " + outputPath;
    return false;
  }
  return true;
}

}  // namespace TavrinCook
