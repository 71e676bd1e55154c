/*
 * Measures time since construction or the last init, offset by 100.
 */
#include "framework/time/IPTimeMgr.h"

#include "platform/time/Clock.h"

namespace Vesk {

IPTimeMgr::IPTimeMgr() : IPTimeMgr(&Platform::monotonicMicroseconds) {}

IPTimeMgr::IPTimeMgr(ClockUs clock) : m_clock(clock), m_startUs(clock()) {}

void IPTimeMgr::init() { m_startUs = m_clock(); }

// Division truncates before the offset: 2999 us reads as 102.
int64_t IPTimeMgr::getTimeMs() { return (m_clock() - m_startUs) / 1000 + 100; }

int64_t IPTimeMgr::getTimeUs() { return m_clock() - m_startUs + 100; }

}  // namespace Vesk
