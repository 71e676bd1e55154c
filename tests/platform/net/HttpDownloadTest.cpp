/*
 * Runs downloads against local servers and checks what reaches the disk. LoopbackServer serves the
 * files of one temporary folder, downloadToFile writes into another, and the tests compare the
 * result, the progress counters and the contents of that second folder. An https server uses a
 * certificate made on the spot, so a download succeeds only when the options name it in
 * extraCaFile. On failure the destination must stay as it was, with no extra file beside it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LoopbackServer.h"
#include "platform/net/HttpDownload.h"
#include "support/TempDir.h"

namespace {

using Platform::Net::DownloadOptions;
using Platform::Net::DownloadProgress;
using Platform::Net::downloadToFile;

// A missing file reads as an empty string, the same as an empty one.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Served and downloaded files live in separate folders, so a count of one entry in m_docs shows
// that no temporary file was left.
class HttpDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 70000 bytes is well above the 1000-byte limit set in the failure test.
    m_served.write("pack.zip", std::string(70000, 'z'));
    m_served.write("empty.bin", "");
  }
  TestSupport::TempDir m_served;
  TestSupport::TempDir m_docs;
};

TEST_F(HttpDownloadTest, savesAVerifiedHttpsAnswerAndReportsProgress) {
  TestSupport::LoopbackServer server(m_served.path(), true);
  ASSERT_TRUE(server.isRunning());
  DownloadOptions options;
  options.extraCaFile = server.getCertificate();
  DownloadProgress progress;
  const auto dest = m_docs.file("pack.zip");
  auto result = downloadToFile(server.baseUrl() + "pack.zip", dest.string(), options, &progress);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.status, 200);
  EXPECT_EQ(result.bytes, 70000);
  EXPECT_TRUE(progress.responded);
  EXPECT_EQ(progress.expected, 70000);
  EXPECT_EQ(progress.received, 70000);
  EXPECT_EQ(readFile(dest), std::string(70000, 'z'));
  // Nothing but the destination is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_docs.path()), {}), 1);
}

// Every failure keeps the previous file whole and leaves no temporary file.
TEST_F(HttpDownloadTest, failuresLeaveTheDestinationAsItWas) {
  TestSupport::LoopbackServer https(m_served.path(), true);
  TestSupport::LoopbackServer http(m_served.path(), false);
  ASSERT_TRUE(https.isRunning());
  ASSERT_TRUE(http.isRunning());
  DownloadOptions trusted;
  trusted.extraCaFile = https.getCertificate();
  DownloadOptions small = trusted;
  small.maxBytes = 1000;
  struct Case {
    const char* name;
    std::string url;
    DownloadOptions options;
  };
  // Each case is set up to fail for its own reason only: the plain http server is running and has
  // the file, the local file exists, and the certificate is given in every case but the first.
  const Case cases[] = {
      {"unknown certificate", https.baseUrl() + "pack.zip", DownloadOptions{}},
      {"not found", https.baseUrl() + "missing.zip", trusted},
      {"plain http", http.baseUrl() + "pack.zip", trusted},
      {"empty answer", https.baseUrl() + "empty.bin", trusted},
      {"too large", https.baseUrl() + "pack.zip", small},
      {"refused scheme", "ftp://127.0.0.1/pack.zip", trusted},
      {"local file", "file://" + m_served.file("pack.zip").string(), trusted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so damage done by one cannot carry over into the next.
    const auto dest = m_docs.write("pack.zip", "old contents");
    auto result = downloadToFile(c.url, dest.string(), c.options, nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(readFile(dest), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_docs.path()), {}), 1);
  }
}

// A redirect is followed only to an https address on the allowed hosts, when the
// caller names them, checked before it is asked.
TEST_F(HttpDownloadTest, redirectsStayOnHttpsAndOnTheAllowedHosts) {
  TestSupport::LoopbackServer server(m_served.path(), true);
  ASSERT_TRUE(server.isRunning());
  DownloadOptions anyHost;
  // The certificate covers localhost as well as the loopback IP, so after a redirect between them
  // only the host rules decide.
  anyHost.extraCaFile = server.getCertificate();
  DownloadOptions loopbackOnly = anyHost;
  loopbackOnly.allowedHosts = {"127.0.0.1"};
  DownloadOptions both = anyHost;
  // The redirect names localhost in lower case, so this list works only if hosts are compared
  // without regard to case.
  both.allowedHosts = {"LOCALHOST", "127.0.0.1"};
  struct Case {
    const char* name;
    std::string path;
    DownloadOptions options;
    std::string error;  // start of the error; "" when the download succeeds
  };
  const Case cases[] = {
      {"to another host, any host allowed", "to-localhost/pack.zip", anyHost, ""},
      {"to another host that is allowed", "to-localhost/pack.zip", both, ""},
      {"to a host not allowed", "to-localhost/pack.zip", loopbackOnly, "redirect to https://localhost:"},
      {"to plain http", "to-http/pack.zip", anyHost, "redirect to http://127.0.0.1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dest = m_docs.write("pack.zip", "old contents");
    auto result = downloadToFile(server.baseUrl() + c.path, dest.string(), c.options, nullptr);
    EXPECT_EQ(result.ok, c.error.empty()) << result.error;
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
    EXPECT_EQ(readFile(dest), c.error.empty() ? std::string(70000, 'z') : "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_docs.path()), {}), 1);
    // the header check follows the same rules
    EXPECT_EQ(Platform::Net::fetchHeaders(server.baseUrl() + c.path, c.options).ok, c.error.empty());
  }
}

TEST_F(HttpDownloadTest, cancelStopsTheTransfer) {
  TestSupport::LoopbackServer server(m_served.path(), true);
  ASSERT_TRUE(server.isRunning());
  DownloadOptions options;
  options.extraCaFile = server.getCertificate();
  DownloadProgress progress;
  // Set before the transfer starts, so the result does not depend on timing. The destination did
  // not exist before and must not be created.
  progress.cancel = true;
  const auto dest = m_docs.file("copy.zip");
  auto result = downloadToFile(server.baseUrl() + "pack.zip", dest.string(), options, &progress);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(std::filesystem::exists(dest));
}

}  // namespace
