#pragma once
// Tav_HeroLife: the hero's life and death, and who has him. It kills him (by a
// hit, a crush, a death region or the screen's edge) and runs the crush test
// after each physics update; it brings him back at a checkpoint; it answers a
// level's start, a player joining or leaving, and a level sequence that takes
// him over and hands him back; and it stops him (disabled) while others drive.
// It keeps the death cause, the crush test's memory and the soul's clock.
//
// His controller owns it and routes those events here. It stands on the top
// floor (Tav_HeroRig.h), on the base, his effects, the regions he is in, his
// animation inputs, his ground and air moves and hang. What it reads of, and
// hands to, the parts on its floor and the controller (a walk to a point, the
// page, the pending impulse and requests, the snap to the ground, the heart's
// actor) goes through its listener, the controller.

#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "game/hero/Tav_HeroLifeListener.h"

namespace ORV {

class EventPlayerActivationChanged;
class EventPlayerModeChanged;
class EventSequenceActorActivate;
class EventSequenceActorPrepare;
class Tav_HeroAirMoves;
class Tav_HeroAnimInputs;
class Tav_HeroBody;
class Tav_HeroEffects;
class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroHang;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroRegions;
class Tav_HeroRig;
class Tav_Player;

class Tav_HeroLife final {
 public:
  /// Why he died, by the numbers his animation tree reads: killed (a death region, an instant
  /// kill, the screen's edge), or crushed (by edges closing in, or struck down by a hit).
  enum DeathCause : std::int32_t { kDeathNone = 0, kDeathKilled = 1, kDeathCrushed = 2 };

  /// Who answers for what his life reads of the parts beside it and hands to them.
  using Listener = Tav_HeroLifeListener;

  Tav_HeroLife(Tav_HeroRig& rig, Tav_HeroInputRoad& input, Tav_HeroGravity& gravity,
               const Tav_HeroModes& modes, Tav_HeroBody& body, Tav_HeroEffects& effects,
               Tav_HeroRegions& regions, Tav_HeroAnimInputs& animInputs, Tav_HeroGroundMoves& ground,
               Tav_HeroAirMoves& air, Tav_HeroHang& hang, Listener& listener)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_modes(modes),
        m_body(body),
        m_effects(effects),
        m_regions(regions),
        m_animInputs(animInputs),
        m_ground(ground),
        m_air(air),
        m_hang(hang),
        m_listener(listener) {}
  Tav_HeroLife(const Tav_HeroLife&) = delete;
  Tav_HeroLife& operator=(const Tav_HeroLife&) = delete;

  bool isDisabled() const { return m_disabled; }
  std::int32_t getDeathCause() const { return m_deathCause; }
  /// The hero dies of a cause (DeathCause; none does nothing): a living player record loses its
  /// hit points and the death state runs.
  void requestDeath(std::int32_t cause);
  void clearDeathCause() { m_deathCause = kDeathNone; }
  /// An edge closing in on him (tested after each physics update) crushes him: the face of one that
  /// pressed on his outline after the last update, nearer now and within the crush probe, turned
  /// against the ground he stands on. In the air nothing crushes him.
  void testCrushed();
  /// Alive, enabled, not walked to a point, and followed by the camera director.
  bool isCameraSubject() const;
  /// A camera subject outside the limiter's keep-in rectangle.
  bool isOutsideCameraLimiter() const;
  /// Back to the last checkpoint: a dead hero stands again with one hit point;
  /// attachments, pending requests, death actors and the physics' multipliers
  /// are let go, his stored scale comes back, and the next update snaps him to the ground.
  void revertToCheckpoint();
  /// A level's start (restart flag) or a player joining, as a soul or falling in.
  void onPlayerActivationChanged(const EventPlayerActivationChanged& event);
  /// Mode 0 plays, mode 1 leaves the game: paused, hidden heart, no camera.
  void onPlayerModeChanged(const EventPlayerModeChanged& event);
  /// Stops the hero (an EventStopPlayer, a sequence, a page): he lets go of
  /// everything, stands, and his physics and phantom are off until set back.
  void setDisabled(bool on);
  bool isInSequence() const { return m_inSequence; }
  bool isJustActivated() const { return m_justActivated; }
  /// A level sequence prepares: his speed factor, a stop, and a death in progress hands over to the soul.
  void onSequencePrepare(const EventSequenceActorPrepare& event);
  /// A level sequence takes him over (active) or gives him back.
  void onSequenceActivate(const EventSequenceActorActivate& event);
  /// The game's record of his player (null for a hero of no player, or without a game manager).
  Tav_Player* getPlayerRecord() const;
  /// Sends his own actor an EventStopPlayer: stop, or go again.
  void sendStopPlayer(bool stop);
  /// The soul's clock (seconds in StateDeadSoul).
  float getDeadSoulClock() const { return m_deadSoulClock; }
  void resetDeadSoulClock() { m_deadSoulClock = 0.0f; }
  void advanceDeadSoulClock(float dt) { m_deadSoulClock += dt; }
  /// An activation lasts one update.
  void clearJustActivated() { m_justActivated = false; }
  /// The template's death actor joins his resources (nothing without a path).
  void registerDeathActor();
  /// The spawn-pool entry of the template's death actor (none without a path).
  std::uint32_t getDeathSpawnEntry() const { return m_deathSpawnEntry; }
  /// The spawn-pool entry goes (his controller is destroyed).
  void releaseDeathActor();

 private:
  /// The edge whose face pressed on his outline after the last physics update, and how far in front
  /// of it his centre lay: only that edge, coming nearer, closes in on him.
  struct PressingEdge {
    ObjectHandle polyline{0u};
    std::int32_t edge = -1;
    float distance = 0.0f;
  };

  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroBody& m_body;
  Tav_HeroEffects& m_effects;
  Tav_HeroRegions& m_regions;
  Tav_HeroAnimInputs& m_animInputs;
  Tav_HeroGroundMoves& m_ground;
  Tav_HeroAirMoves& m_air;
  Tav_HeroHang& m_hang;
  Listener& m_listener;
  bool m_disabled = false;
  std::int32_t m_deathCause = kDeathNone;
  bool m_inSequence = false;
  bool m_justActivated = false;
  float m_deadSoulClock = 0.0f;
  PressingEdge m_pressingEdge;
  std::uint32_t m_deathSpawnEntry = 0xFFFFFFFFu;
};

}  // namespace ORV
