/*
 * Holds the platform sound of one resource and delays its deletion while players still use it.
 * loadData makes it, releaseData deletes it or sets it aside, and removeLiveInstance clears what
 * was set aside once the live count reaches zero.
 */
#include "engine/sound/Sound.h"

#include <string>

#include "engine/resources/ResourceManager.h"
#include "framework/audio/AudioMgr.h"
#include "framework/audio/Sound.h"

namespace ORV {

Sound::~Sound() {
  // releaseData can add the current sound to m_setAside, so it has to run before the loop.
  releaseData();
  for (Vesk::Sound* sound : m_setAside) deletePlatformSound(sound);
}

void Sound::deletePlatformSound(Vesk::Sound* sound) {
  sound->release();
  delete sound;
}

void Sound::releaseData() {
  if (m_platformSound != nullptr) {
    // a player still playing it releases it when it goes: delete it only then
    if (m_liveInstances > 0)
      m_setAside.push_back(m_platformSound);
    else
      deletePlatformSound(m_platformSound);
  }
  m_platformSound = nullptr;
}

void Sound::removeLiveInstance() {
  if (m_liveInstances > 0) --m_liveInstances;
  if (m_liveInstances > 0) return;
  for (Vesk::Sound* sound : m_setAside) deletePlatformSound(sound);
  m_setAside.clear();
}

bool Sound::loadData() {
  // A repeated load keeps the platform sound already there.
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
