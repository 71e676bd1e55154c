#include "engine/sound/Sound.h"

#include <string>

#include "engine/resources/ResourceManager.h"
#include "framework/audio/AudioMgr.h"
#include "framework/audio/Sound.h"

namespace ORV {

Sound::~Sound() { releaseData(); }

void Sound::releaseData() {
  if (m_platformSound != nullptr) {
    m_platformSound->release();
    delete m_platformSound;
  }
  m_platformSound = nullptr;
  m_liveInstances = 0;
}

bool Sound::loadData() {
  if (m_platformSound == nullptr) {
    if (Vesk::AudioMgr* audio = Vesk::AudioMgr::getInstance()) {
      char path[FilePath::kTextBufferSize];
      getPath().toCString(path);
      m_platformSound = audio->createSound(std::string(path));
      if (m_platformSound != nullptr) m_platformSound->load();
    }
  }
  if (ResourceManager* manager = ResourceManager::instance()) manager->markLoaded(this);
  return true;
}

}  // namespace ORV
