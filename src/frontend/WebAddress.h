#pragma once
// Web addresses that come from text data (the privacy page, the gift page, the
// more-games page): only an https address whose host is one of the allowed hosts
// is opened. No user part ("user@host"), no spaces or control characters.

#include <string>
#include <vector>

/// True when address is "https://<host>[:port][/...]" with host (case ignored) in hosts.
bool isAllowedWebAddress(const std::string& address, const std::vector<std::string>& hosts);
