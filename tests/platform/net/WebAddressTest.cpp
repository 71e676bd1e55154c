#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/net/WebAddress.h"

namespace {

using Platform::Net::isAllowedWebAddress;

TEST(WebAddressTest, onlyHttpsAddressesOfAllowedHostsOpen) {
  const std::vector<std::string> hosts = {"www.example.org"};
  const std::pair<const char*, bool> cases[] = {
      {"https://www.example.org/privacy", true},
      {"HTTPS://WWW.Example.org:443/gift?x=1", true},
      {"http://www.example.org/privacy", false},
      {"https://www.example.org.evil.test/", false},
      {"https://www.example.org@evil.test/", false},
      {"https://evil.test/www.example.org", false},
      {"https://www.example.org/a b", false},
      {"https://www.example.org:/", false},
      {"https://www.example.org:123456/", false},
      {"https://www.example.org\\@evil.test/", false},
      {"https://www.example.org/\x7f", false},
      {"https://www.example.org/caf\xc3\xa9", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& [address, allowed] : cases)
    EXPECT_EQ(isAllowedWebAddress(address, hosts), allowed) << address;
  EXPECT_FALSE(isAllowedWebAddress("https://www.example.org/", {}));
  EXPECT_TRUE(isAllowedWebAddress("https://www.example.org/", {"WWW.EXAMPLE.ORG"}));
}

}  // namespace
