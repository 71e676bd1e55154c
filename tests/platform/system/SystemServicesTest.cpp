#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/Browser.h"
#include "platform/system/DeviceInfo.h"
#include "platform/system/Paths.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

/// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv final {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    const char* old = std::getenv(name);
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_hadOld)
      setenv(m_name, m_old.c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  bool m_hadOld = false;
  std::string m_old;
};

TEST(BrowserTest, onlyWebAddressesAreOpenable) {
  struct Case {
    const char* address;
    bool openable;
  } cases[] = {
      {"http://example.org/news", true},
      {"HTTPS://example.org/a?b=c&d=e", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@example.org", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"http://example.org/a b", false},
      {"http://example.org/\nx", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(Platform::isOpenableUrl(c.address), c.openable);
  }
}

TEST(BrowserTest, openerRunsOnlyForWebAddresses) {
  Platform::setUrlOpener("true");
  EXPECT_TRUE(Platform::openUrl("https://example.org/"));
  EXPECT_FALSE(Platform::openUrl("file:///etc/passwd"));
  Platform::setUrlOpener("/nonexistent/opener");
  EXPECT_FALSE(Platform::openUrl("https://example.org/"));
  Platform::setUrlOpener("");
}

TEST(PathsTest, userFolderAndXdgFoldersPlaceDocumentsAndCaches) {
  TestSupport::TempDir temp;
  // the data root set below goes back at the end
  TestSupport::ScopedPaths paths({}, {});
  {
    ScopedEnv user("TAVRIN_USER_DIR", temp.path().c_str());
    Platform::Paths::reset();
    EXPECT_EQ(Platform::Paths::documentsDir(), (temp.path() / "Documents").string());
    EXPECT_EQ(Platform::Paths::cachesDir(), (temp.path() / "Caches").string());
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "Documents")) << "created on first use";
  }
  {
    ScopedEnv user("TAVRIN_USER_DIR", nullptr);
    ScopedEnv data("XDG_DATA_HOME", (temp.path() / "xdata").c_str());
    ScopedEnv cache("XDG_CACHE_HOME", (temp.path() / "xcache").c_str());
    Platform::Paths::reset();
    EXPECT_EQ(Platform::Paths::documentsDir(), (temp.path() / "xdata/tavrin/Documents").string());
    EXPECT_EQ(Platform::Paths::cachesDir(), (temp.path() / "xcache/tavrin").string());
  }
  {
    ScopedEnv dataDir("TAVRIN_DATA_DIR", (temp.path() / "content/").c_str());
    Platform::Paths::reset();
    EXPECT_EQ(Platform::Paths::dataRoot(), (temp.path() / "content").string());
    temp.write("content/a.png", "x");
    EXPECT_EQ(Platform::Paths::findDataFile("a.png"), (temp.path() / "content/a.png").string());
    EXPECT_EQ(Platform::Paths::findDataFile("../content/a.png"), "");
    Platform::Paths::setDataRoot((temp.path() / "other").string());
    EXPECT_EQ(Platform::Paths::dataRoot(), (temp.path() / "other").string())
        << "an option beats the environment";
  }
}

TEST(DeviceInfoTest, settingsChooseModelAndTier) {
  {
    ScopedEnv model("TAVRIN_DEVICE_MODEL", nullptr);
    ScopedEnv tier("TAVRIN_DEVICE_TIER", nullptr);
    Platform::DeviceInfo info = Platform::readDeviceInfo();
    EXPECT_EQ(info.model, "iPad2,1");
    EXPECT_EQ(info.tierOverride, -1);
  }
  struct Case {
    const char* tier;
    int expected;
  } cases[] = {{"3", 3}, {"0", -1}, {"5", -1}, {"2x", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tier);
    ScopedEnv model("TAVRIN_DEVICE_MODEL", "iPhone4,1");
    ScopedEnv tier("TAVRIN_DEVICE_TIER", c.tier);
    Platform::DeviceInfo info = Platform::readDeviceInfo();
    EXPECT_EQ(info.model, "iPhone4,1");
    EXPECT_EQ(info.tierOverride, c.expected);
  }
  EXPECT_GT(Platform::freeMemoryBytes(), 0u);
}

}  // namespace
