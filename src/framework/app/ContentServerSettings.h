#pragma once
// ContentServerSettings: the base addresses of the content servers 1 to 3 from
// which content packs are downloaded (entry 0 is always "local"). They are
// settings, not part of the program: the defaults below can be replaced through
// the environment (TAVRIN_CONTENT_SERVER_1 .. _3). Only HTTPS addresses are taken.

#include <array>
#include <string>

namespace Vesk {

struct ContentServerSettings {
  static constexpr int kCount = 3;

  /// Base addresses of entries 1, 2 and 3; the downloader joins a pack's path to one with a '/'.
  std::array<std::string, kCount> baseAddresses = {
      "https://dlc.tavrin.invalid/0006/dlc/dev/51/iOS/",
      "https://content.lan.invalid/KVDMobile/Android_Datas/",
      "https://cdn.tavrin.invalid/mrwmob/mrw_kvd_dlc_20130227/",
  };

  /// The defaults, each replaced by its environment variable when that is set.
  static ContentServerSettings fromEnvironment();
  /// Whether an address may serve content: an https address that Platform::Net::httpsHost
  /// reads a host from (the pack's path is joined to it with one '/').
  static bool isAcceptableAddress(const std::string& address);
};

}  // namespace Vesk
