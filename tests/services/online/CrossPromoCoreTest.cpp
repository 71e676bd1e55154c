/*
 * Runs the cross-promotion downloader against a loopback server and checks what it leaves on disk.
 * SetUp builds the archives to serve and dates them; start() then makes a new core with its
 * address, allowed host and pinned hash, waits for the worker and updates the native instance
 * once. The tests read the result from the data folder and from the completions and errors that
 * the hooks collect in the fixture. Time stamps steer the flow: an archive is fetched when it is
 * newer than the data folder. The last test needs no server and asks a core directly which
 * addresses it accepts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "LoopbackServer.h"
#include "platform/net/Sha256.h"
#include "services/online/CrossPromoCore.h"
#include "services/online/CrossPromoNative.h"
#include "services/online/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Writes a zip of the entries (name -> bytes, names taken as they are) with python's zipfile.
void makeZip(const fs::path& zip, const std::map<std::string, std::string>& entries) {
  // Python's writestr keeps a name such as "../evil.html" unchanged, which the traversal archive
  // depends on. The entries travel as JSON inside single quotes on a shell command line, so
  // neither names nor data may hold a single quote.
  const fs::path script = zip.string() + ".py";
  std::ofstream(script) << "import json, sys, zipfile\n"
                           "entries = json.loads(sys.argv[2])\n"
                           "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                           "    for name, data in entries.items():\n"
                           "        z.writestr(name, data)\n";
  const std::string command =
      "python3 '" + script.string() + "' '" + zip.string() + "' '" + nlohmann::json(entries).dump() + "'";
  // A failed ASSERT leaves only this helper, not the SetUp that called it, and it compiles only
  // because the helper returns void.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove(script);
}

double secondsOf(const fs::path& path) {
  // The file clock may count from another epoch than the system clock, so the time is converted
  // before it is compared with Unix seconds.
  const auto system = std::chrono::file_clock::to_sys(fs::last_write_time(path));
  return std::chrono::duration<double>(system.time_since_epoch()).count();
}

// The inverse of secondsOf(): takes Unix seconds and works for files and folders alike.
void setSeconds(const fs::path& path, double seconds) {
  const auto system =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::duration<double>(seconds)));
  fs::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr double kServerTime = 1577880000.0;  // Wed, 01 Jan 2020 12:00:00 GMT
constexpr double kOldTime = 631152000.0;      // 1990

class CrossPromoCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_defaults = std::make_unique<UserDefaults>((m_base.path() / "defaults.json").string());
    CrossPromoNative::createInstance().setBasePath(m_base.path().string());
    makeZip(m_served.path() / "crosspromotion.zip",
            {{"interstitial.html", "<html>new</html>"}, {"img/", ""}, {"img/logo.png", "png bytes"}});
    setSeconds(m_served.path() / "crosspromotion.zip", kServerTime);
    makeZip(m_served.path() / "traversal.zip", {{"ok.html", "fine"}, {"../evil.html", "outside"}});
    setSeconds(m_served.path() / "traversal.zip", kServerTime);
  }
  // The core's hooks capture the fixture, so the core has to go while the fixture's vectors still
  // exist.
  void TearDown() override {
    CrossPromoCore::destroyInstance();
    CrossPromoNative::destroyInstance();
  }

  std::string sha256Of(const std::string& name) const {
    std::string digest;
    Platform::Net::Sha256::ofFile((m_served.path() / name).string(), digest);
    return digest;
  }

  /// Starts a new core on path of the server, pinned to pin, and waits for its first check.
  CrossPromoCore& start(const TestSupport::LoopbackServer& server, const std::string& path,
                        const std::string& pin) {
    // Dropping the earlier core lets one test call start() several times without state carried
    // over from the case before.
    CrossPromoCore::destroyInstance();
    CrossPromoCore& core = CrossPromoCore::getInstance();
    CrossPromoCore::Security security;
    security.defaultUrl = server.baseUrl() + path;
    // The allowed host is the literal text 127.0.0.1. The name localhost reaches the same machine
    // but is not on the list, and a redirect case relies on that.
    security.hosts = {"127.0.0.1"};
    security.sha256 = pin;
    security.options.extraCaFile = server.getCertificate();
    // Security and hooks are set before init(), because the first check follows from init() and
    // needs the address, the pin and the certificate.
    core.setSecurity(security);
    core.getHooks().downloadComplete = [this](int success) { m_completions.push_back(success); };
    core.getHooks().downloadError = [this](const std::string& text) { m_errors.push_back(text); };
    CrossPromoInitializationFields fields;
    // The structure is plain C data, so it is zeroed first; fields not set below would otherwise
    // hold garbage. With "null" as its url, the only server address the core gets is defaultUrl.
    std::memset(&fields, 0, sizeof fields);
    std::strcpy(fields.url, "null");
    fields.updateTimeInterval = 600;
    core.init(fields);
    core.waitForWorker();
    // Waiting ends the worker's part only; update() runs what is queued for the main thread, so
    // the hooks' results are read after it.
    CrossPromoNative::getInstance().update(0.0);
    return core;
  }

  fs::path data() const { return m_base.path() / "data"; }

  TestSupport::TempDir m_served;
  TestSupport::TempDir m_base;
  std::unique_ptr<UserDefaults> m_defaults;
  std::vector<int> m_completions;
  std::vector<std::string> m_errors;
};

// A header check finds the server's archive newer than the data folder, downloads
// it, unpacks it over the data and stamps the folder with the server's time; the
// next check finds nothing new. A "tmp" folder left by an interrupted unpack is not
// mixed into the new data.
TEST_F(CrossPromoCoreTest, aNewerArchiveIsDownloadedUnpackedAndStampedThenTheNextCheckFindsNothingNew) {
  TestSupport::LoopbackServer server(m_served.path(), true);
  ASSERT_TRUE(server.isRunning());
  fs::create_directories(m_base.path() / "tmp");
  std::ofstream(m_base.path() / "tmp" / "stale.html") << "left over";
  TestSupport::LogCapture log;
  CrossPromoCore& core = start(server, "crosspromotion.zip", sha256Of("crosspromotion.zip"));

  EXPECT_EQ(readFile(data() / "interstitial.html"), "<html>new</html>");
  EXPECT_EQ(readFile(data() / "img" / "logo.png"), "png bytes");
  EXPECT_FALSE(fs::exists(data() / "stale.html"));
  // The stale folder is neither merged nor left behind, and the downloaded data.zip is gone too.
  EXPECT_FALSE(fs::exists(m_base.path() / "tmp"));
  EXPECT_FALSE(fs::exists(m_base.path() / "data.zip"));
  EXPECT_DOUBLE_EQ(secondsOf(data()), kServerTime);
  EXPECT_EQ(m_completions, std::vector<int>{1});
  EXPECT_TRUE(m_errors.empty());
  EXPECT_FALSE(core.isDownloadInProgress());
  EXPECT_EQ(core.getErrorText(), "NA");

  // The folder now carries the archive's own time, so this check finds nothing newer. The
  // completions still hold a single 1, which shows there was no second download.
  ASSERT_TRUE(core.requestHeaderCheck());
  core.waitForWorker();
  CrossPromoNative::getInstance().update(0.0);
  EXPECT_TRUE(log.contains("no new data available on server"));
  EXPECT_EQ(m_completions, std::vector<int>{1});
}

TEST_F(CrossPromoCoreTest, lowerCaseHeaderNamesAreRead) {
  TestSupport::LoopbackServer server(m_served.path(), true);
  ASSERT_TRUE(server.isRunning());
  // HTTP header names do not depend on case, so the date that becomes the folder's stamp must be
  // found under lower-case names too.
  CrossPromoCore& core = start(server, "lower/crosspromotion.zip", sha256Of("crosspromotion.zip"));
  EXPECT_EQ(readFile(data() / "interstitial.html"), "<html>new</html>");
  EXPECT_DOUBLE_EQ(secondsOf(data()), kServerTime);
  EXPECT_NE(core.getZipSizeOnServer(), 0u);
}

// Refused archives and addresses leave the old data whole, end the download and
// say why through the hooks.
TEST_F(CrossPromoCoreTest, refusedArchivesAndRedirectsLeaveTheOldDataWhole) {
  TestSupport::LoopbackServer server(m_served.path(), true);
  ASSERT_TRUE(server.isRunning());
  struct Case {
    const char* name;
    std::string path;
    std::string pin;
    // True when the refusal comes after the download began: the hooks then get one 0 and one
    // error. False when the header check already fails: no completion is reported and the reason
    // is in getErrorText().
    bool downloadStarts;
  };
  // The traversal archive is pinned to its own hash, so only its entry name can get it refused.
  // Its harmless ok.html must not appear either: one bad entry refuses the whole archive.
  const Case cases[] = {
      {"entry outside the folder", "traversal.zip", sha256Of("traversal.zip"), true},
      {"wrong hash", "crosspromotion.zip", sha256Of("traversal.zip"), true},
      {"no pinned hash", "crosspromotion.zip", "", true},
      {"redirect to plain http", "to-http/crosspromotion.zip", sha256Of("crosspromotion.zip"), false},
      {"redirect to a host not allowed", "to-localhost/crosspromotion.zip", sha256Of("crosspromotion.zip"),
       false},
      {"missing archive", "missing.zip", sha256Of("crosspromotion.zip"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data());
    fs::create_directories(data());
    std::ofstream(data() / "old.html") << "old";
    // Must come after old.html is written, since adding a file renews the folder's time. With a
    // present-day stamp the 2020 archive would not count as newer, and the case would never reach
    // the download.
    setSeconds(data(), kOldTime);
    m_completions.clear();
    m_errors.clear();
    CrossPromoCore& core = start(server, c.path, c.pin);
    EXPECT_EQ(readFile(data() / "old.html"), "old");
    EXPECT_FALSE(fs::exists(data() / "ok.html"));
    EXPECT_FALSE(fs::exists(data() / "interstitial.html"));
    EXPECT_FALSE(fs::exists(m_base.path() / "evil.html"));
    EXPECT_FALSE(fs::exists(m_base.path() / "tmp"));
    EXPECT_FALSE(fs::exists(m_base.path() / "tempData.zip"));
    EXPECT_FALSE(core.isDownloadInProgress());
    if (c.downloadStarts) {
      EXPECT_EQ(m_completions, std::vector<int>{0});
      ASSERT_EQ(m_errors.size(), 1u);
    } else {
      EXPECT_TRUE(m_completions.empty());
      // rfind with position 0 tries only the start of the text, so this is a prefix test.
      EXPECT_EQ(core.getErrorText().rfind("Download Failed with Curl ErrorCode:", 0), 0u)
          << core.getErrorText();
    }
  }
}

TEST(CrossPromoCoreUrlTest, onlyHttpsAddressesOfAllowedHostsAreUsed) {
  CrossPromoCore core;
  CrossPromoCore::Security security;
  security.hosts = {"promo.example"};
  core.setSecurity(security);
  struct Case {
    const char* url;
    bool allowed;
  };
  // Scheme and host are compared without regard to case, and a port is accepted. The host must
  // match as a whole: promo.example.evil merely begins with the allowed name. A user and password
  // before the right host are refused as well.
  const Case cases[] = {
      {"https://promo.example/cp/crosspromotion.zip", true},
      {"HTTPS://PROMO.example:8443/a.zip", true},
      {"http://promo.example/a.zip", false},
      {"https://other.example/a.zip", false},
      {"https://promo.example.evil/a.zip", false},
      {"https://user:pw@promo.example/a.zip", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(core.isAllowedUrl(c.url), c.allowed);
  }
}

}  // namespace
