#pragma once
// Tav_HeroLifeListener: who answers for what the hero's life (Tav_HeroLife)
// reads of the parts beside it and hands to them. It stands on the top floor,
// beside its part, which names it as its Listener; the controller answers it
// and includes this header alone, so a change to the part's header rebuilds
// only the part's users.

namespace ORV {

/// Who answers for what his life reads of the parts beside it and hands to them.
class Tav_HeroLifeListener {
 public:
  /// A level script walks him to a point.
  virtual bool isWalkedToPoint() const = 0;
  /// The walk to a point ends where he is.
  virtual void onWalkEnded() = 0;
  /// The page that held him lets him go (a checkpoint return).
  virtual void onPageLeft() = 0;
  /// The impulse waiting for the jump state is dropped.
  virtual void onImpulseDropped() = 0;
  /// The pending punch, play-animation request and instant kill are dropped.
  virtual void onDeferredRequestsDropped() = 0;
  /// The next update snaps him to the ground.
  virtual void onSnapToGroundAsked() = 0;
  /// The heart shield's actor runs (he plays) or stops (he left the game).
  virtual void onShieldActorRunning(bool running) = 0;

 protected:
  ~Tav_HeroLifeListener() = default;
};

}  // namespace ORV
