#pragma once
// The logical-screen globals: the size of the game's virtual screen as the shell
// last set it. 320 x 480 at load; the shell sets 1024 x 768 when its view loads,
// then the device manager's logical size (short side first). The device manager
// and the input manager read them for the viewport and for touch conversion.

#include <cstdint>

namespace Vesk {

/// Stores both globals.
void setLogicalScreenSize(uint16_t width, uint16_t height);
uint16_t getLogicalScreenWidth();
uint16_t getLogicalScreenHeight();
/// Both globals back to their size at load (320 x 480).
void resetLogicalScreenSize();

}  // namespace Vesk
