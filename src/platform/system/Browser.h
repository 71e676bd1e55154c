#pragma once
// Opening web addresses in the user's browser.
//
// Supports: http and https addresses, handed to the desktop's opener
// (xdg-open) as one argument of a new process; no shell ever sees the text.
// Not supported: any other scheme (mailto, file, app links): refused and logged.

#include <string>

namespace Platform {

/// True when the address is one openUrl would hand to the opener: an http or https
/// address (scheme case-insensitive) with no control characters or spaces.
bool isOpenableUrl(const std::string& address);

/// Starts the opener on the address and returns true when it was started. Does not
/// wait for the browser. A refused address is logged and returns false.
bool openUrl(const std::string& address);

/// Replaces the opener program ("xdg-open"; found on PATH). "" restores it.
void setUrlOpener(const std::string& program);

}  // namespace Platform
