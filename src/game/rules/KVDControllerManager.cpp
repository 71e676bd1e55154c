#include "game/rules/KVDControllerManager.h"

namespace ORV {

void KVDControllerManager::loadGameConfig() {
  m_worldMusic.clear();
  // one loop per world so far: the three slots of a world share it
  for (int world = 1; world <= kWorldCount; ++world) {
    const std::string name = "sfx/music/Mus_world" + std::to_string(world);
    m_worldMusic.push_back({name, name, name});
  }
  m_specialMusic = {"sfx/music/sfx_countdown_vells_loop", "sfx/music/sfx_deathtooth_loop"};
  m_loaded = true;
}

std::array<std::string, 3> KVDControllerManager::getWorldMusic(int world) const {
  if (world < 0 || world >= static_cast<int>(m_worldMusic.size())) return {};
  return m_worldMusic[static_cast<std::size_t>(world)];
}

std::string KVDControllerManager::getSpecialMusic(int index) const {
  if (index < 0 || index >= static_cast<int>(m_specialMusic.size())) return {};
  return m_specialMusic[static_cast<std::size_t>(index)];
}

}  // namespace ORV
