/*
 * Fills the pedestal query's carried list.
 */
#include "game/events/Tav_PedestalEvents.h"

namespace ORV {

bool Tav_EventQueryPedestalInfo::appendCarried(ObjectHandle carried) {
  // At count 10 the last slot, index 9, is taken.
  if (m_carriedCount >= kMaxCarried) return false;
  m_carried[m_carriedCount++] = carried;
  return true;
}

}  // namespace ORV
