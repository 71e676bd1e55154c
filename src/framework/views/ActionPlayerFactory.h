#pragma once
// ActionPlayerFactory: implemented by the UI toolkit's actors. An actor that
// shows drawables receives each drawable before a view is made for it and
// returns the view to use, so it can substitute or wrap the views of the
// drawables (and of their frames, parts and sprites) that it shows.

namespace Vesk {

class Drawable;
class View;

class ActionPlayerFactory {
 public:
  virtual ~ActionPlayerFactory() = default;
  /// The view to show for the drawable (owned by the caller). Usually the drawable's
  /// createPlayer(this), possibly wrapped or replaced.
  virtual View* createPlayer(Drawable* drawable) = 0;
};

}  // namespace Vesk
