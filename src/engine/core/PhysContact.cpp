/*
 * Fills the fixed contact and hit lists by copy; once a list is full, earlier records stay and
 * newcomers are dropped.
 */
#include "engine/core/PhysContact.h"

#include "platform/Log.h"

namespace ORV {

void PhysContactList::append(const PhysContact& contact) {
  if (m_count < kCapacity) {
    m_contacts[m_count++] = contact;
    return;
  }
  // Shared by all contact lists, so the message appears once per run, not per list.
  static bool s_logged = false;
  if (!s_logged) {
    s_logged = true;
    Platform::logLine("PHYSICS", "contact list full: contacts past %u are dropped", kCapacity);
  }
}

void PhysRayHitList::append(const PhysRayHit& hit) {
  if (m_count < kCapacity) {
    m_hits[m_count++] = hit;
    return;
  }
  static bool s_logged = false;
  if (!s_logged) {
    s_logged = true;
    Platform::logLine("PHYSICS", "segment-hit list full: hits past %u are dropped", kCapacity);
  }
}

}  // namespace ORV
