/*
 * The manager constructed last is the singleton; destroying an earlier one leaves it.
 */
#include "services/DataSlotMgr.h"

namespace Vesk {

DataSlotMgr::DataSlotMgr() { s_instance = this; }

DataSlotMgr::~DataSlotMgr() {
  if (s_instance == this) s_instance = nullptr;
}

}  // namespace Vesk
