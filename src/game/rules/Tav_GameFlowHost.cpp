/*
 * Gives two host calls empty bodies, so both ignore their arguments.
 */
#include "game/rules/Tav_GameFlowHost.h"

namespace ORV {

void Tav_GameFlowHost::setRunDirection(std::int32_t, std::int64_t, std::int32_t) {}

void Tav_GameFlowHost::clearChrono(bool) {}

}  // namespace ORV
