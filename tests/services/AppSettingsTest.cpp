/*
 * Checks how settings text becomes an AppSettings: single lines through applyLine, then whole
 * loads through loadFrom, which reads a file and lays environment variables over it. applyLine
 * hands back an error that tests true when the line is refused, so acceptance shows as a false
 * value. The load tests write a file into a temporary folder, set variables through ScopedEnv and
 * start a LogCapture, all before loadFrom runs, because the load reads the first two and logs into
 * the third. Refused values must leave the earlier value standing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "services/AppSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// 40 hexadecimal digits (16 + 16 + 8) in mixed case, the length a signature must have; dropping
// one character makes it invalid.
const std::string kSignature = "0123456789abcdef0123456789ABCDEF01234567";
const std::string kAppId = "0123456789abcdef01234567";

// Environment variables for one scope, restored (removed) afterwards.
class ScopedEnv final {
 public:
  // The last argument of 1 makes setenv replace a value that is already there.
  ScopedEnv(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
  ~ScopedEnv() { unsetenv(m_name); }

 private:
  // Only the pointer is kept and the destructor reads it again, so the name must outlive the
  // object; the string literals passed here do.
  const char* m_name;
};

}  // namespace

TEST(AppSettingsTest, linesAreCheckedByKey) {
  struct Case {
    const char* line;
    bool accepted;
  };
  // Number cases sit at the edges: 0 and 65537 lie just outside the 1 to 65536 allowed for
  // ContentPackMaxMiB, and the twenty nines do not fit in 64 bits. An empty value is accepted
  // where it means that the setting is not set.
  const Case cases[] = {
      {"", true},
      {"   # a comment", true},
      {"ICLOUD_REPOSITORY_ID = ABCDE12345.com.example.game", true},
      {"EnableButtonMoreTavrin = yes", true},
      {"EnableButtonMoreTavrin = perhaps", false},
      {"AdAppId = 0123456789abcdef01234567", true},
      {"AdAppId = 0123456789abcdef0123456", false},  // 23 digits
      {"AdAppId = 0123456789abcdef0123456g", false},
      {"AdAppSignature =", true},  // empty: not set
      {"AdAppSignature = 1234", false},
      {"AnalyticsKey = ANYTHING20CHARSLONG0", true},
      {"SiblingAppStoreUrl = https://store.example.org/app/123", true},
      {"SiblingAppStoreUrl =", true},
      {"SiblingAppStoreUrl = http://store.example.org/app", false},
      {"SiblingAppStoreUrl = file:///etc/passwd", false},
      {"ContentPackMaxMiB = 64", true},
      {"ContentPackMaxMiB = 0", false},
      {"ContentPackMaxMiB = 65537", false},
      {"ContentPackMaxMiB = -5", false},
      {"ContentPackMaxMiB = 99999999999999999999", false},
      {"ContentPackMaxEntries = 500", true},
      {"ContentPackMaxEntries = 12abc", false},
      {"ContentPackSha256 = "
       "200.0.6a/dlc_w6.zip=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855, "
       "200.0.7a/dlc_w7.zip=E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
       true},
      {"ContentPackSha256 =", true},
      {"ContentPackSha256 = "
       "200.0.6a/dlc_w6.zip=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b85",
       false},  // 63 digits
      {"ContentPackSha256 = e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       false},  // no pack
      {"AllowedWebHosts = www.example.org, Pages.Example.net", true},
      {"AllowedWebHosts = evil.test/path", false},
      {"CrossPromoArchiveUrl = https://promo.example.org/cp/crosspromotion.zip", true},
      {"CrossPromoArchiveUrl = http://promo.example.org/cp/crosspromotion.zip", false},
      {"ChannelPageUrl = https://www.example.org/tavrinchannel", true},
      {"ChannelPageUrl = javascript:alert(1)", false},
      {"CrossPromoArchiveSha256 = E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855", true},
      {"CrossPromoArchiveSha256 = e3b0c442", false},
      {"CrossPromoHosts = promo.example.org, www.example.org", true},
      {"CrossPromoHosts = promo.example.org:443", false},
      {"Colour = blue", false},
      {"no equals sign", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Fresh settings for each case, so no line's outcome can depend on the ones before it.
    AppSettings settings;
    const Platform::DataError error = settings.applyLine(c.line, "settings.conf", 7);
    EXPECT_EQ(!error, c.accepted) << error.message();
    if (error) {
      EXPECT_EQ(error.kind, Platform::DataError::Kind::Damaged);
      // rfind with position 0 can match only at the start, so this demands that the message begin
      // with the file name and line number passed to applyLine.
      EXPECT_EQ(error.message().rfind("settings.conf:7: expected ", 0), 0u) << error.message();
    }
  }
}

TEST(AppSettingsTest, packHashesAreReadInLowerCaseByPack) {
  AppSettings settings;
  // An assertion rather than an expectation: the checks below mean nothing if this line was
  // refused. The space before the comma must not end up in the hash.
  ASSERT_FALSE(settings.applyLine(
      "ContentPackSha256 = a/p.zip=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 , "
      "b/q.zip=E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"));
  EXPECT_EQ(settings.contentPackSha256.size(), 2u);
  // The second hash was given in capitals and comes back in lower case, under its pack path as
  // written.
  EXPECT_EQ(settings.contentPackSha256["b/q.zip"],
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // a bad entry leaves the table as it was
  EXPECT_TRUE(settings.applyLine("ContentPackSha256 = c/r.zip=12"));
  EXPECT_EQ(settings.contentPackSha256.size(), 2u);
}

TEST(AppSettingsTest, fileThenEnvironmentOverTheDefaults) {
  TestSupport::TempDir dir;
  const std::string file = dir.write("settings.conf",
                                     "# build settings\n"
                                     "ICLOUD_REPOSITORY_ID = from.file\n"
                                     "AdAppId = " +
                                         kAppId +
                                         "\n"
                                         "EnableButtonMoreTavrin = true\n"
                                         "bad line\n"
                                         "AnalyticsKey = FILEKEY\n"
                                         "ContentPackMaxMiB = 32\n"
                                         "ContentPackMaxEntries = 40\n")
                               .string();
  {
    // Runs before any ScopedEnv below exists and names a file that was never written, so neither
    // source supplies a value. It relies on the test process not having these variables set from
    // outside.
    const AppSettings defaults = AppSettings::loadFrom(dir.file("missing.conf").string());
    EXPECT_EQ(defaults.iCloudRepositoryId, "");
    EXPECT_FALSE(defaults.enableButtonMoreTavrin);
    EXPECT_EQ(defaults.analyticsKey, "");
    EXPECT_EQ(defaults.siblingAppStoreUrl, "");
    EXPECT_EQ(defaults.contentPackMaxMiB, 256u);
    EXPECT_EQ(defaults.contentPackMaxEntries, 10000u);
  }
  ScopedEnv key("TAVRIN_ANALYTICS_KEY", "ENVKEY");
  ScopedEnv store("TAVRIN_SIBLING_APP_STORE_URL", "https://store.example.org/sibling");
  ScopedEnv entries("TAVRIN_CONTENT_PACK_MAX_ENTRIES", "20");
  // Not a yes or no value, so it is refused and the file's "true" must survive.
  ScopedEnv flag("TAVRIN_ENABLE_BUTTON_MORE_TAVRIN", "garbage");
  TestSupport::LogCapture log;
  const AppSettings settings = AppSettings::loadFrom(file);
  EXPECT_EQ(settings.iCloudRepositoryId, "from.file");
  EXPECT_EQ(settings.adAppId, kAppId);
  // The environment wins; a bad environment value keeps what the file said.
  EXPECT_EQ(settings.analyticsKey, "ENVKEY");
  EXPECT_TRUE(settings.enableButtonMoreTavrin);
  EXPECT_EQ(settings.siblingAppStoreUrl, "https://store.example.org/sibling");
  // No variable is set for this one, so the file's 32 stands; its line comes after the bad one,
  // which shows that reading goes on past a refused line.
  EXPECT_EQ(settings.contentPackMaxMiB, 32u);
  EXPECT_EQ(settings.contentPackMaxEntries, 20u);
  // "bad line" is the fifth line of the file, counting the comment as the first.
  EXPECT_NE(
      log.all().find(file + ":5: expected a \"key = value\" line, found no '=' in the line; line skipped"),
      std::string::npos)
      << log.all();
  EXPECT_NE(log.all().find("TAVRIN_ENABLE_BUTTON_MORE_TAVRIN"), std::string::npos) << log.all();
}

TEST(AppSettingsTest, secretsNeverReachTheLog) {
  TestSupport::TempDir dir;
  // A signature one digit short is refused without being shown; the analytics key is never shown.
  const std::string shortSignature = kSignature.substr(1);
  const std::string file =
      dir.write("settings.conf", "AdAppSignature = " + shortSignature + "\nAnalyticsKey = SECRETKEY123\n")
          .string();
  // Sends a second bad signature in by the environment, so both routes are checked for leaking the
  // refused text.
  ScopedEnv env("TAVRIN_AD_APP_SIGNATURE", "not-hex-signature");
  TestSupport::LogCapture log;
  const AppSettings settings = AppSettings::loadFrom(file);
  EXPECT_EQ(settings.adAppSignature, "");
  // The key was really loaded, so its absence from the log below is not due to it being skipped.
  EXPECT_EQ(settings.analyticsKey, "SECRETKEY123");
  EXPECT_EQ(log.all().find(shortSignature), std::string::npos) << log.all();
  EXPECT_EQ(log.all().find("not-hex-signature"), std::string::npos) << log.all();
  EXPECT_EQ(log.all().find("SECRETKEY123"), std::string::npos) << log.all();
  // The message gives the length, 40 - 1 = 39, in place of the text. Finding it also proves that
  // the log was captured, without which the three absence checks above would pass on an empty log.
  EXPECT_NE(log.all().find("expected AdAppSignature to be 40 hexadecimal digits, found 39 characters"),
            std::string::npos)
      << log.all();
}
