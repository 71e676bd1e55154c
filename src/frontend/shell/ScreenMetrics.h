#pragma once
// The shell's screen bookkeeping between the device manager, the input manager
// and the logical-screen globals. Both managers must exist.

/// Copies the device manager's stored logical size (as it stands, short side first
/// after detection) into the logical-screen globals and sets the input manager's
/// axis-swap flag, so that touches map to landscape logical coordinates.
void refreshLogicalScreenSize();

/// Letterboxes the logical-screen globals into the pixel surface
/// (DeviceMgr::computeViewport), then grows the stored viewport height by one pixel.
void updateScreenMetrics();
