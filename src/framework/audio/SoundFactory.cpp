#include "framework/audio/SoundFactory.h"

#include "framework/audio/AudioMgr.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/Sound.h"

namespace Vesk {

namespace {

AudioPlayer* createPlayerThrough(SoundFactory& factory, const std::string& name) {
  Sound* sound = factory.useSound(name);
  AudioPlayer* player = sound->createPlayer();
  // The player took its own use: drop the factory's, so the player alone keeps the sound.
  Resource::unuse(sound);
  return player;
}

}  // namespace

// ---- SimpleSoundFactory --------------------------------------------------------

SimpleSoundFactory::~SimpleSoundFactory() { performDeferredUnuses(); }

SimpleSoundFactory* SimpleSoundFactory::getInstance() {
  static SimpleSoundFactory* s_instance = new SimpleSoundFactory();
  return s_instance;
}

Sound* SimpleSoundFactory::useSound(const std::string& name) { return static_cast<Sound*>(useRes(name)); }

Resource* SimpleSoundFactory::createResource(const std::string& name) {
  return AudioMgr::getSingleton()->createSound(name);
}

// ---- SimpleStreamedSoundFactory ------------------------------------------------

SimpleStreamedSoundFactory* SimpleStreamedSoundFactory::getInstance() {
  static SimpleStreamedSoundFactory* s_instance = new SimpleStreamedSoundFactory();
  return s_instance;
}

Resource* SimpleStreamedSoundFactory::createResource(const std::string& name) {
  return AudioMgr::getSingleton()->createStreamedSound(name);
}

// ---- free functions ------------------------------------------------------------

Sound* getSoundByName(const std::string& name) { return SimpleSoundFactory::getInstance()->useSound(name); }

AudioPlayer* createSoundPlayerByName(const std::string& name) {
  return createPlayerThrough(*SimpleSoundFactory::getInstance(), name);
}

AudioPlayer* createStreamedPlayerByName(const std::string& name) {
  return createPlayerThrough(*SimpleStreamedSoundFactory::getInstance(), name);
}

}  // namespace Vesk
