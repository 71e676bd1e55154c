/*
 * Hands out sounds and players by name from two lazily made factories, one for decoded and one for
 * streamed sounds. A request goes through useSound to the inherited useRes, and the factory's
 * createResource has the audio manager make the sound. The player functions share one helper that
 * passes the sound's use on to the new player.
 */
#include "framework/audio/SoundFactory.h"

#include "framework/audio/AudioMgr.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/Sound.h"

namespace Vesk {

namespace {

// For a new sound the use count goes to 1 with useSound, to 2 when the player is constructed and
// back to 1 with unuse. Dropping the use before createPlayer could leave the sound without any.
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

namespace {
// made on first use and kept for the run: sounds released during exit still reach them
SimpleSoundFactory* s_soundFactory = nullptr;
SimpleStreamedSoundFactory* s_streamedSoundFactory = nullptr;
}  // namespace

SimpleSoundFactory* SimpleSoundFactory::getInstance() {
  if (!s_soundFactory) s_soundFactory = new SimpleSoundFactory();
  return s_soundFactory;
}

bool SimpleSoundFactory::resetInstance() {
  // Sounds still in use reach back to their factory when released, so it cannot go before them.
  if (s_soundFactory && s_soundFactory->getLiveCount() > 0) return false;
  delete s_soundFactory;
  s_soundFactory = nullptr;
  return true;
}

// The unchecked cast relies on createResource making nothing but sounds, in subclasses too.
Sound* SimpleSoundFactory::useSound(const std::string& name) { return static_cast<Sound*>(useRes(name)); }

Resource* SimpleSoundFactory::createResource(const std::string& name) {
  return AudioMgr::getSingleton()->createSound(name);
}

// ---- SimpleStreamedSoundFactory ------------------------------------------------

SimpleStreamedSoundFactory* SimpleStreamedSoundFactory::getInstance() {
  if (!s_streamedSoundFactory) s_streamedSoundFactory = new SimpleStreamedSoundFactory();
  return s_streamedSoundFactory;
}

bool SimpleStreamedSoundFactory::resetInstance() {
  if (s_streamedSoundFactory && s_streamedSoundFactory->getLiveCount() > 0) return false;
  delete s_streamedSoundFactory;
  s_streamedSoundFactory = nullptr;
  return true;
}

// This override is what makes the inherited useSound give streamed sounds.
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
