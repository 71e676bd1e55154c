#pragma once
// ActionPlayerFactory: implemented by the UI toolkit's actors. An actor that
// shows drawables receives each drawable before a view is made for it and
// returns the view to use, so it can substitute or wrap the views of the
// drawables (and of their frames, parts and sprites) that it shows. It also
// makes the players of the actions an actor plays (Action.h).

#include "framework/views/Action.h"

namespace Vesk {

class Drawable;
class GameElement;
class View;

class ActionPlayerFactory {
 public:
  virtual ~ActionPlayerFactory() = default;
  /// The view to show for the drawable (owned by the caller). Usually the drawable's
  /// createPlayer(this), possibly wrapped or replaced.
  virtual View* createPlayer(Drawable* drawable) = 0;
  /// The element that plays the action on the target (owned by the caller): the
  /// action's own player, made with no options.
  virtual GameElement* createActionPlayer(GameElement* target, Action* action) {
    return action->createPlayer(target, nullptr);
  }
};

}  // namespace Vesk
