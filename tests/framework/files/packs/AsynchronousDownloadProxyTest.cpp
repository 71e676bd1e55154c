/*
 * Takes content packs along their whole path: a zip is downloaded over https, checked against a
 * pinned SHA-256 hash, saved in the documents folder and unpacked there, and a marker file named
 * after it is written once all went well. The unpacking tests build archives with the system zip
 * tool and start at the unpack step; the download tests serve them from a local https server.
 * Downloads and asynchronous unpacking run on workers, so tests call waitForWorkers before they
 * look at the outcome. Failures show as a missing marker, a 0 result, a completion of -1 or an
 * alert.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "LoopbackServer.h"
#include "framework/files/IPFileMgr.h"
#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "framework/files/persistence/IPPersistentMgr.h"
#include "platform/Log.h"
#include "platform/net/Sha256.h"
#include "platform/system/Paths.h"
#include "support/ScopedPaths.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Vesk::AsynchronousDownloadProxy;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_docs = Platform::Paths::documentsDir();
    m_files = std::make_unique<Vesk::IPFileMgr>();
    m_persistence = std::make_unique<Vesk::IPPersistentMgr>();
    m_proxy = std::make_unique<AsynchronousDownloadProxy>(m_files.get());
    m_proxy->setAlertHandler([this](const char* title, const char*) { m_alerts.emplace_back(title); });
  }
  // The proxy goes first: it holds a pointer to the file manager, and its alert handler writes to
  // m_alerts, which is declared after m_proxy and so would be destroyed before it.
  void TearDown() override { m_proxy.reset(); }

  /// Zips the files (relative path -> content) with the system zip tool, run with
  /// the given options from a scratch folder, into target/name.
  void makeZip(const fs::path& target, const std::string& name,
               const std::map<std::string, std::string>& files, const std::string& options = "-r") {
    // One level below src, so that a file named ../evil.txt still lands inside the scratch folder
    // and is wiped by the next call.
    const fs::path scratch = m_scratch.path() / "src" / "inner";
    fs::remove_all(m_scratch.path() / "src");
    fs::create_directories(scratch);
    std::string list;
    // std::map yields sorted paths, and the zip command lists them in that order; the test that
    // damages a.txt by its offset relies on it coming first.
    for (const auto& [path, content] : files) {
      const fs::path file = scratch / path;
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << content;
      list += " '" + path + "'";
    }
    fs::create_directories(target);
    // zip adds to an archive that already exists, so a test that reuses a name must remove or move
    // the old one first. The paths stand in single quotes, so they must not contain one.
    const std::string command =
        "cd '" + scratch.string() + "' && zip -q " + options + " '" + (target / name).string() + "'" + list;
    // A failed ASSERT leaves just this helper, which has to return void for it; the calling test
    // goes on.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Takes the bare file name: a pack asked for as dlc/remote.zip is marked by remote.zip.OK.
  bool markerExists(const std::string& zipName) const { return fs::exists(m_docs / (zipName + ".OK")); }

  TestSupport::TempDir m_data;
  TestSupport::TempDir m_user;
  TestSupport::ScopedPaths m_paths{m_data.path(), m_user.path()};
  TestSupport::TempDir m_scratch;
  fs::path m_docs;
  std::unique_ptr<Vesk::IPFileMgr> m_files;
  std::unique_ptr<Vesk::IPPersistentMgr> m_persistence;
  std::unique_ptr<AsynchronousDownloadProxy> m_proxy;
  std::vector<std::string> m_alerts;
};

// ---- unpacking -----------------------------------------------------------------

TEST_F(PackTest, nestedFoldersUnpackAndTheMarkerFollows) {
  makeZip(m_docs, "dlc_vesk.zip", {{"dir/sub/a.txt", std::string(9000, 'a')}, {"dir/b.txt", "bee"}});
  m_proxy->unzipOnMainThread("dlc_vesk.zip", "");
  EXPECT_EQ(readFile(m_docs / "dir/sub/a.txt"), std::string(9000, 'a'));
  EXPECT_EQ(readFile(m_docs / "dir/b.txt"), "bee");
  ASSERT_TRUE(markerExists("dlc_vesk.zip"));
  EXPECT_EQ(fs::file_size(m_docs / "dlc_vesk.zip.OK"), 1u);

  // Unpacking again overwrites what the player's copy holds and keeps the marker.
  std::ofstream(m_docs / "dir/b.txt") << "changed";
  // If it stayed, the marker of the first run would hide a second run that wrote none.
  fs::remove(m_docs / "dlc_vesk.zip.OK");
  // The folders in this path do not matter; the archive is found in the documents folder by its
  // name. The call returns before the work is known to be done, hence the wait.
  EXPECT_TRUE(m_proxy->unzipAsynchronously("some/where/dlc_vesk.zip", ""));
  m_proxy->waitForWorkers();
  EXPECT_EQ(readFile(m_docs / "dir/b.txt"), "bee");
  EXPECT_TRUE(markerExists("dlc_vesk.zip"));
}

TEST_F(PackTest, anEntryThatCannotBeWrittenFailsTheUnpack) {
  makeZip(m_docs, "dlc_vesk.zip", {{"a.txt", "ay"}, {"b.txt", "bee"}});
  // a folder stands where b.txt goes
  fs::create_directories(m_docs / "b.txt");
  // a.txt can be written, yet one failed entry makes the whole result 0.
  EXPECT_EQ(m_proxy->unzipFileAtPathToDestination("dlc_vesk.zip", ""), 0);
  m_proxy->unzipOnMainThread("dlc_vesk.zip", "");
  EXPECT_FALSE(markerExists("dlc_vesk.zip"));
}

TEST_F(PackTest, archivesDeclaringMoreThanTheLimitsAreRefusedBeforeWriting) {
  struct Case {
    const char* name;
    AsynchronousDownloadProxy::UnpackLimits limits;
  };
  // The limits are total unpacked bytes and number of entries. The archive holds 9000 + 1 + 1 =
  // 9002 bytes in 3 entries, so the first case exceeds just the 5000 bytes and the second just the
  // 2 entries.
  const Case cases[] = {{"total size", {5000, 100}}, {"entry count", {1000000, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeZip(m_docs, "big.zip", {{"a.txt", std::string(9000, 'a')}, {"b.txt", "b"}, {"c.txt", "c"}});
    m_proxy->setUnpackLimits(c.limits);
    m_proxy->unzipOnMainThread("big.zip", "out");
    EXPECT_FALSE(fs::exists(m_docs / "out/a.txt"));
    // b.txt is one byte and would fit by itself, so its absence shows that the limits apply to the
    // archive as a whole.
    EXPECT_FALSE(fs::exists(m_docs / "out/b.txt"));
    EXPECT_FALSE(markerExists("big.zip"));
    fs::remove(m_docs / "big.zip");
  }
  // the default limits take this one
  m_proxy->setUnpackLimits({});
  makeZip(m_docs, "big.zip", {{"a.txt", std::string(9000, 'a')}});
  m_proxy->unzipOnMainThread("big.zip", "out");
  EXPECT_TRUE(markerExists("big.zip"));
}

TEST_F(PackTest, theReadOnlyCopyComesFirstAndDestinationsNestUnderDocuments) {
  makeZip(m_data.path(), "dlc_w6_7.zip", {{"from-data.txt", "data"}});
  makeZip(m_docs, "dlc_w6_7.zip", {{"from-docs.txt", "docs"}});
  // Both places hold this name with different entries; the one under data is unpacked, and the
  // folders levels and w6 are created on the way.
  EXPECT_EQ(m_proxy->unzipFileAtPathToDestination("dlc_w6_7.zip", "levels/w6"), 1);
  EXPECT_EQ(readFile(m_docs / "levels/w6/from-data.txt"), "data");
  EXPECT_FALSE(fs::exists(m_docs / "levels/w6/from-docs.txt"));
  EXPECT_EQ(m_proxy->unzipFileAtPathToDestination("dlc_w6_7.zip", "../outside"), 0);
}

TEST_F(PackTest, linksInArchivesBecomeRegularFiles) {
  // A stored entry with content, and a real symbolic link stored as a link (-y).
  makeZip(m_docs, "links.zip", {{"plain.txt", "stored content"}}, "-0 -r");
  // makeZip leaves its scratch folder standing, so the link can be made beside plain.txt and added
  // to the same archive.
  const fs::path scratch = m_scratch.path() / "src" / "inner";
  fs::create_symlink("/etc/passwd", scratch / "link");
  const std::string command =
      "cd '" + scratch.string() + "' && zip -q -y '" + (m_docs / "links.zip").string() + "' link";
  ASSERT_EQ(std::system(command.c_str()), 0);

  EXPECT_EQ(m_proxy->unzipFileAtPathToDestination("links.zip", "out"), 1);
  EXPECT_EQ(readFile(m_docs / "out/plain.txt"), "stored content");
  EXPECT_FALSE(fs::is_symlink(m_docs / "out/link"));
  EXPECT_TRUE(fs::is_regular_file(m_docs / "out/link"));
  // The archive stores the link as an entry whose data is the target path, and that text is what
  // gets written. Had a link been made, readFile would have returned the target's content instead.
  EXPECT_EQ(readFile(m_docs / "out/link"), "/etc/passwd");
}

// An archive with one entry outside its folder is refused whole: nothing written
// anywhere, no marker.
TEST_F(PackTest, archivesWithEntriesOutsideTheirFolderAreRefusedWhole) {
  struct Case {
    const char* name;
    std::string badEntry;
  };
  const Case cases[] = {
      {"parent", "../evil.txt"},
      {"parent inside", "dir/../../evil.txt"},
      {"backslash", "dir\\evil.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The good name is listed after ../evil.txt but before the two others, so all names must be
    // checked before the first entry is written.
    makeZip(m_docs / "incoming", "bad.zip", {{"aaa-good.txt", "fine"}, {c.badEntry, "evil"}}, "");
    // Moving the archive replaces the last case's bad.zip and leaves incoming empty, so zip starts
    // a new archive each time.
    fs::rename(m_docs / "incoming/bad.zip", m_docs / "bad.zip");
    m_proxy->unzipOnMainThread("bad.zip", "unpacked");
    EXPECT_FALSE(fs::exists(m_docs / "unpacked"));
    // From the unpacked folder both climbing names would end here; the next check covers one level
    // further up.
    EXPECT_FALSE(fs::exists(m_docs / "evil.txt"));
    EXPECT_FALSE(fs::exists(m_user.path() / "evil.txt"));
    EXPECT_FALSE(markerExists("bad.zip"));
  }
  // An absolute name (the zip tool strips those, so the archive is written directly).
  const std::string script = "import zipfile; z = zipfile.ZipFile('" + (m_docs / "abs.zip").string() +
                             "', 'w'); z.writestr('ok.txt', 'x'); i = zipfile.ZipInfo('ok.txt'); "
                             "i.filename = '/tmp/tavrin-evil-abs.txt'; z.writestr(i, 'evil'); z.close()";
  // ok.txt comes first and the absolute name second, so checking entries one by one while writing
  // would already leave a file behind.
  ASSERT_EQ(std::system(("python3 -c \"" + script + "\"").c_str()), 0);
  EXPECT_EQ(m_proxy->unzipFileAtPathToDestination("abs.zip", "unpacked"), 0);
  EXPECT_FALSE(fs::exists("/tmp/tavrin-evil-abs.txt"));
  EXPECT_FALSE(fs::exists(m_docs / "unpacked"));
}

TEST_F(PackTest, aLinkAlreadyOnDiskIsNotFollowed) {
  TestSupport::TempDir outside;
  fs::create_directories(m_docs / "dest");
  // The name dir/a.txt stays inside dest by itself and leaves it just through this link, so the
  // folders on disk must be checked as well as the names.
  fs::create_directory_symlink(outside.path(), m_docs / "dest/dir");
  makeZip(m_docs, "p.zip", {{"dir/a.txt", "a"}});
  EXPECT_EQ(m_proxy->unzipFileAtPathToDestination("p.zip", "dest"), 0);
  EXPECT_FALSE(fs::exists(outside.path() / "a.txt"));
}

TEST_F(PackTest, brokenArchivesUnpackNothingAndWriteNoMarker) {
  std::ofstream(m_docs / "text.zip") << "not an archive";
  // -0 stores the bytes uncompressed and -X leaves out extra fields, so the data of the first
  // entry begins right after its name.
  makeZip(m_docs, "crc.zip", {{"a.txt", "0123456789abcdef"}, {"b.txt", "second"}}, "-0 -X");
  // Damage a.txt's stored data (after its 30-byte local header and 5-byte name).
  {
    std::fstream file(m_docs / "crc.zip", std::ios::in | std::ios::out | std::ios::binary);
    // 30 + 5 + 2 = 37 is the third data byte: its 2 becomes X, the length stays the same, and the
    // stored checksum no longer fits.
    file.seekp(30 + 5 + 2);
    file.put('X');
  }
  fs::create_directories(m_docs / "out");
  // Stands where the damaged a.txt would go, to show that bad data does not replace an existing
  // file.
  std::ofstream(m_docs / "out/a.txt") << "old a";
  struct Case {
    const char* name;
    const char* why;  // what the one line naming the archive says
  };
  const Case cases[] = {{"missing.zip", "found no such file"},
                        {"text.zip", "expected a zip archive"},
                        {"crc.zip", "expected entry data matching its checksum"}};
  std::vector<std::string> lines;
  // The lambda captures nothing; the vector reaches it through the user pointer.
  Platform::setLogSink(
      [](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
      &lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    m_proxy->unzipOnMainThread(c.name, "out");
    EXPECT_FALSE(markerExists(c.name));
    const std::string reason = "PACKS: " + (m_docs / c.name).string() + ": ";
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the beginning, so this checks that the line starts
    // with reason.
    EXPECT_EQ(lines[0].rfind(reason, 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    EXPECT_EQ(m_proxy->verifyZIPFileConsistency(c.name), 0);
  }
  Platform::setLogSink(nullptr, nullptr);
  // The damaged entry left the previous file whole.
  EXPECT_EQ(readFile(m_docs / "out/a.txt"), "old a");
  makeZip(m_docs, "good.zip", {{"a.txt", "x"}});
  EXPECT_EQ(m_proxy->verifyZIPFileConsistency("good.zip"), 1);
}

TEST_F(PackTest, aPackIsOutdatedOnlyWhenItsMarkerIsOlderThanTheArchive) {
  makeZip(m_data.path(), "dlc_vesk.zip", {{"a.txt", "a"}});
  EXPECT_FALSE(m_proxy->isContentPackOutdated("dlc_vesk.zip"));  // no marker
  std::ofstream(m_docs / "dlc_vesk.zip.OK") << '\1';
  const auto archiveDate = fs::last_write_time(m_data.file("dlc_vesk.zip"));
  // The dates are set by hand, an hour either side of the archive's, so the result does not depend
  // on the speed of the test or the precision of file times.
  fs::last_write_time(m_docs / "dlc_vesk.zip.OK", archiveDate - std::chrono::hours(1));
  EXPECT_TRUE(m_proxy->isContentPackOutdated("dlc_vesk.zip"));
  fs::last_write_time(m_docs / "dlc_vesk.zip.OK", archiveDate + std::chrono::hours(1));
  EXPECT_FALSE(m_proxy->isContentPackOutdated("dlc_vesk.zip"));
  EXPECT_FALSE(m_proxy->isContentPackOutdated("other.zip"));
}

// ---- downloads -----------------------------------------------------------------

TEST(PackCompletionTest, percentFollowsBytesAndGuardsUnknownLengths) {
  // The percentage is cut, not rounded, and held at 99 until the file is saved: 999 of 1000 gives
  // 99, and so does 1000 of 1000 before saving. An expected length of 0 or -1 counts as unknown
  // and gives 0 whatever has come in, so there is no division by zero.
  struct Case {
    int64_t received;
    int64_t expected;
    bool saved;
    int percent;
  };
  const Case cases[] = {
      {0, 100, false, 0},                                                        // started, no answer yet
      {500, 1000, false, 50},  {999, 1000, false, 99}, {1000, 1000, false, 99},  // not saved yet
      {1000, 1000, true, 100}, {0, 0, false, 0},       {5000, -1, false, 0},    {5000, -1, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.received) + "/" + std::to_string(c.expected));
    EXPECT_EQ(AsynchronousDownloadProxy::completionPercent(c.received, c.expected, c.saved), c.percent);
  }
}

TEST_F(PackTest, aDownloadIsSavedUnpackedAndMarked) {
  TestSupport::TempDir served;
  makeZip(served.path() / "dlc", "remote.zip", {{"w8/level.dat", "level"}});
  TestSupport::LoopbackServer server(served.path(), true);
  ASSERT_TRUE(server.isRunning());
  Platform::Net::DownloadOptions options;
  // Makes the local server's certificate acceptable for these downloads; without it they fail, as
  // the untrusted case of a later test shows.
  options.extraCaFile = server.getCertificate();
  m_proxy->setDownloadOptions(options);
  m_proxy->setServerUrlProvider([&] { return server.baseUrl(); });
  std::string digest;
  ASSERT_TRUE(Platform::Net::Sha256::ofFile((served.path() / "dlc/remote.zip").string(), digest));
  // The key is the path as passed to the download, with its folder, not the bare file name.
  m_proxy->setPinnedHashes({{"dlc/remote.zip", digest}});

  EXPECT_EQ(m_proxy->getDownLoadCompletion("dlc/remote.zip"), -1);
  const uint32_t first = m_proxy->downloadFileAsynchronously("dlc/remote.zip");
  // The worker may be at any stage by now, so the test can expect no exact value, just that the
  // pack is known.
  EXPECT_GE(m_proxy->getDownLoadCompletion("dlc/remote.zip"), 0);
  m_proxy->waitForWorkers();
  EXPECT_EQ(m_proxy->getDownLoadCompletion("dlc/remote.zip"), 100);
  EXPECT_TRUE(fs::exists(m_docs / "remote.zip"));
  EXPECT_EQ(readFile(m_docs / "w8/level.dat"), "level");
  EXPECT_TRUE(markerExists("remote.zip"));
  EXPECT_TRUE(m_alerts.empty());
  // This request gets the next id although its pack has no pin.
  EXPECT_EQ(m_proxy->downloadFileAsynchronously("dlc/other.zip"), first + 1);
  // The worker must be done before server and served are destroyed at the end of the test.
  m_proxy->waitForWorkers();
}

TEST(PackUrlTest, serverAndPathAreJoinedByExactlyOneSlash) {
  struct Case {
    const char* server;
    const char* path;
    const char* url;
  };
  const Case cases[] = {
      {"https://127.0.0.1:9", "200.0.1b/dlc_1.zip", "https://127.0.0.1:9/200.0.1b/dlc_1.zip"},
      {"https://127.0.0.1:9/", "200.0.1b/dlc_1.zip", "https://127.0.0.1:9/200.0.1b/dlc_1.zip"},
      {"https://127.0.0.1:9", "/200.0.1b/dlc_1.zip", "https://127.0.0.1:9/200.0.1b/dlc_1.zip"},
      {"https://127.0.0.1:9/", "/200.0.1b/dlc_1.zip", "https://127.0.0.1:9/200.0.1b/dlc_1.zip"},
      {"https://127.0.0.1:9//", "//200.0.1b/dlc_1.zip", "https://127.0.0.1:9/200.0.1b/dlc_1.zip"},
      {"https://dlc.tavrin.invalid/0006/dlc/dev/51/iOS/", "200.0.6a/dlc_w6.zip",
       "https://dlc.tavrin.invalid/0006/dlc/dev/51/iOS/200.0.6a/dlc_w6.zip"},
      {"https://[::1]:8443/packs", "dlc_1.zip", "https://[::1]:8443/packs/dlc_1.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " + " + c.path);
    // Slashes are taken off the end of the server and the start of the path, however many there
    // are, and one is put between. The double slash after the scheme, a port and a base path stay
    // as they are.
    EXPECT_EQ(AsynchronousDownloadProxy::downloadUrl(c.server, c.path), c.url);
  }
}

// The pack is fetched from the server however the two are written, and is known by its path
// without the joining slash: the pin, the completion and the marker all find it.
TEST_F(PackTest, aPackDownloadsWhetherOrNotTheServerEndsOrThePathStartsWithASlash) {
  TestSupport::TempDir served;
  makeZip(served.path() / "200.0.1b", "dlc_1.zip", {{"w5/level.dat", "level"}});
  TestSupport::LoopbackServer server(served.path(), true);
  ASSERT_TRUE(server.isRunning());
  Platform::Net::DownloadOptions options;
  options.extraCaFile = server.getCertificate();
  m_proxy->setDownloadOptions(options);
  std::string digest;
  ASSERT_TRUE(Platform::Net::Sha256::ofFile((served.path() / "200.0.1b/dlc_1.zip").string(), digest));
  m_proxy->setPinnedHashes({{"200.0.1b/dlc_1.zip", digest}});
  std::string bare = server.baseUrl();
  bare.pop_back();

  struct Case {
    std::string server;
    const char* path;
  };
  const Case cases[] = {
      {bare, "200.0.1b/dlc_1.zip"},
      {server.baseUrl(), "/200.0.1b/dlc_1.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server + " + " + c.path);
    fs::remove_all(m_docs);
    fs::create_directories(m_docs);
    // Copies the address into the lambda, so the provider does not depend on the loop's variable.
    m_proxy->setServerUrlProvider([server = c.server] { return server; });
    EXPECT_TRUE(m_proxy->canDownload(c.path));
    m_proxy->downloadFileAsynchronously(c.path);
    m_proxy->waitForWorkers();
    EXPECT_EQ(m_proxy->getDownLoadCompletion(c.path), 100);
    // The slashless path finds the same record, so both spellings name one pack.
    EXPECT_EQ(m_proxy->getDownLoadCompletion("200.0.1b/dlc_1.zip"), 100);
    EXPECT_EQ(readFile(m_docs / "w5/level.dat"), "level");
    EXPECT_TRUE(markerExists("dlc_1.zip"));
  }
  EXPECT_TRUE(m_alerts.empty());
}

// Whether a download can succeed is told from the settings alone, nothing asked of a network:
// the pack needs its pin, and the server an https address of a host that can exist (names under
// "invalid" never resolve; the file manager has no pack handler: nothing can download).
TEST_F(PackTest, aDownloadCanSucceedOnlyWithAPinAndAServerThatCanExist) {
  const std::string hash(64, 'a');
  struct Case {
    const char* server;
    std::map<std::string, std::string> pins;
    bool can;
  };
  // The reserved name is matched as the last label of the host, in upper or lower case and with
  // one closing dot allowed, and a port does not hide it; a host that merely contains the word is
  // accepted. A pin counts for its own path alone, so one for w7 does not help w6. 99999 lies
  // above the highest port, 65535.
  const Case cases[] = {
      {"https://packs.example.org/dlc/", {{"dlc/w6.zip", hash}}, true},
      {"https://127.0.0.1:8443/", {{"dlc/w6.zip", hash}}, true},
      {"https://127.0.0.1:9", {{"dlc/w6.zip", hash}}, true},
      {"https://[::1]/", {{"dlc/w6.zip", hash}}, true},
      {"https://packs.example.org/dlc/", {}, false},
      {"https://packs.example.org/dlc/", {{"dlc/w7.zip", hash}}, false},
      {"https://dlc.tavrin.invalid/0006/dlc/dev/51/iOS/", {{"dlc/w6.zip", hash}}, false},
      {"https://content.LAN.Invalid./KVDMobile/", {{"dlc/w6.zip", hash}}, false},
      {"https://invalid/", {{"dlc/w6.zip", hash}}, false},
      {"https://invalid./", {{"dlc/w6.zip", hash}}, false},
      {"https://cdn.invalid:443/", {{"dlc/w6.zip", hash}}, false},
      {"https://notinvalid.org/", {{"dlc/w6.zip", hash}}, true},
      // the addresses the https reader refuses (its own table holds every form)
      {"https://invalid../", {{"dlc/w6.zip", hash}}, false},
      {"https://packs.example.org:99999/", {{"dlc/w6.zip", hash}}, false},
      {"http://packs.example.org/", {{"dlc/w6.zip", hash}}, false},
      {"", {{"dlc/w6.zip", hash}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " with " + std::to_string(c.pins.size()) + " pins");
    const std::string server = c.server;
    m_proxy->setServerUrlProvider([server] { return server; });
    m_proxy->setPinnedHashes(c.pins);
    EXPECT_EQ(m_proxy->canDownload("dlc/w6.zip"), c.can);
  }
  // without a provider there is no server
  AsynchronousDownloadProxy unset(m_files.get());
  unset.setPinnedHashes({{"dlc/w6.zip", hash}});
  EXPECT_FALSE(unset.canDownload("dlc/w6.zip"));
  // the file manager asks its handler, and without one nothing can download
  m_proxy->setServerUrlProvider([] { return std::string("https://packs.example.org/"); });
  // m_proxy is empty from here on, so this has to stay the last part; TearDown's reset of an empty
  // pointer does nothing.
  m_files->setContentPackHandler(std::move(m_proxy));
  EXPECT_TRUE(m_files->canDownload("dlc/w6.zip"));
  m_files->setContentPackHandler(nullptr);
  EXPECT_FALSE(m_files->canDownload("dlc/w6.zip"));
}

// A pack whose bytes are not its pinned ones, one without a pin and one from a server
// whose certificate is not trusted: each leaves nothing unpacked, no marker, no file.
TEST_F(PackTest, downloadsThatAreNotThePinnedPackOrNotVerifiedUnpackNothing) {
  TestSupport::TempDir served;
  makeZip(served.path() / "dlc", "remote.zip", {{"w8/level.dat", "level"}});
  TestSupport::LoopbackServer server(served.path(), true);
  ASSERT_TRUE(server.isRunning());
  Platform::Net::DownloadOptions trusted;
  trusted.extraCaFile = server.getCertificate();
  m_proxy->setServerUrlProvider([&] { return server.baseUrl(); });
  std::string digest;
  ASSERT_TRUE(Platform::Net::Sha256::ofFile((served.path() / "dlc/remote.zip").string(), digest));
  std::string wrong = digest;
  wrong[0] = wrong[0] == '0' ? '1' : '0';

  struct Case {
    const char* name;
    bool trustServer;
    std::map<std::string, std::string> pins;
  };
  // Each case differs from a good download in one thing. The second pins the true hash under
  // another path, which shows that pins are looked up by path; the third has the right pin, so the
  // certificate alone stops it.
  const Case cases[] = {
      {"another hash", true, {{"dlc/remote.zip", wrong}}},
      {"no pin", true, {{"dlc/other.zip", digest}}},
      {"untrusted certificate", false, {{"dlc/remote.zip", digest}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_proxy->setDownloadOptions(c.trustServer ? trusted : Platform::Net::DownloadOptions());
    m_proxy->setPinnedHashes(c.pins);
    m_proxy->downloadFileAsynchronously("dlc/remote.zip");
    m_proxy->waitForWorkers();
    EXPECT_EQ(m_proxy->getDownLoadCompletion("dlc/remote.zip"), -1);
    // Bytes that fail the check must not stay under the pack's name, where a later unpack would
    // find them.
    EXPECT_FALSE(fs::exists(m_docs / "remote.zip"));
    EXPECT_FALSE(fs::exists(m_docs / "w8"));
    EXPECT_FALSE(markerExists("remote.zip"));
  }
}

TEST_F(PackTest, failedDownloadsReportMinusOneAndAlertOnce) {
  TestSupport::TempDir served;
  TestSupport::LoopbackServer server(served.path(), true);
  ASSERT_TRUE(server.isRunning());
  Platform::Net::DownloadOptions options;
  options.extraCaFile = server.getCertificate();
  m_proxy->setDownloadOptions(options);
  m_proxy->setServerUrlProvider([&] { return server.baseUrl(); });

  m_proxy->downloadFileAsynchronously("missing.zip");
  m_proxy->waitForWorkers();
  EXPECT_EQ(m_proxy->getDownLoadCompletion("missing.zip"), -1);
  // Asked a second time because reading the state must neither reset it nor raise another alert.
  EXPECT_EQ(m_proxy->getDownLoadCompletion("missing.zip"), -1);
  ASSERT_EQ(m_alerts.size(), 1u);
  EXPECT_EQ(m_alerts[0], "STR_CONNECTION_FAILED_TITLE");
  EXPECT_FALSE(fs::exists(m_docs / "missing.zip"));
  EXPECT_FALSE(markerExists("missing.zip"));

  // A server address that is not HTTPS, or names no host, never connects.
  size_t alerts = 1;
  for (const char* address : {"http://127.0.0.1:1/", "https://127.0.0.1:0/", "https://invalid../"}) {
    SCOPED_TRACE(address);
    m_proxy->setServerUrlProvider([address] { return std::string(address); });
    m_proxy->downloadFileAsynchronously("pack.zip");
    // There is no wait before this check: for such an address the alert has been raised by the
    // time the call returns.
    EXPECT_EQ(m_alerts.size(), ++alerts);
    EXPECT_EQ(m_proxy->getDownLoadCompletion("pack.zip"), -1);
  }

  // Nor does a local folder, even one holding the pinned pack.
  makeZip(served.path(), "pack.zip", {{"w8/level.dat", "level"}});
  std::string digest;
  ASSERT_TRUE(Platform::Net::Sha256::ofFile((served.path() / "pack.zip").string(), digest));
  // The pin is right and the file is there, so the kind of address is what gets this download
  // refused.
  m_proxy->setPinnedHashes({{"pack.zip", digest}});
  m_proxy->setServerUrlProvider([&] { return "file://" + served.path().string() + "/"; });
  m_proxy->downloadFileAsynchronously("pack.zip");
  EXPECT_EQ(m_alerts.size(), ++alerts);
  m_proxy->waitForWorkers();
  EXPECT_FALSE(fs::exists(m_docs / "pack.zip"));
  EXPECT_FALSE(fs::exists(m_docs / "w8"));
}

}  // namespace
