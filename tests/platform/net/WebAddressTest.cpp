#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/net/WebAddress.h"

namespace {

using Platform::Net::httpsHost;
using Platform::Net::isAllowedWebAddress;

// Every address form the game's settings and data may hold, read by the one reader of https
// hosts: what it reads as the host, or "" when the address is unusable.
TEST(WebAddressTest, httpsHostReadsTheHostOrRefusesTheAddress) {
  struct Case {
    const char* address;
    const char* host;
  };
  const Case cases[] = {
      // names and IPv4 addresses, any port from 1 to 65535, case folded
      {"https://www.example.org/privacy", "www.example.org"},
      {"HTTPS://WWW.Example.org:443/gift?x=1", "www.example.org"},
      {"https://packs.example.org", "packs.example.org"},
      {"https://packs.example.org?q", "packs.example.org"},
      {"https://packs.example.org#top", "packs.example.org"},
      {"https://127.0.0.1:9", "127.0.0.1"},
      {"https://127.0.0.1:1/", "127.0.0.1"},
      {"https://127.0.0.1:65535/", "127.0.0.1"},
      {"https://content_lan-2.example.org/", "content_lan-2.example.org"},
      {"https://invalid./", "invalid."},
      {"https://localhost/", "localhost"},
      // IPv6 addresses in brackets, with or without a port
      {"https://[::1]/", "[::1]"},
      {"https://[::1]:8443/packs/", "[::1]"},
      {"https://[2001:DB8::1]/", "[2001:db8::1]"},
      {"https://[2001:db8::1]:443", "[2001:db8::1]"},
      {"https://[::ffff:192.0.2.1]/", "[::ffff:192.0.2.1]"},
      {"https://[::1", ""},
      {"https://[::1]x/", ""},
      {"https://[::1]:/", ""},
      {"https://[::1]:0/", ""},
      {"https://[]/", ""},
      {"https://[example.org]/", ""},
      {"https://[:::1]/", ""},
      {"https://[fe80::1%25eth0]/", ""},
      {"https://::1/", ""},
      // empty labels name no host
      {"https://invalid../", ""},
      {"https://a..b/", ""},
      {"https://.example.org/", ""},
      {"https://./", ""},
      {"https://example.org:/", ""},
      // ports outside 1..65535 or not decimal
      {"https://www.example.org:0/", ""},
      {"https://www.example.org:00000/", ""},
      {"https://www.example.org:65536/", ""},
      {"https://www.example.org:99999/", ""},
      {"https://www.example.org:123456/", ""},
      {"https://www.example.org:/", ""},
      {"https://www.example.org:8o/", ""},
      {"https://www.example.org:-1/", ""},
      {"https://www.example.org:443:443/", ""},
      {"https://:443/", ""},
      // no user part, no spaces, control characters, bytes past ASCII or backslashes
      {"https://www.example.org@evil.test/", ""},
      {"https://user:pass@www.example.org/", ""},
      {"https://www.example.org\\@evil.test/", ""},
      {"https://www.example.org/a b", ""},
      {"https://www.example.org/\x7f", ""},
      {"https://www.example.org/\t", ""},
      {"https://www.example.org/caf\xc3\xa9", ""},
      {"https://caf\xc3\xa9.example.org/", ""},
      {"https://a%2eb/", ""},
      {"https://a;b/", ""},
      // other schemes and no host at all
      {"http://www.example.org/privacy", ""},
      {"file:///tmp/pack.zip", ""},
      {"javascript:alert(1)", ""},
      {"https://", ""},
      {"https:///no-host", ""},
      {"https:", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(httpsHost(c.address), c.host);
  }
}

TEST(WebAddressTest, onlyHttpsAddressesOfAllowedHostsOpen) {
  const std::vector<std::string> hosts = {"www.example.org", "[::1]"};
  const std::pair<const char*, bool> cases[] = {
      {"https://www.example.org/privacy", true},
      {"HTTPS://WWW.Example.org:443/gift?x=1", true},
      {"https://[::1]:8443/", true},
      {"http://www.example.org/privacy", false},
      {"https://www.example.org.evil.test/", false},
      {"https://www.example.org@evil.test/", false},
      {"https://evil.test/www.example.org", false},
      {"https://www.example.org:0/", false},
  };
  for (const auto& [address, allowed] : cases)
    EXPECT_EQ(isAllowedWebAddress(address, hosts), allowed) << address;
  EXPECT_FALSE(isAllowedWebAddress("https://www.example.org/", {}));
  EXPECT_FALSE(isAllowedWebAddress("https://www.example.org/", {""}));
  EXPECT_TRUE(isAllowedWebAddress("https://www.example.org/", {"WWW.EXAMPLE.ORG"}));
}

}  // namespace
