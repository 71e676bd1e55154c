#pragma once
// The logical-screen globals: the size of the game's virtual screen as the shell
// last set it. 320 x 480 at load; the shell sets 1024 x 768 when its view loads,
// then the device manager's logical size (short side first). The device manager
// and the input manager read them for the viewport and for touch conversion; the
// engine's graphics adapter takes them as the screen is oriented.

#include <cstdint>

namespace Vesk {

/// Stores both globals.
void setLogicalScreenSize(uint16_t width, uint16_t height);
uint16_t getLogicalScreenWidth();
uint16_t getLogicalScreenHeight();
/// Both globals back to their size at load (320 x 480).
void resetLogicalScreenSize();
/// The two globals in the order the screen shows them, whichever order they hold: long
/// side first while the screen is landscape (the device manager's flag; without a device
/// manager the game's screen is landscape), short side first in portrait.
void getOrientedLogicalScreenSize(uint32_t& width, uint32_t& height);

}  // namespace Vesk
