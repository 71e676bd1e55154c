#pragma once
// Tav_HeroScriptedMovesListener: who answers for what the level's scripted
// moves (Tav_HeroScriptedMoves) hand up: where a page put him (a page's and a
// funnel's say in his life is handed on by the caller between the steps of the
// change). It stands on the top floor, beside its
// part, which names it as its Listener; the controller answers it and includes
// this header alone, so a change to the part's header rebuilds only the part's
// users.

#include "engine/core/Vector2.h"

namespace ORV {

/// Who answers for what the scripted moves hand up.
class Tav_HeroScriptedMovesListener {
 public:
  /// A page put him there: where he stood last frame counts as there.
  virtual void onPlacedByPage(Vector2 position) = 0;

 protected:
  ~Tav_HeroScriptedMovesListener() = default;
};

}  // namespace ORV
