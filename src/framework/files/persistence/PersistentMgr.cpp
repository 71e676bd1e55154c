/*
 * Keeps the process-wide pointer on the manager made last, and frees the buffers that loads hand
 * out.
 */
#include "framework/files/persistence/PersistentMgr.h"

#include "framework/MemoryMgr.h"

namespace Vesk {

PersistentMgr::PersistentMgr() { s_instance = this; }

PersistentMgr::~PersistentMgr() {
  // A manager made later has taken over the pointer, and its registration must survive this one's
  // end.
  if (s_instance == this) s_instance = nullptr;
}

void PersistentMgr::freeData(void* buffer) {
  if (buffer) freeMemory(buffer);
}

}  // namespace Vesk
