#pragma once
// Web addresses that come from data (the privacy, gift and more-games pages of the
// menus, the cross-promotion archive, the web news pages): only an https address
// whose host is one of the allowed hosts is opened or fetched. No user part
// ("user@host"), no spaces, control characters, bytes past ASCII or backslashes.

#include <string>
#include <vector>

namespace Platform::Net {

/// The host of "https://<host>[:port][/...]" in lower case, without its port; "" when address is
/// no such address (the rules above).
std::string httpsHost(const std::string& address);

/// True when address is "https://<host>[:port][/...]" with host (case ignored) in hosts.
bool isAllowedWebAddress(const std::string& address, const std::vector<std::string>& hosts);

}  // namespace Platform::Net
