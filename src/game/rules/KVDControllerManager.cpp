/*
 * Holds the level and music tables in fixed arrays and checks every index, so a bad index reads as
 * empty or null and a bad write does nothing. The constructor puts default music names in place
 * first; load then requests the configuration, whose onLoaded writes back through setLevel and
 * setWorldMusic before getTemplate's result is stored in m_config.
 */
#include "game/rules/KVDControllerManager.h"

#include <utility>

#include "engine/core/FilePath.h"
#include "engine/templates/TemplateDatabase.h"
#include "game/rules/KVD_Config_Template.h"

namespace ORV {

namespace {

bool isLevelIndex(int index) { return index >= 0 && index < KVDControllerManager::kLevelEntries; }

}  // namespace

KVDControllerManager::KVDControllerManager() {
  // one loop per world until the configuration names three
  for (int world = 0; world < kMusicWorlds; ++world) {
    // The number in the name is one-based: world 0 gets "sfx/music/Mus_world1" and world 6 gets
    // "sfx/music/Mus_world7", repeated in all three columns.
    const std::string name = "sfx/music/Mus_world" + std::to_string(world + 1);
    m_worldMusic[std::size_t(world)] = {name, name, name};
  }
}

void KVDControllerManager::load() {
  TemplateDatabase* templates = TemplateDatabase::instance();
  if (templates == nullptr) return;
  const FilePath path = FilePath::fromCString(KVD_Config_Template::kConfigPath);
  templates->addClient(path.getNameId(), this);
  // finishing the load runs the configuration's onLoaded, which fills the tables
  m_config = templates->getTemplate<KVD_Config_Template>(this, path);
}

const KVDControllerManager::ConfiguredLevel* KVDControllerManager::getLevel(int index) const {
  if (!isLevelIndex(index)) return nullptr;
  const std::optional<ConfiguredLevel>& level = m_levels[std::size_t(index)];
  // The pointer leads into m_levels itself, so a later setLevel on this entry changes what its
  // holder sees.
  return level.has_value() ? &*level : nullptr;
}

void KVDControllerManager::setLevel(int index, ConfiguredLevel level) {
  if (isLevelIndex(index)) m_levels[std::size_t(index)] = std::move(level);
}

std::array<std::string, KVDControllerManager::kMusicsPerWorld> KVDControllerManager::getWorldMusic(
    int world) const {
  if (world < 0 || world >= kMusicWorlds) return {};
  return m_worldMusic[std::size_t(world)];
}

void KVDControllerManager::setWorldMusic(int world, int column, std::string name) {
  if (world < 0 || world >= kMusicWorlds || column < 0 || column >= kMusicsPerWorld) return;
  m_worldMusic[std::size_t(world)][std::size_t(column)] = std::move(name);
}

std::string KVDControllerManager::getSpecialMusic(int index) const {
  static const char* const kSpecialMusic[] = {"sfx/music/sfx_countdown_vells_loop",
                                              "sfx/music/sfx_deathtooth_loop"};
  if (index < 0 || index >= int(std::size(kSpecialMusic))) return {};
  return kSpecialMusic[index];
}

}  // namespace ORV
