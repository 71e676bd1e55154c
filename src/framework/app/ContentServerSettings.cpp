#include "framework/app/ContentServerSettings.h"

#include <cstdlib>
#include <string_view>

#include "platform/Log.h"

namespace Vesk {

ContentServerSettings ContentServerSettings::fromEnvironment() {
  ContentServerSettings settings;
  static const char* const kVariables[kCount] = {"TAVRIN_CONTENT_SERVER_1", "TAVRIN_CONTENT_SERVER_2",
                                                 "TAVRIN_CONTENT_SERVER_3"};
  for (int i = 0; i < kCount; ++i) {
    const char* value = std::getenv(kVariables[i]);
    if (!value || !*value) continue;
    if (!isAcceptableAddress(value)) {
      Platform::logLine("APP", "%s is not an https address, keeping the default", kVariables[i]);
      continue;
    }
    settings.baseAddresses[i] = value;
  }
  return settings;
}

bool ContentServerSettings::isAcceptableAddress(const std::string& address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size() || address.compare(0, kScheme.size(), kScheme) != 0) return false;
  if (address[kScheme.size()] == '/') return false;
  for (unsigned char c : address) {
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

}  // namespace Vesk
