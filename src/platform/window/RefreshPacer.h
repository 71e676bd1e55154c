#pragma once
// Decides, refresh by refresh, whether the display's swap already holds the
// refresh loop to the display's rate or the loop must sleep to hold it there.
//
// A driver may accept the swap interval and still never wait (virtual machines,
// some compositors, software rasterisers), and may start or stop waiting while
// the game runs. So the decision is measured, not assumed: while the swap is
// trusted, refreshes that finish markedly closer together than the display's
// period end the trust and the loop paces itself; while pacing, one refresh
// every couple of seconds is left unslept, and when the swap alone held such
// probes to the display's period several times in a row, it is trusted again.
// No clock and no sleeping in here: the caller passes the monotonic time and
// sleeps until the answer.

#include <array>
#include <cstdint>

namespace Platform {

class RefreshPacer final {
 public:
  /// `periodNs`: the display's refresh period. `swapWaits`: the swap interval was
  /// accepted (without it the loop always paces itself and never probes).
  RefreshPacer(uint64_t periodNs, bool swapWaits, uint64_t nowNs);

  /// A refresh (its swap included) finished at `nowNs`. Returns the monotonic time
  /// to sleep until before the next refresh, or 0 to start it at once. `hidden`
  /// (a minimized window, which no display paces) paces this refresh and measures
  /// nothing.
  uint64_t onRefreshFinished(uint64_t nowNs, bool hidden = false);
  /// No refreshes ran for a while (refreshing was stopped): measure afresh from `nowNs`.
  void restart(uint64_t nowNs);

  /// True while the swap is trusted to wait for the display.
  bool isSwapTrusted() const { return m_swapTrusted; }
  uint64_t getPeriodNs() const { return m_periodNs; }

  /// Refreshes measured before the swap's pace is judged.
  static constexpr int kWindow = 8;
  /// Paced refreshes between two probes of the swap (about two seconds at 60 Hz).
  static constexpr int kRefreshesBetweenProbes = 120;
  /// Probes in a row the swap must hold to the period before it is trusted again.
  static constexpr int kProbesToTrust = 3;

 private:
  uint64_t pacedDeadline(uint64_t nowNs);
  void trust(bool trusted, uint64_t nowNs);
  bool heldToPeriod(uint64_t intervalNs) const;

  uint64_t m_periodNs;
  bool m_swapWaits;
  bool m_swapTrusted;
  uint64_t m_lastFinishedNs;
  uint64_t m_deadlineNs;
  // intervals between finished refreshes while the swap is trusted
  std::array<uint64_t, kWindow> m_intervals{};
  int m_measured = 0;
  // pacing: refreshes until the next probe, whether the last refresh was a probe,
  // and the probes in a row the swap held
  int m_untilProbe = kRefreshesBetweenProbes;
  bool m_probing = false;
  int m_heldProbes = 0;
};

}  // namespace Platform
