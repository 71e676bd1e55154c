/*
 * Plays a sound on a button's press, release and cancel before handing the event to the base
 * button. Three slots each pair a counted sound with the player created from it; setSound fills a
 * slot, and an empty one stays silent. A shared loaded flag keeps player loads and releases
 * paired, whichever of setSound and load comes first.
 */
#include "frontend/menus/ButtonWithSound.h"

#include "framework/audio/AudioMgr.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/Sound.h"
#include "framework/audio/SoundFactory.h"

ButtonWithSound::ButtonWithSound(Vesk::ButtonListener* listener, int drawableId, int fontId,
                                 const char32_t* text, bool clickable)
    : Vesk::Button(listener, drawableId, fontId, text, clickable) {}

ButtonWithSound::ButtonWithSound(Vesk::ButtonListener* listener, Vesk::GameElement* drawable,
                                 Vesk::Font* font, const char32_t* text, bool clickable)
    : Vesk::Button(listener, drawable, font, text, clickable) {}

ButtonWithSound::~ButtonWithSound() {
  for (int i = 0; i < 3; ++i) {
    if (m_sounds[i] == nullptr) continue;
    // A player is released only if loaded, then deleted before the sound it came from is given
    // back.
    if (m_soundsLoaded && m_soundPlayers[i] != nullptr) m_soundPlayers[i]->release();
    delete m_soundPlayers[i];
    Vesk::Resource::unuseIfManaged(m_sounds[i]);
  }
}

void ButtonWithSound::setSound(int index, const std::string& path) {
  // Indexes outside 0 to 2 are ignored. The old sound goes first, so a failed lookup leaves the
  // slot empty.
  if (index < 0 || index > 2) return;
  if (m_sounds[index] != nullptr) {
    if (m_soundsLoaded && m_soundPlayers[index] != nullptr) m_soundPlayers[index]->release();
    delete m_soundPlayers[index];
    m_soundPlayers[index] = nullptr;
    Vesk::Resource::unuseIfManaged(m_sounds[index]);
    m_sounds[index] = nullptr;
  }
  // without an audio manager there is nothing to play
  if (Vesk::AudioMgr::getInstance() == nullptr) return;
  m_sounds[index] = Vesk::SimpleSoundFactory::getInstance()->useSound(path);
  if (m_sounds[index] == nullptr) return;
  m_soundPlayers[index] = m_sounds[index]->createPlayer();
  // After load() has run, a new player must be loaded here, as nothing else would do it.
  if (m_soundsLoaded && m_soundPlayers[index] != nullptr) m_soundPlayers[index]->load();
}

void ButtonWithSound::load() {
  for (Vesk::AudioPlayer* player : m_soundPlayers) {
    if (player != nullptr) player->load();
  }
  m_soundsLoaded = true;
  Vesk::Button::load();
}

void ButtonWithSound::release() {
  for (Vesk::AudioPlayer* player : m_soundPlayers) {
    if (player != nullptr) player->release();
  }
  m_soundsLoaded = false;
  Vesk::Button::release();
}

void ButtonWithSound::play(int index) {
  Vesk::AudioPlayer* player = m_soundPlayers[index];
  if (player == nullptr) return;
  // One player serves each slot, so a repeated event stops the earlier playback before starting
  // again.
  player->stop();
  player->start();
}

void ButtonWithSound::onReleased() {
  play(kRelease);
  Vesk::Button::onReleased();
}

void ButtonWithSound::onPressed() {
  play(kPress);
  Vesk::Button::onPressed();
}

void ButtonWithSound::onCancelled() {
  play(kCancel);
  Vesk::Button::onCancelled();
}
