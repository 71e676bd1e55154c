#include "platform/net/WebAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cctype>
#include <string_view>

namespace Platform::Net {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Labels of letters, digits, '-' and '_' between single dots: "a..b", ".a" and "a.." name
// nothing, while one final dot is the root's and leaves the same name.
bool isHostName(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  if (host.empty()) return false;
  for (size_t start = 0;;) {
    const size_t dot = host.find('.', start);
    const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty()) return false;
    for (char c : label) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// "[<IPv6 address>]", without a zone: the brackets keep its colons apart from the port's.
bool isBracketedIpv6(std::string_view host) {
  if (host.size() < 2 || host.front() != '[' || host.back() != ']') return false;
  const std::string inner(host.substr(1, host.size() - 2));
  in6_addr address{};
  return inet_pton(AF_INET6, inner.c_str(), &address) == 1;
}

// 1 to 65535 in decimal; 0 is no port a server listens on.
bool isPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  long value = 0;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

std::string httpsHost(const std::string& address) {
  constexpr const char* kScheme = "https://";
  if (lower(address.substr(0, 8)) != kScheme) return {};
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '\\') return {};
  }
  const std::string_view rest = std::string_view(address).substr(8);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return {};
  // an IPv6 host is the bracketed part, and only a port may follow it
  const bool isIpv6 = authority.front() == '[';
  const size_t hostEnd = isIpv6 ? authority.find(']') : authority.find(':');
  if (isIpv6 && hostEnd == std::string_view::npos) return {};
  const std::string_view host = authority.substr(0, isIpv6 ? hostEnd + 1 : hostEnd);
  const std::string_view afterHost = authority.substr(host.size());
  if (!afterHost.empty() && (afterHost.front() != ':' || !isPort(afterHost.substr(1)))) return {};
  if (!(isIpv6 ? isBracketedIpv6(host) : isHostName(host))) return {};
  return lower(std::string(host));
}

bool isAllowedWebAddress(const std::string& address, const std::vector<std::string>& hosts) {
  const std::string host = httpsHost(address);
  if (host.empty()) return false;
  for (const std::string& allowed : hosts) {
    if (!allowed.empty() && lower(allowed) == host) return true;
  }
  return false;
}

}  // namespace Platform::Net
