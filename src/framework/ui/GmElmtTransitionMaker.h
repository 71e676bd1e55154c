#pragma once
// GmElmtTransitionMaker: the abstract view transition. It takes a view manager
// from its current view to a new one over several frames: setFrom names the view
// shown now, startTo the one to bring in. It is finished once it has no next view
// and its own progress is back at rest; the view manager then takes getCurrent as
// its new current view.

#include "framework/elements/GameElement.h"

namespace Vesk {

class GmElmtTransitionMaker : public GameElement {
 public:
  /// The view shown now.
  virtual void setFrom(GameElement* view) = 0;
  virtual GameElement* getCurrent() const = 0;
  /// The view being brought in, or null.
  virtual GameElement* getNext() const = 0;
  /// Starts bringing the view in; null runs back to the current view.
  virtual void startTo(GameElement* view) = 0;
};

}  // namespace Vesk
