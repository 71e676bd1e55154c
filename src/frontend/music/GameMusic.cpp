/*
 * Chooses which track the front end plays and keeps the needed ones loaded through a MusicMgr,
 * which does the loading and fading. Tracks are held as integer ids, with -1 for none.
 * playLevelTrack picks a track for a level, loads world or special music on demand and hands the
 * id to startMusic; the fade then advances as update is called. The last chosen world and special
 * index are remembered, so choosing them again loads nothing.
 */
#include "frontend/music/GameMusic.h"

#include <string>

#include "engine/core/EngineRandom.h"
#include "framework/audio/AudioPlayer.h"
#include "frontend/music/MusicMgr.h"
#include "game/rules/KVDControllerManager.h"
#include "services/PlayerData.h"

GameMusic::GameMusic() : m_music(std::make_unique<MusicMgr>()) {}

// Defaulted here because the header only forward-declares MusicMgr, and unique_ptr needs the
// complete type to delete it.
GameMusic::~GameMusic() = default;

void GameMusic::load() {
  m_menuMusic = m_music->loadMusic(kMenuMusic);
  m_landOfDeadMusic = m_music->loadMusic(kLandOfDeadMusic);
  if (Vesk::AudioPlayer* player = m_music->getPlayer(m_landOfDeadMusic)) player->setFade(kMusicFade);
}

void GameMusic::release() {
  releaseWorldMusic();
  for (int32_t* id : {&m_menuMusic, &m_specialMusicId, &m_landOfDeadMusic}) {
    if (*id >= 0) m_music->releaseMusic(*id);
    *id = -1;
  }
  // Without this reset, selecting the same world again would return early and leave its slots at
  // -1.
  m_currentWorldMusic = -1;
  m_currentSpecialMusic = -1;
}

void GameMusic::releaseWorldMusic() {
  for (int slot = 0; slot < 3; ++slot) {
    const int32_t id = m_worldMusic[slot];
    // slots that name the same track share it: it goes once
    bool sharedWithEarlier = false;
    // MusicMgr::releaseMusic asserts on an id it no longer holds, so a shared id must go once.
    // With ids {4, 4, 5}, slot 1 matches slot 0 and is skipped. The slots are cleared only after
    // the loop, since this comparison needs the earlier ids.
    for (int earlier = 0; earlier < slot; ++earlier) sharedWithEarlier |= m_worldMusic[earlier] == id;
    if (id >= 0 && !sharedWithEarlier) m_music->releaseMusic(id);
  }
  for (int32_t& id : m_worldMusic) id = -1;
}

void GameMusic::update(int64_t stepMs) { m_music->update(stepMs); }

void GameMusic::playMenuTrack(int64_t fadeMs) {
  if (m_menuMusic >= 0) m_music->startMusic(m_menuMusic, fadeMs);
}

void GameMusic::playLevelTrack(int level, int world, bool backToMenus) {
  int32_t track = m_menuMusic;
  if (level != PlayerData::kHubLevel && !backToMenus) {
    if (level == 51 || level == 56 || level == 62 || level == 67) {
      selectSpecialMusic(0);
      track = m_specialMusicId;
    } else if (level % 10 == 9) {
      track = m_landOfDeadMusic;
    } else {
      selectWorldMusic(world);
      // A slot without a track name holds -1; if the draw lands on it, the check below starts
      // nothing.
      track = m_worldMusic[ORV::engineRandomStream(ORV::EngineRandomStream::kMusicChoices).nextU32() % 3];
    }
  }
  if (track >= 0 && track != m_music->getPlayingId()) m_music->startMusic(track, kMusicStartFadeMs);
}

void GameMusic::selectWorldMusic(int world) {
  if (world == m_currentWorldMusic) return;
  releaseWorldMusic();
  if (m_specialMusicId >= 0) m_music->releaseMusic(m_specialMusicId);
  m_specialMusicId = -1;
  // Back to -1 so that selectSpecialMusic(0) below does not take track 0 for loaded and return
  // early.
  m_currentSpecialMusic = -1;
  if (world == 5 || world == 6) selectSpecialMusic(0);
  if (ORV::KVDControllerManager* config = ORV::KVDControllerManager::instance()) {
    const auto names = config->getWorldMusic(world);
    for (int slot = 0; slot < 3; ++slot) {
      if (names[slot].empty()) continue;
      // a world may name one track in several slots: it is loaded (and streamed) once
      for (int earlier = 0; earlier < slot && m_worldMusic[slot] < 0; ++earlier) {
        if (names[earlier] == names[slot]) m_worldMusic[slot] = m_worldMusic[earlier];
      }
      if (m_worldMusic[slot] >= 0) continue;
      m_worldMusic[slot] = m_music->loadMusic(names[slot] + ".mp3");
      if (Vesk::AudioPlayer* player = m_music->getPlayer(m_worldMusic[slot])) player->setFade(kMusicFade);
    }
  }
  m_currentWorldMusic = world;
}

void GameMusic::selectSpecialMusic(int index) {
  if (index == m_currentSpecialMusic) return;
  if (m_specialMusicId >= 0) m_music->releaseMusic(m_specialMusicId);
  m_specialMusicId = -1;
  if (ORV::KVDControllerManager* config = ORV::KVDControllerManager::instance()) {
    const std::string name = config->getSpecialMusic(index);
    if (!name.empty()) {
      m_specialMusicId = m_music->loadMusic(name + ".mp3");
      if (Vesk::AudioPlayer* player = m_music->getPlayer(m_specialMusicId)) player->setFade(kMusicFade);
    }
  }
  m_currentSpecialMusic = index;
}
