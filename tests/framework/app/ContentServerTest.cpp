/*
 * Checks how an application looks up the numbered addresses it downloads content from. Ids 0 to 3
 * name entries and -1 follows whichever id is the current default. Replacement addresses arrive
 * through a settings object, filled by hand or from environment variables, and an address that is
 * not acceptable leaves the entry it was meant for unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "AppFixtures.h"
#include "framework/app/ContentServerSettings.h"

using Vesk::ContentServerSettings;

TEST(ContentServerTest, tableHoldsLocalThenHttpsEntries) {
  AppHarness h;
  EXPECT_EQ(h.app.getDlcServerName(0), "local");
  for (int id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(h.app.getDlcServerName(id).rfind("https://", 0), 0u);
  }
  EXPECT_NE(h.app.getDlcServerName(1).find("/0006/dlc/dev/51/iOS/"), std::string::npos);
  EXPECT_NE(h.app.getDlcServerName(2).find("/KVDMobile/Android_Datas/"), std::string::npos);
  EXPECT_NE(h.app.getDlcServerName(3).find("/mrwmob/mrw_kvd_dlc_20130227/"), std::string::npos);
  // -1 is the default entry.
  EXPECT_EQ(h.app.getDlcServerName(-1), h.app.getDlcServerName(1));
  // Moving the default to 3 shows that -1 is resolved at each lookup and is not a fixed copy of
  // entry 1.
  ASSERT_TRUE(h.app.setDefaultDlcServerId(3));
  EXPECT_EQ(h.app.getDlcServerName(-1), h.app.getDlcServerName(3));
}

TEST(ContentServerTest, badIdsAreRefusedWithoutReadingOutsideTheTable) {
  AppHarness h;
  // -2 and 4 lie just outside the accepted range of -1 to 3, and the integer extremes catch index
  // arithmetic done before the range check.
  for (int32_t id : {-2, -1000, INT_MIN, 4, 9, 10, INT_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(h.app.getDlcServerName(id), "");
    EXPECT_FALSE(h.app.setDefaultDlcServerId(id));
  }
  // The refused calls must leave the default as it was, at 1.
  EXPECT_EQ(h.app.getDefaultDlcServerId(), 1);
}

TEST(ContentServerTest, settingsReplaceEntriesOnlyWithHttpsAddresses) {
  struct Case {
    const char* address;
    bool accepted;
  };
  // the settings read an address as the platform's https reader does (its own table holds the
  // forms): a host that reader refuses is no server, one it reads is taken
  const Case cases[] = {
      {"https://mirror.example.org/packs/", true},
      {"https://127.0.0.1:9", true},
      {"https://[::1]:8443/packs/", true},
      {"http://mirror.example.org/packs/", false},
      {"https:///no-host", false},
      {"https://invalid../", false},
      {"https://mirror.example.org:0/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ContentServerSettings::isAcceptableAddress(c.address), c.accepted);
  }

  AppHarness h;
  const std::string before = h.app.getDlcServerName(2);
  ContentServerSettings settings;
  settings.baseAddresses = {"https://one.example.org/", "http://two.example.org/",
                            "https://three.example.org/"};
  // Slot i of the settings feeds id i + 1, so the refused http address in slot 1 leaves id 2 with
  // its earlier value. The local entry, id 0, has no slot.
  h.app.applyContentServerSettings(settings);
  EXPECT_EQ(h.app.getDlcServerName(1), "https://one.example.org/");
  EXPECT_EQ(h.app.getDlcServerName(2), before);
  EXPECT_EQ(h.app.getDlcServerName(3), "https://three.example.org/");
}

TEST(ContentServerTest, environmentOverridesTheDefaults) {
  setenv("TAVRIN_CONTENT_SERVER_2", "https://lan.example.org/data/", 1);
  setenv("TAVRIN_CONTENT_SERVER_3", "http://plain.example.org/", 1);
  const ContentServerSettings settings = ContentServerSettings::fromEnvironment();
  // Removed before the first expectation, so that the overrides do not reach tests that run later
  // in the same process.
  unsetenv("TAVRIN_CONTENT_SERVER_2");
  unsetenv("TAVRIN_CONTENT_SERVER_3");
  const ContentServerSettings defaults;
  EXPECT_EQ(settings.baseAddresses[0], defaults.baseAddresses[0]);
  // The number in the variable name counts from one, so the variable ending in 2 fills index 1.
  EXPECT_EQ(settings.baseAddresses[1], "https://lan.example.org/data/");
  EXPECT_EQ(settings.baseAddresses[2], defaults.baseAddresses[2]);
}
