#include "platform/net/WebAddress.h"

#include <cctype>

namespace Platform::Net {
namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string httpsHost(const std::string& address) {
  constexpr const char* kScheme = "https://";
  if (lower(address.substr(0, 8)) != kScheme) return {};
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '\\') return {};
  }
  const std::string rest = address.substr(8);
  const size_t end = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, end);
  if (authority.empty() || authority.find('@') != std::string::npos) return {};
  std::string host = authority;
  const size_t colon = authority.find(':');
  if (colon != std::string::npos) {
    host = authority.substr(0, colon);
    const std::string port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return {};
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return {};
  }
  return lower(host);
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
