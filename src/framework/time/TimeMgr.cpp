/*
 * Keeps the process-wide clock pointer: the newest manager takes it, and a replaced manager's
 * destructor leaves it alone.
 */
#include "framework/time/TimeMgr.h"

#include "framework/Assert.h"

namespace Vesk {

TimeMgr::TimeMgr() { s_instance = this; }

TimeMgr::~TimeMgr() {
  if (s_instance == this) s_instance = nullptr;
}

TimeMgr* TimeMgr::getSingleton() {
  VESK_ASSERT_TEXT(s_instance != nullptr, "singleton");
  return s_instance;
}

}  // namespace Vesk
