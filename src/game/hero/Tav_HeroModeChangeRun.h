#pragma once
// Tav_HeroModeChangeRun: the order of the changes of the hero's movement mode
// in one run. A part's share of a change may ask for another (hang lets go of
// the rope and asks for the normal mode); the one asked waits until the change
// being brought about has reached every part, then is brought about itself,
// with the previous and new mode of its own turn, and so on in the order asked.
// A change to the mode he will be in by then (the current one when nothing
// waits, else the last one waiting) changes nothing and is not kept. The
// controller brings each change about; the run only keeps the changes waiting,
// so it stands beside the modes and calls no part.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ORV {

class Tav_HeroModeChangeRun final {
 public:
  /// The most changes a run keeps: the change asked from outside one, the change to the normal mode
  /// its shares may set off (letting go of a rope), and one more for what the events the shares
  /// send bring back; a spare beyond those. A change asked past them is a share asking for changes
  /// without end: it is logged and dropped, and the run brings the ones kept about.
  static constexpr std::size_t kLongestRun = 4;

  Tav_HeroModeChangeRun() = default;
  Tav_HeroModeChangeRun(const Tav_HeroModeChangeRun&) = delete;
  Tav_HeroModeChangeRun& operator=(const Tav_HeroModeChangeRun&) = delete;

  /// Keeps a change to mode, unless it is the mode he will be in when its turn comes: current
  /// (the mode recorded now) when nothing waits, else the last change waiting; past kLongestRun
  /// changes kept it is dropped, with one log line a run. forced: the mode counts as the previous
  /// one too once the run is over (a forced change that keeps nothing still marks the run). True
  /// when it starts a run: its asker brings about every change next() hands out; false when a run
  /// is going, which brings this one about after those asked before it.
  bool ask(std::int32_t mode, bool forced, std::int32_t current);
  /// The mode of the run's next change, in the order asked; false once every change is out,
  /// which ends the run.
  bool next(std::int32_t& mode);
  /// Whether a change of the run (going, or just ended) was forced.
  bool isForced() const { return m_forced; }
  /// A run is going: a change is being brought about.
  bool isRunning() const { return m_running; }

 private:
  std::array<std::int32_t, kLongestRun> m_modes{};
  /// Changes kept in this run, and those handed out of them.
  std::size_t m_asked = 0;
  std::size_t m_handed = 0;
  bool m_running = false;
  bool m_forced = false;
  /// This run has logged a dropped change already.
  bool m_dropLogged = false;
};

}  // namespace ORV
