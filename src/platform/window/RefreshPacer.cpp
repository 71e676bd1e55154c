#include "platform/window/RefreshPacer.h"

#include <cstddef>
#include <numeric>

namespace Platform {

RefreshPacer::RefreshPacer(uint64_t periodNs, bool swapWaits, uint64_t nowNs)
    : m_periodNs(periodNs > 0 ? periodNs : 1),
      m_swapWaits(swapWaits),
      m_swapTrusted(swapWaits),
      m_lastFinishedNs(nowNs),
      m_deadlineNs(nowNs) {}

// A swap that waits for the display finishes refreshes one period apart or more;
// a little under it is timing noise and a display a touch faster than it says.
bool RefreshPacer::heldToPeriod(uint64_t intervalNs) const { return intervalNs * 20 >= m_periodNs * 19; }

void RefreshPacer::trust(bool trusted, uint64_t nowNs) {
  m_swapTrusted = trusted;
  m_measured = 0;
  m_heldProbes = 0;
  m_probing = false;
  m_untilProbe = kRefreshesBetweenProbes;
  m_deadlineNs = nowNs;
}

void RefreshPacer::restart(uint64_t nowNs) {
  m_lastFinishedNs = nowNs;
  m_deadlineNs = nowNs;
  m_measured = 0;
  m_probing = false;
}

uint64_t RefreshPacer::pacedDeadline(uint64_t nowNs) {
  m_deadlineNs += m_periodNs;
  if (nowNs < m_deadlineNs) return m_deadlineNs;
  // Late by more than one refresh: count again from now rather than rushing to catch up.
  if (nowNs - m_deadlineNs > m_periodNs) m_deadlineNs = nowNs;
  return 0;
}

uint64_t RefreshPacer::onRefreshFinished(uint64_t nowNs, bool hidden) {
  const uint64_t intervalNs = nowNs - m_lastFinishedNs;
  m_lastFinishedNs = nowNs;
  if (hidden) {
    m_measured = 0;
    m_probing = false;
    return pacedDeadline(nowNs);
  }

  if (m_swapTrusted) {
    m_intervals[static_cast<size_t>(m_measured % kWindow)] = intervalNs;
    ++m_measured;
    if (m_measured >= kWindow) {
      const uint64_t total = std::accumulate(m_intervals.begin(), m_intervals.end(), uint64_t{0});
      if (!heldToPeriod(total / kWindow)) {
        trust(false, nowNs);
        return pacedDeadline(nowNs);
      }
    }
    m_deadlineNs = nowNs;
    return 0;
  }

  if (m_probing) {
    // The refresh before this one was not slept after: only the swap could hold it.
    m_probing = false;
    m_heldProbes = heldToPeriod(intervalNs) ? m_heldProbes + 1 : 0;
    if (m_heldProbes >= kProbesToTrust) {
      trust(true, nowNs);
      return 0;
    }
  }
  if (m_swapWaits && --m_untilProbe <= 0) {
    // The probe takes this refresh's slot early, not an extra one: the deadlines
    // move on as if it had been slept for.
    m_untilProbe = kRefreshesBetweenProbes;
    m_probing = true;
    pacedDeadline(nowNs);
    return 0;
  }
  return pacedDeadline(nowNs);
}

}  // namespace Platform
