#pragma once
// HeroFlightLog: tells the log where the hero flew. A flight is a stretch of
// frames in which his character physics is stuck to no edge and he is out of
// water; when it ends (he stands again, enters water or dies) one line goes to
// the log:
//
//   GAME: hero flight at T ms, rise speed VY, ENDED: x y drop x y drop ...
//
// T is the level's chrono when he left the ground, VY his fastest rise in the
// flight (units a second; a jump, a bounce, a swing or its let-go sends him up
// fast, a walk off an edge does not), ENDED "landed", "water" or
// "died", and each point his place in a frame with the drop to the first ground
// straight below it: -1 with none within kProbeDepth, and a "!" after it when
// that ground hurts or a death region lies between him and it. A flight longer
// than kMaxPoints frames keeps every n-th point and its last, so a line stays
// within the log's length.
//
// The main game state follows the hero with it when the shell is asked to
// (--log-flights); tests read these lines to see which jumps of a play-through
// pass over gaps.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ORV {
class Actor;
class StickToPolylinePhysComponent;
}  // namespace ORV

class HeroFlightLog {
 public:
  static constexpr float kProbeDepth = 12.0f;
  static constexpr std::size_t kMaxPoints = 90;

  /// One frame of play: follows the hero, logging a flight that ended. A null hero
  /// or physics ends nothing and starts nothing.
  void update(const ORV::Actor* hero, const ORV::StickToPolylinePhysComponent* physics, bool dead,
              std::int64_t chronoMs);
  /// The level was left or loaded again: a flight under way is dropped unlogged.
  void reset();

 private:
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float drop = -1.0f;
    bool hurts = false;
  };
  void finish(const char* ended);

  bool m_flying = false;
  float m_riseSpeed = 0.0f;
  std::int64_t m_startMs = 0;
  std::vector<Point> m_points;
};
