#pragma once
// Tav_GameFlowHost: what the game rules, the hero's states and level mechanics
// call back into the front end with. The game layer cannot see the front end;
// the front end's level session implements this and is registered with
// the game manager. Every call has a body here that does nothing, so the game
// layer's calls land on its own floor and a game without a front end runs quiet.

#include <cstdint>

#include "engine/core/Vector2.h"

namespace ORV {

class Tav_GameFlowHost {
 public:
  virtual ~Tav_GameFlowHost() = default;
  /// A running direction code (2 right, 4 left, 8 up, 16 down, 18 up stop, 20
  /// back to the last horizontal one) holding durationMs, from a source kind
  /// (0 level triggers, 1 and 2 hero states and mechanics).
  virtual void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t kind);
  /// The level's end trigger fired (levelEnd true): the chrono stops and the level end starts.
  virtual void clearChrono(bool levelEnd);
  /// The running level's Vell count, as the HUD and the results screen show it.
  virtual std::int32_t getLevelVellCount() const { return 0; }
  virtual void setLevelVellCount(std::int32_t count) {}
  /// The hero reached an active checkpoint: the level's state is saved here, and a
  /// later death brings him back to spawn (world units), facing left when flipped.
  virtual void onCheckpointReached(const Vector2& spawn, bool flipped) {}
};

}  // namespace ORV
