#pragma once
// Player: the engine's view of a player record. The game derives its own
// record from it (hit points and the hero actor); the engine only asks the
// three operations below. The base record is never dead and has nothing to
// reset or toggle.

namespace ORV {

class Player {
 public:
  Player() = default;
  virtual ~Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  /// The base answers false.
  virtual bool isDead() const { return false; }
  /// Back to the start of a life; the base does nothing.
  virtual void reset() {}
  /// Dead to alive or alive to dead; the base does nothing.
  virtual void toggleActive() {}
};

}  // namespace ORV
