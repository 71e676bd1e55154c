#pragma once
// Action: something an element can be made to play (a move, a fade, a sequence),
// described once and played by player elements, one per target. An actor plays
// actions as its behaviours (Actor::playAction).

namespace Vesk {

class GameElement;

class Action {
 public:
  virtual ~Action() = default;
  /// A new element that plays this action on the target (owned by the caller);
  /// options may be null.
  virtual GameElement* createPlayer(GameElement* target, const void* options) = 0;
};

}  // namespace Vesk
