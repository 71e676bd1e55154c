// The formats the content tool cooks: one line each. A format is a root class
// (the "NAME" of a description) and the extension of its data files; checks a
// description must pass beyond the class's own fields follow.
#include <utility>

#include "cook/CookAnimation.h"
#include "cook/CookAtlas.h"
#include "cook/CookRegistry.h"
#include "engine/camera/CameraShake.h"
#include "engine/gameplay/FactionManager.h"

namespace TavrinCook {

void registerCookFormats(CookRegistry& registry) {
  registry.addFormat({"Scene", ".isc"});
  registry.addFormat({"Actor_Template", ".act"});
  // the game reads every material file as its own material class (the engine's fields, then the game's)
  registry.addFormat({"Tav_GameMaterial_Template", ".gmt"});
  registry.addFormat({"GameMaterial_Template", ".gmt"});
  // three configuration files share ".isg": the engine and the game read each from its own path
  CookRegistry::Format factions("FactionManager_Template", ".isg");
  factions.dataPath = ORV::FactionManager::kConfigPath;
  registry.addFormat(std::move(factions));
  CookRegistry::Format cameraShakes("CameraShakeConfig_Template", ".isg");
  cameraShakes.dataPath = ORV::CameraShakeConfig_Template::kConfigPath;
  registry.addFormat(std::move(cameraShakes));
  // the game's worlds, levels and music (the game's own class, read from the game's own path)
  CookRegistry::Format gameConfig("KVD_Config_Template", ".isg");
  gameConfig.dataPath = "vesk/gameconfig/kvdconfig.isg";
  registry.addFormat(std::move(gameConfig));
  registry.addFormat({"FeedbackFXManager_Template", ".frt"});
  registry.addFormat({"ZodudConfig", ".fcg"});
  registry.addFormat(atlasCookFormat(registry));

  // animation data: objects with a symmetric serialize of their own, cooked by their own JSON roads
  const AnimJsonNames names{[&registry](ORV::NameId id) { return registry.nameText(id); },
                            [&registry](const std::string& text) { registry.rememberName(text); }};
  for (const AnimCookFormat& format : animCookFormats()) {
    registry.addFormat(
        {format.className, format.extension,
         [cook = format.cook, names](const Json& description, std::vector<std::uint8_t>& out,
                                     std::string& error) { return cook(description, out, error, names); },
         [dump = format.dump, names](const std::vector<std::uint8_t>& bytes, Json& out, std::string& error) {
           return dump(bytes, out, error, names);
         }});
  }

  registry.requireField("Actor", "LUA", "the actor's template (the engine drops an actor without one)");
  registry.requireFieldWith(
      "Actor", "UPDATETYPE", "UPDATELAYER",
      "an actor's own UPDATETYPE stands only with UPDATELAYER 1 (else its template's does)");
}

}  // namespace TavrinCook
