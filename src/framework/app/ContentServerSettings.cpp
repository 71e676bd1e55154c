/*
 * Starts from the built-in addresses and replaces one only when its environment variable passes
 * isAcceptableAddress, the check the application repeats when it takes the settings over.
 */
#include "framework/app/ContentServerSettings.h"

#include <cstdlib>

#include "platform/Log.h"
#include "platform/net/WebAddress.h"

namespace Vesk {

ContentServerSettings ContentServerSettings::fromEnvironment() {
  ContentServerSettings settings;
  static const char* const kVariables[kCount] = {"TAVRIN_CONTENT_SERVER_1", "TAVRIN_CONTENT_SERVER_2",
                                                 "TAVRIN_CONTENT_SERVER_3"};
  for (int i = 0; i < kCount; ++i) {
    const char* value = std::getenv(kVariables[i]);
    // An empty variable counts as unset, so it cannot blank a default.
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
  return !Platform::Net::httpsHost(address).empty();
}

}  // namespace Vesk
