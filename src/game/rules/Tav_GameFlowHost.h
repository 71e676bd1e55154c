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
  /// The running-direction codes, by the numbers the level triggers' data and the front end know.
  enum RunDirection : std::int32_t {
    kRunRight = 2,
    kRunLeft = 4,
    kRunUp = 8,
    kRunDown = 16,
    /// The end of a run up.
    kRunUpStop = 18,
    /// Back to the last horizontal direction.
    kRunLastHorizontal = 20,
  };
  /// Who sets a running direction: a level trigger (it holds until another replaces it), one of
  /// the hero's moves or a mechanic that carries him (it holds for its time), or a hint (taken only
  /// in the levels that hold the direction).
  enum RunDirectionSource : std::int32_t { kFromLevelTrigger = 0, kFromMove = 1, kFromHint = 2 };
  /// How long a move's or a hint's direction holds (milliseconds).
  static constexpr std::int64_t kMoveDirectionHoldMs = 800;

  virtual ~Tav_GameFlowHost() = default;
  /// A running direction code (RunDirection) holding durationMs, from a source (RunDirectionSource).
  virtual void setRunDirection(std::int32_t code, std::int64_t durationMs, std::int32_t source);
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
