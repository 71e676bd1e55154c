#pragma once
// Web addresses that come from data or settings (the privacy, gift and more-games pages
// of the menus, the cross-promotion archive, the web news pages, the content servers):
// the one reader of "https://<host>[:port][/...]". The host is a name whose dot-separated
// labels are letters, digits, '-' and '_', none empty (one final dot, the root's, is a
// fully qualified name), or an IPv6 address in brackets ("[::1]"); the port is 1 to 65535.
// No user part ("user@host"), no spaces, control characters, bytes past ASCII or backslashes.

#include <string>
#include <vector>

namespace Platform::Net {

/// The host of "https://<host>[:port][/...]" in lower case, without its port (an IPv6 host keeps
/// its brackets: "[::1]"); "" when address is no such address (the rules above).
std::string httpsHost(const std::string& address);

/// True when address is "https://<host>[:port][/...]" with host (case ignored) in hosts.
bool isAllowedWebAddress(const std::string& address, const std::vector<std::string>& hosts);

}  // namespace Platform::Net
