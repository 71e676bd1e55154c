#pragma once
// Modal alert boxes.
//
// Supports: SDL message boxes with a title, a message and up to a few buttons,
// shown over the game's window; they block until a button is chosen.
// Headless runs (SDL_VIDEODRIVER offscreen or dummy, or no X11 or Wayland
// display) and hosts where the box cannot be shown print the alert on standard
// output instead and answer -1 (no button chosen).

#include <string>
#include <vector>

namespace Platform {

/// True when no alert box can be shown: the video driver is offscreen or dummy,
/// or there is no display.
bool isHeadless();

/// Shows the alert and returns the index of the chosen button, or -1 when none was
/// chosen (headless, failure). Button 0 answers the return key, the last one escape.
/// Texts are UTF-8.
int showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons);

}  // namespace Platform
