/*
 * Builds, once at construction, a cue list for each hero and animation that a fixed table names,
 * with a sound player per cue. startAnim makes one list current, rewinds the shared frame counter
 * and sends the animation's name to the hero controller as an event; update then starts the sounds
 * whose frame equals the counter. The sounds depend on the update count alone, so they play even
 * when no controller was found.
 */
#include "frontend/level/TavrinAnimPlayer.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorComponent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldManager.h"
#include "framework/Assert.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/audio/SoundFactory.h"
#include "frontend/host/Heroes.h"
#include "game/events/Tav_EventPlayAnimState.h"

namespace {

struct CueEntry {
  int32_t frame;
  float volume;
  const char* path;
};
struct AnimEntry {
  const char* animation;
  CueEntry cues[TavrinAnimPlayer::kMaxCues];
};

// Closes a cue row: the constructor stops at the first negative frame or null path, so real cues
// must stand before it without gaps.
constexpr CueEntry kEnd{-1, 0.0f, nullptr};
constexpr AnimEntry kExitWithCues{"EXITLEVEL",
                                  {{32, 0.5f, "sfx/waves/tav_yeah_02.wav"},
                                   {94, 0.5f, "sfx/waves/anim_tav_liftoff.wav"},
                                   kEnd,
                                   kEnd,
                                   kEnd}};
constexpr AnimEntry kUkulele{"Cine_Ukulele", {kEnd, kEnd, kEnd, kEnd, kEnd}};
constexpr AnimEntry kYeah{"Yeah", {kEnd, kEnd, kEnd, kEnd, kEnd}};
// The null name leaves the slot without a list, whereas kYeah, named but without cues, still gets
// one that can become current.
constexpr AnimEntry kNone{nullptr, {kEnd, kEnd, kEnd, kEnd, kEnd}};

// Heroes 0, 2 and 3 cheer with sounds and have an entry animation; 1, 4 and 5 only cheer.
constexpr AnimEntry kCueTable[Heroes::HERO_COUNT][TavrinAnimPlayer::NB_ANIMS] = {
    {kExitWithCues, kUkulele}, {kYeah, kNone}, {kExitWithCues, kUkulele},
    {kExitWithCues, kUkulele}, {kYeah, kNone}, {kYeah, kNone},
};

}  // namespace

TavrinAnimPlayer::TavrinAnimPlayer(PlayerMaker maker) {
  if (!maker) maker = [](const std::string& path) { return Vesk::createSoundPlayerByName(path); };
  // m_cueLists has six fixed rows, so HERO_COUNT must not exceed 6 unless that array grows too.
  for (int hero = 0; hero < Heroes::HERO_COUNT; ++hero) {
    for (int anim = 0; anim < NB_ANIMS; ++anim) {
      const AnimEntry& entry = kCueTable[hero][anim];
      if (!entry.animation) continue;
      auto list = std::make_unique<CueList>();
      list->animation = ORV::NameId::fromCString(entry.animation);
      for (int c = 0; c < kMaxCues; ++c) {
        const CueEntry& cue = entry.cues[c];
        if (cue.frame < 0 || !cue.path) break;
        // Heroes sharing an entry get players of their own.
        list->cues[c].frame = cue.frame;
        list->cues[c].player.reset(maker(cue.path));
        if (Vesk::AudioPlayer* player = list->cues[c].player.get()) {
          player->setFade(cue.volume);
          player->load();
        }
      }
      m_cueLists[hero][anim] = std::move(list);
    }
  }
}

TavrinAnimPlayer::~TavrinAnimPlayer() {
  for (auto& row : m_cueLists) {
    for (auto& list : row) {
      if (!list) continue;
      for (Cue& cue : list->cues) {
        if (!cue.player) break;
        cue.player->release();
      }
    }
  }
}

Vesk::AudioPlayer* TavrinAnimPlayer::getCuePlayer(int hero, int anim, int cue) const {
  if (hero < 0 || hero >= Heroes::HERO_COUNT || anim < 0 || anim >= NB_ANIMS || cue < 0 || cue >= kMaxCues) {
    return nullptr;
  }
  const CueList* list = m_cueLists[hero][anim].get();
  return list ? list->cues[cue].player.get() : nullptr;
}

// Walks down from the active world at each call, so no pointer is kept across a world change; the
// cast also turns a missing player actor into null.
ORV::ActorComponent* TavrinAnimPlayer::findHeroController() const {
  ORV::WorldManager* worlds = ORV::WorldManager::instance();
  ORV::World* world = worlds ? worlds->getActiveWorld() : nullptr;
  if (!world || world->getScenes().empty() || !world->getScenes().front()) return nullptr;
  auto* actor = dynamic_cast<ORV::Actor*>(world->getScenes().front()->getPlayerActor());
  return actor ? actor->getPlayerControllerComponent() : nullptr;
}

void TavrinAnimPlayer::startAnim(int index, int hero) {
  VESK_ASSERT_TEXT(index >= 0 && index < NB_ANIMS, "index >= 0 && index < NB_ANIMS");
  VESK_ASSERT_TEXT(hero >= 0 && hero < Heroes::HERO_COUNT, "hero >= 0 && hero < Heroes::HERO_COUNT");
  CueList* list = m_cueLists[hero][index].get();
  // Leaving before the reset keeps an earlier animation's cues and count running, as for hero 1
  // with index 1. His index 0 has an empty list instead, which replaces the earlier one and drops
  // its pending cues.
  if (!list) return;
  m_frameCounter = 0;
  m_current = list;
  // The hero controller plays the animation; nothing waits for it.
  if (ORV::ActorComponent* controller = findHeroController()) {
    ORV::Tav_EventPlayAnimState event(list->animation);
    event.setSender(ORV::ObjectHandle(0u));
    controller->onEvent(&event);
  }
}

void TavrinAnimPlayer::update(int64_t elapsedMs) {
  if (m_current) {
    for (Cue& cue : m_current->cues) {
      if (!cue.player) break;
      // Equality starts a sound once per startAnim: the second exit cue matches at counter 94 and
      // no longer at 95.
      if (cue.frame == m_frameCounter) cue.player->start();
    }
  }
  // Counted after the comparison, so the first update after startAnim tests frame 0.
  ++m_frameCounter;
}
