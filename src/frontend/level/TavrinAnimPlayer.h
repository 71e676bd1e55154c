#pragma once
// TavrinAnimPlayer: plays one of two scripted animations on the hero of the loaded
// world (0: the exit animation at the end of a level, 1: the entry animation) and
// the sounds that go with it at fixed update counts. Cue timing counts update
// calls, not milliseconds: a cue at frame 32 fires on the 33rd update after
// startAnim. Starting another animation drops the cues of the earlier one that
// have not fired yet.
//
// Depends on: the framework's sound factory (cue players) and the world manager (the
// hero is the player actor of the active world's first scene).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/NameId.h"

namespace Vesk {
class AudioPlayer;
}
namespace ORV {
class ActorComponent;
class Event;
}  // namespace ORV

class TavrinAnimPlayer {
 public:
  static constexpr int NB_ANIMS = 2;
  static constexpr int kMaxCues = 5;

  /// Makes a new, not loaded sound player for a path; the anim player owns it.
  using PlayerMaker = std::function<Vesk::AudioPlayer*(const std::string& path)>;

  /// Builds the cue list of every hero and animation that has one, with every cue
  /// sound loaded. Without a maker, players come from the framework's sound factory.
  explicit TavrinAnimPlayer(PlayerMaker maker = nullptr);
  /// Releases and deletes every cue player.
  virtual ~TavrinAnimPlayer();
  TavrinAnimPlayer(const TavrinAnimPlayer&) = delete;
  TavrinAnimPlayer& operator=(const TavrinAnimPlayer&) = delete;

  /// Starts animation index (0 or 1) of hero (the selected one, 0 to 5): counter to 0,
  /// its cues current, and the animation asked of the hero controller. A hero without
  /// that animation is left alone. Stops the program for an index outside 0..1
  /// ("index >= 0 && index < NB_ANIMS") or a hero outside 0..5.
  void startAnim(int index, int hero);
  /// Starts the cues whose frame is the counter, then counts one more update.
  void update(int64_t elapsedMs);

  int32_t getFrameCounter() const { return m_frameCounter; }
  /// The cue player of a hero, animation and cue slot, or null.
  Vesk::AudioPlayer* getCuePlayer(int hero, int anim, int cue) const;

 protected:
  /// The hero controller component of the hero in the loaded world, or null when
  /// the world, its first scene, the player actor or the component is missing.
  virtual ORV::ActorComponent* findHeroController() const;

 private:
  struct Cue {
    int32_t frame = -1;
    std::unique_ptr<Vesk::AudioPlayer> player;
  };
  struct CueList {
    ORV::NameId animation;
    std::array<Cue, kMaxCues> cues;
  };

  std::array<std::array<std::unique_ptr<CueList>, NB_ANIMS>, 6> m_cueLists;
  int32_t m_frameCounter = 0;
  CueList* m_current = nullptr;
};
