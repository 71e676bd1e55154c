/*
 * Loads tracks under integer ids and cross-fades between two of them. startMusic makes a track the
 * incoming one and starts its player at its present volume; update then raises it while lowering
 * the playing track, and at full volume the incoming track takes over as the playing one. Both
 * fades share one step, and m_fading lets update return at once when nothing is changing.
 */
#include "frontend/music/MusicMgr.h"

#include <algorithm>
#include <cstdio>

#include "framework/Assert.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/SoundFactory.h"

namespace {

MusicMgr* s_instance = nullptr;

// A 500 ms fade gives 0.002 per millisecond, so a 16 ms update moves the volume by 0.032. Zero is
// handled apart to avoid a division by zero: a step of 1 completes the fade in an update of 1 ms
// or more.
float stepFor(int64_t fadeMs) { return fadeMs == 0 ? 1.0f : 1.0f / static_cast<float>(fadeMs); }

}  // namespace

MusicMgr::MusicMgr(PlayerMaker maker) : m_maker(std::move(maker)) {
  if (!m_maker) m_maker = [](const std::string& path) { return Vesk::createStreamedPlayerByName(path); };
  s_instance = this;
}

MusicMgr::~MusicMgr() {
  for (auto& [id, player] : m_musicMap) {
    if (player) player->release();
  }
  m_musicMap.clear();
  // A manager made later may have taken the pointer over; it is then left alone.
  if (s_instance == this) s_instance = nullptr;
}

MusicMgr* MusicMgr::getSingleton() { return s_instance; }

int32_t MusicMgr::loadMusic(const std::string& path) {
  std::printf("load music %s\n", path.c_str());
  std::unique_ptr<Vesk::AudioPlayer> player(m_maker(path));
  if (player) {
    player->load();
    player->setLooping(true);
    player->setVolume(0.0f);
  }
  const int32_t id = m_nextId++;
  // The id is stored even when the maker returned null. getPlayer then gives null for it, and
  // startMusic asserts.
  m_musicMap[id] = std::move(player);
  return id;
}

void MusicMgr::releaseMusic(int32_t id) {
  auto it = m_musicMap.find(id);
  VESK_ASSERT_TEXT(it != m_musicMap.end(), "it != musicMap.end()");
  if (it->second) it->second->release();
  m_musicMap.erase(it);
  // update looks these ids up and uses the player unchecked, so neither may name an erased track.
  if (m_playingId == id) m_playingId = -1;
  if (m_incomingId == id) m_incomingId = -1;
}

Vesk::AudioPlayer* MusicMgr::getPlayer(int32_t id) const {
  auto it = m_musicMap.find(id);
  return it == m_musicMap.end() ? nullptr : it->second.get();
}

void MusicMgr::startMusic(int32_t id, int64_t fadeMs) {
  Vesk::AudioPlayer* player = getPlayer(id);
  VESK_ASSERT_TEXT(player != nullptr, "getPlayer(music)");
  if (id == m_incomingId) return;
  // The playing track comes back up from its present volume instead of fading out.
  if (id == m_playingId) m_playingId = -1;
  // Only one track can be incoming, so an earlier one is cut at once, not faded. Its volume
  // returns to 0 so that a later start fades in from silence.
  if (m_incomingId != -1) {
    Vesk::AudioPlayer* other = getPlayer(m_incomingId);
    other->stop();
    other->setVolume(0.0f);
  }
  m_incomingId = id;
  player->start();
  m_fadeStep = stepFor(fadeMs);
  m_fading = true;
}

void MusicMgr::stopMusic(int64_t fadeMs) {
  if (m_incomingId != -1) {
    Vesk::AudioPlayer* incoming = getPlayer(m_incomingId);
    incoming->stop();
    incoming->setVolume(0.0f);
  }
  m_incomingId = -1;
  m_fadeStep = stepFor(fadeMs);
  m_fading = true;
}

void MusicMgr::update(int64_t elapsedMs) {
  if (!m_fading) return;
  const float delta = static_cast<float>(elapsedMs) * m_fadeStep;
  bool running = false;
  if (m_playingId != -1) {
    Vesk::AudioPlayer* playing = getPlayer(m_playingId);
    const float v = playing->getVolume() - delta;
    if (v <= 0.0f) {
      playing->stop();
      m_playingId = -1;
    } else {
      running = true;
    }
    playing->setVolume(std::clamp(v, 0.0f, 1.0f));
  }
  if (m_incomingId != -1) {
    Vesk::AudioPlayer* incoming = getPlayer(m_incomingId);
    const float v = incoming->getVolume() + delta;
    if (v >= 1.0f) {
      // Full volume before the other is silent: the other is cut.
      if (m_playingId != -1) {
        Vesk::AudioPlayer* playing = getPlayer(m_playingId);
        playing->stop();
        playing->setVolume(0.0f);
      }
      m_playingId = m_incomingId;
      m_incomingId = -1;
    } else {
      running = true;
    }
    incoming->setVolume(std::clamp(v, 0.0f, 1.0f));
  }
  m_fading = running;
}
