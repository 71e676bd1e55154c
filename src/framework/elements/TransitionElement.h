#pragma once
// TransitionElement: an element that works on another element, its target
// (transitions around a game-state change, overlays, effects). The application
// plays its transition-in, transition-out and overlay elements through this.

#include "framework/elements/GameElement.h"

namespace Vesk {

class TransitionElement : public GameElement {
 public:
  /// The element to work on; null detaches it.
  virtual void setTarget(GameElement* target) = 0;
};

}  // namespace Vesk
