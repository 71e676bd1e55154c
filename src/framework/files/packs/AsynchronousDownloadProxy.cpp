/*
 * Fetches packs over the network and unpacks zip archives into the documents folder, on the
 * caller's thread or on workers. A download runs from server address to file, then through a
 * SHA-256 comparison with its pin, then into the unpacker, which leaves a ".OK" marker on success.
 * Callers poll progress by path, and polling also delivers pending failure alerts. The maps of
 * downloads, pins and destinations and the worker list share one mutex, which is released before
 * joins, file work and alert callbacks. Pins have to be set before a download reaches its check,
 * or the file is deleted.
 */
#include "framework/files/packs/AsynchronousDownloadProxy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "framework/Assert.h"
#include "framework/files/FileMgr.h"
#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"
#include "platform/net/Sha256.h"
#include "platform/net/WebAddress.h"
#include "platform/net/ZipReader.h"
#include "platform/system/Paths.h"

namespace Vesk {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConnectionFailedTitle = "STR_CONNECTION_FAILED_TITLE";
constexpr const char* kConnectionFailedText = "STR_CONNECTION_FAILED_TEXT";
// Size of the stack buffers through which entries are read, both when writing them out and when
// merely checking them.
constexpr unsigned kChunkBytes = 4096;

// Splits at '/' alone: "packs/level.zip" gives "level.zip", and a path ending in '/' gives an
// empty name.
std::string afterLastSlash(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A pack's path on the server without the slashes that would double the joining one: "/x"
// and "x" are the same pack, keyed, pinned and polled as "x".
std::string packKey(const std::string& relativePath) {
  // "//packs/a.zip" becomes "packs/a.zip"; a path of nothing but slashes becomes the empty key.
  // Inner slashes stay, so the folder remains part of the key.
  const size_t start = relativePath.find_first_not_of('/');
  return start == std::string::npos ? std::string() : relativePath.substr(start);
}

// A destination given by the game: relative and without "..", like an entry name
// (empty means the documents folder itself).
bool isSafeDestination(const std::string& destination) {
  return destination.empty() || AsynchronousDownloadProxy::isSafeEntryName(destination);
}

// Whether writing name under destDir would pass through a link already on disk.
bool passesThroughLink(const fs::path& destDir, const std::string& name) {
  // Tests every prefix in turn: for "a/b.txt" first destDir/a, then destDir/a/b.txt.
  // symlink_status looks at the link itself instead of following it, and a component that does not
  // exist yet is no link, so names new to the disk pass.
  fs::path current = destDir;
  for (const fs::path& part : fs::path(name)) {
    // A name ending in '/' yields an empty last part, which names nothing new on disk.
    if (part.empty()) continue;
    current /= part;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(current, ec))) return true;
  }
  return false;
}

// The archive the game means by a path: the read-only data's "<name minus 4>.zip"
// when there is one, else the documents folder's copy of the file name.
std::string locateArchive(const std::string& zipPath) {
  const std::string zipName = afterLastSlash(zipPath);
  // More than four characters leaves at least one before the extension. The last four are cut
  // whatever they are, so "packs/level.pak" looks for "level.zip" in the data folder, while the
  // fallback below keeps "level.pak".
  if (zipName.size() > 4) {
    const std::string inData = Platform::Paths::findDataFile(zipName.substr(0, zipName.size() - 4) + ".zip");
    if (!inData.empty()) return inData;
  }
  return Platform::Paths::documentsDir() + "/" + zipName;
}

// A file or folder of the destination that cannot be written.
Platform::DataError cannotWrite(const fs::path& path, int errnoValue) {
  Platform::DataError error = Platform::DataError::cannotOpen(path.string(), errnoValue);
  // Kind and expected text are overwritten after cannotOpen, so write failures share one kind
  // whatever their errno.
  error.kind = Platform::DataError::Kind::Unreadable;
  error.expected = "a writable file";
  return error;
}

// Copies the open entry into a temporary file beside path and closes the entry;
// only data that passed the entry's checksum is renamed over path. The error
// (nothing changed on disk) when the data cannot be read whole or written.
Platform::DataError writeEntry(Platform::Net::ZipReader& zip, const fs::path& path, uint64_t declaredSize,
                               const std::string& archive, const std::string& name) {
  // mkstemp fills in the six X's in place, so tempPath then holds the real name. Being in the same
  // folder as the target keeps the final rename within one file system, where it replaces the old
  // file in one step.
  std::string tempPath = path.string() + ".part-XXXXXX";
  int fd = mkstemp(tempPath.data());
  if (fd < 0) return cannotWrite(path, errno);
  // mkstemp creates the file readable by its owner alone; the rename would carry that mode over to
  // the finished file.
  fchmod(fd, 0644);
  char chunk[kChunkBytes];
  uint64_t written = 0;
  Platform::DataError error;
  for (;;) {
    const int got = zip.read(chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      error = zip.getError();
      break;
    }
    // Tested before the chunk is written: with 5000 bytes declared, a first chunk of 4096 passes
    // and a second of 1000 would make 5096, so it is refused. This is what makes the size limits
    // checked on declared sizes hold for the real data.
    if (written + static_cast<uint64_t>(got) > declaredSize) {
      error = Platform::DataError::damaged(
          archive, Platform::DataError::kNoOffset,
          "entry \"" + name + "\" of " + std::to_string(declaredSize) + " bytes", "more data");
      break;
    }
    // A short write counts as a failure too; there is no retry for the remainder.
    if (::write(fd, chunk, static_cast<size_t>(got)) != got) {
      error = cannotWrite(path, errno);
      break;
    }
    written += static_cast<uint64_t>(got);
  }
  // The descriptor is closed on every path, and a failing close counts as a write error because
  // delayed write errors can surface there. The first error found is the one kept.
  if (::close(fd) != 0 && !error) error = cannotWrite(path, errno);
  // Closing checks the entry's checksum once all of it was read.
  if (!zip.closeEntry() && !error) error = zip.getError();
  // Reached without error only after the data was read to its end, written, closed and checked, so
  // an existing file at path keeps its old contents until this point.
  if (!error && std::rename(tempPath.c_str(), path.c_str()) != 0) {
    // a folder of that name stands there: the entry was not written, the unpack fails
    error = cannotWrite(path, errno);
  }
  if (error) std::remove(tempPath.c_str());
  return error;
}

}  // namespace

// ---- construction ----------------------------------------------------------------

AsynchronousDownloadProxy::AsynchronousDownloadProxy(FileMgr* fileMgr) : m_fileMgr(fileMgr) {
  VESK_ASSERT_TEXT(m_fileMgr, "singleton");
  // Default until another callback is set: the alert goes to the log, with the two text keys as
  // they stand.
  m_alert = [](const char* title, const char* text) {
    Platform::logLine("PACKS", "alert %s / %s", title, text);
  };
}

// Cancels first and joins afterwards, so that running downloads are told to stop before the wait.
// The inner block must end before waitForWorkers, which takes the same mutex, as do the workers on
// their way out. Joining is also what keeps the captured this pointer of the workers valid.
AsynchronousDownloadProxy::~AsynchronousDownloadProxy() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_downloads) entry.second->progress.cancel = true;
  }
  waitForWorkers();
}

// Takes the mutex itself, so callers must not hold it. Finished threads stay in the list until
// waitForWorkers joins them.
void AsynchronousDownloadProxy::startWorker(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_workers.emplace_back(std::move(work));
}

// The list is swapped out under the lock and joined without it, since a worker that needs the
// mutex could otherwise never end. The loop goes round again to pick up threads added meanwhile
// and ends when it finds the list empty.
void AsynchronousDownloadProxy::waitForWorkers() {
  for (;;) {
    std::vector<std::thread> workers;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      workers.swap(m_workers);
    }
    if (workers.empty()) return;
    for (std::thread& worker : workers) worker.join();
  }
}

// ---- unpacking -----------------------------------------------------------------

bool AsynchronousDownloadProxy::isSafeEntryName(const std::string& name) {
  // An empty name is refused here, which lets unpackArchive call back() on entry names without a
  // further test.
  if (name.empty() || name[0] == '/') return false;
  // A backslash could act as a separator elsewhere, and a zero byte would cut the name short in C
  // calls.
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // Compares whole components: "a/../b" is refused, while "a..b" passes. When no further '/' is
  // found, end is the name's size and start becomes size + 1, which ends the loop.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Blocks the caller until the archive is unpacked; the outcome shows in the log and in the marker.
void AsynchronousDownloadProxy::unzipOnMainThread(const std::string& zipPath,
                                                  const std::string& destination) {
  unzip(zipPath, destination);
}

// True means that the work was started, not that it succeeded. The paths are captured by value
// because the caller's strings may be gone when the worker runs.
bool AsynchronousDownloadProxy::unzipAsynchronously(const std::string& zipPath,
                                                    const std::string& destination) {
  startWorker([this, zipPath, destination] { unzip(zipPath, destination); });
  return true;
}

void AsynchronousDownloadProxy::unzip(const std::string& from, const std::string& to) {
  const int result = unzipFileAtPathToDestination(from, to);
  // The marker says "unpacked": a failed unpacking must be tried again next time.
  if (result != 1) {
    Platform::logLine("PACKS", "\"%s\" was not unpacked; no marker written", from.c_str());
    return;
  }
  // "packs/level.zip" gives "level.zip.OK", the name whose date isContentPackOutdated compares.
  const std::string marker = afterLastSlash(from) + ".OK";
  PersistentMgr* persistence = PersistentMgr::getSingleton();
  const uint8_t done = 1;
  if (!persistence ||
      !persistence->saveFile(marker.c_str(), &done, 1, PersistentMgr::kDocumentsFolder, false)) {
    Platform::logLine("PACKS", "cannot write the marker \"%s\"", marker.c_str());
  }
}

// Returns 1 when the whole archive was unpacked and 0 otherwise, with the reason in the log. The
// destination is checked before it is joined to the documents folder, as an absolute path would
// replace that folder in the join.
int AsynchronousDownloadProxy::unzipFileAtPathToDestination(const std::string& zipPath,
                                                            const std::string& destination) {
  if (!isSafeDestination(destination)) {
    Platform::logLine("PACKS", "refused destination \"%s\"", destination.c_str());
    return 0;
  }
  const fs::path destDir = destination.empty() ? fs::path(Platform::Paths::documentsDir())
                                               : fs::path(Platform::Paths::documentsDir()) / destination;
  if (const Platform::DataError error = unpackArchive(locateArchive(zipPath), destDir, m_limits)) {
    Platform::logLine("PACKS", "%s", error.message().c_str());
    return 0;
  }
  return 1;
}

// Goes through the archive twice, first judging the names and declared sizes, then writing. A
// refusal in the first pass changes nothing on disk; an error in the second stops there and leaves
// the entries already written in place.
Platform::DataError AsynchronousDownloadProxy::unpackArchive(const std::string& archive,
                                                             const fs::path& destDir,
                                                             const UnpackLimits& limits) {
  using Platform::DataError;
  Platform::Net::ZipReader zip;
  if (DataError error = zip.open(archive)) return error;
  if (!zip.goToFirst()) return zip.getError();

  // First pass: the archive is refused whole when one entry would land outside
  // its folder, so a bad archive leaves nothing behind.
  // The declared sizes are capped before anything is written; the second pass
  // stops an entry whose data runs past its declared size.
  Platform::Net::ZipReader::Entry entry;
  std::uint64_t declaredBytes = 0;
  std::uint32_t entryCount = 0;
  for (bool more = true; more; more = zip.goToNext()) {
    if (!zip.getInfo(entry)) return zip.getError();
    ++entryCount;
    // Capping each size at one past the limit keeps the sum from wrapping around while still
    // exceeding the limit. With a limit of 100, entries of 60 and 50 reach 110 and are refused,
    // and one huge entry counts as 101.
    declaredBytes += std::min<std::uint64_t>(entry.uncompressedSize, limits.maxTotalBytes + 1);
    if (entryCount > limits.maxEntries || declaredBytes > limits.maxTotalBytes) {
      return DataError::damaged(archive, DataError::kNoOffset,
                                "at most " + std::to_string(limits.maxEntries) + " entries and " +
                                    std::to_string(limits.maxTotalBytes) + " bytes unpacked",
                                "more (refused before unpacking)");
    }
    if (!isSafeEntryName(entry.name) || passesThroughLink(destDir, entry.name)) {
      return DataError::damaged(archive, DataError::kNoOffset, "entries inside the pack's folder",
                                "entry \"" + entry.name + "\" outside it (refused before unpacking)");
    }
  }
  // goToNext answers false both at the end and on an error, so isAtEnd has to tell the two apart.
  if (!zip.isAtEnd()) return zip.getError();

  // Second pass: every entry is a folder or a regular file (links are never made).
  std::vector<std::pair<fs::path, fs::file_time_type>> written;
  DataError error;
  if (!zip.goToFirst()) return zip.getError();
  for (;;) {
    if (!zip.getInfo(entry) || !zip.openEntry()) {
      error = zip.getError();
      break;
    }
    const bool isDirectory = entry.name.back() == '/';
    const fs::path fullPath = destDir / entry.name;
    // Taken before the entry is written and applied after the archive is closed, so the file's
    // date is when its unpacking began.
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    // A failure is merely logged here. For a file whose parent is still missing, mkstemp in
    // writeEntry then fails and ends the unpacking.
    fs::create_directories(isDirectory ? fullPath : fullPath.parent_path(), ec);
    if (ec)
      Platform::logLine("PACKS", "cannot create the folder of \"%s\": %s", fullPath.c_str(),
                        ec.message().c_str());
    if (isDirectory) {
      zip.closeEntry();
    } else if (DataError entryError =
                   writeEntry(zip, fullPath, entry.uncompressedSize, archive, entry.name)) {
      error = std::move(entryError);
      break;
    } else {
      written.emplace_back(fullPath, now);
    }
    if (!zip.goToNext()) {
      if (!zip.isAtEnd()) error = zip.getError();
      break;
    }
  }
  zip.close();
  // Runs after an error as well, for the entries that were completed. A date that cannot be set
  // does not fail the unpacking.
  for (const auto& [path, date] : written) {
    std::error_code ec;
    fs::last_write_time(path, date, ec);
    if (ec) Platform::logLine("PACKS", "cannot date \"%s\": %s", path.c_str(), ec.message().c_str());
  }
  return error;
}

// Reads every entry of the documents folder's copy to its end without writing anything, because
// closing a fully read entry is what checks its checksum. The result is 1 only when the walk
// reaches the archive's end; any earlier break leaves it 0.
int AsynchronousDownloadProxy::verifyZIPFileConsistency(const std::string& zipFileName) {
  Platform::Net::ZipReader zip;
  long count = 0;
  int result = 0;
  if (!zip.open(Platform::Paths::documentsDir() + "/" + zipFileName) && zip.goToFirst()) {
    char chunk[kChunkBytes];
    for (;;) {
      Platform::Net::ZipReader::Entry entry;
      if (!zip.openEntry()) break;
      if (!zip.getInfo(entry)) {
        zip.closeEntry();
        break;
      }
      int got;
      // The data itself is dropped; afterwards got is 0 at the entry's end or negative on a read
      // error.
      while ((got = zip.read(chunk, sizeof chunk)) > 0) {
      }
      if (!zip.closeEntry() || got < 0) break;
      ++count;
      if (!zip.goToNext()) {
        result = zip.isAtEnd() ? 1 : 0;
        break;
      }
    }
  }
  Platform::logLine("PACKS", "Found %ld files in ZIP, result is: %d.", count, result);
  return result;
}

// True when the archive in the data folder is newer than the marker left by the last unpacking. A
// missing marker, a missing archive, an unreadable date or a name of four characters or fewer
// gives false, as do equal dates, so false does not mean that the pack is unpacked.
bool AsynchronousDownloadProxy::isContentPackOutdated(const std::string& zipFileName) {
  const fs::path marker = fs::path(Platform::Paths::documentsDir()) / (zipFileName + ".OK");
  if (zipFileName.size() <= 4) return false;
  const std::string archive =
      Platform::Paths::findDataFile(zipFileName.substr(0, zipFileName.size() - 4) + ".zip");
  std::error_code markerError;
  std::error_code archiveError;
  const auto markerDate = fs::last_write_time(marker, markerError);
  if (markerError || archive.empty()) return false;
  const auto archiveDate = fs::last_write_time(archive, archiveError);
  return !archiveError && markerDate < archiveDate;
}

// ---- downloads -----------------------------------------------------------------

int AsynchronousDownloadProxy::completionPercent(int64_t received, int64_t expected, bool saved) {
  if (saved) return 100;
  // An unknown (-1) or empty length tells nothing about progress.
  if (expected <= 0) return 0;
  // All bytes received but the file not yet accepted shows 99; 100 is given for saved. Below that
  // the fraction is cut, not rounded: 512 of 2048 gives 25.
  if (received >= expected) return 99;
  return static_cast<int>(static_cast<float>(received) / static_cast<float>(expected) * 100.0f);
}

// Replaces the whole table. Keys must have no leading slash, since look-ups go through packKey,
// and values must be spelled as Sha256::ofFile writes digests, because the two are compared as
// plain text.
void AsynchronousDownloadProxy::setPinnedHashes(std::map<std::string, std::string> pins) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pins = std::move(pins);
}

bool AsynchronousDownloadProxy::isUsableServerAddress(const std::string& address) {
  std::string host = Platform::Net::httpsHost(address);
  // a fully qualified name may end with the root's dot
  if (!host.empty() && host.back() == '.') host.pop_back();
  // The reserved top-level name "invalid" never resolves, so an address under it counts as no
  // server. For "pack.invalid" the character before the last seven is the '.', so it is refused;
  // "myinvalid" has a 'y' there and passes.
  constexpr std::string_view kInvalid = "invalid";
  if (host.empty() || host == kInvalid) return false;
  const bool underInvalid = host.size() > kInvalid.size() && host[host.size() - kInvalid.size() - 1] == '.' &&
                            host.compare(host.size() - kInvalid.size(), kInvalid.size(), kInvalid) == 0;
  return !underInvalid;
}

// Needs both a usable server and a pin for the pack, as runDownload deletes whatever arrives
// without one. The address callback runs before the lock is taken.
bool AsynchronousDownloadProxy::canDownload(const std::string& relativePath) {
  if (!isUsableServerAddress(m_serverUrl ? m_serverUrl() : std::string())) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pins.count(packKey(relativePath)) != 0;
}

std::string AsynchronousDownloadProxy::downloadUrl(const std::string& server,
                                                   const std::string& relativePath) {
  // a base address may be written with or without its final slash
  const size_t serverEnd = server.find_last_not_of('/');
  // Trailing slashes of the server and leading ones of the path are dropped, so "base//" and
  // "/x.zip" join as "base/x.zip".
  const std::string base = serverEnd == std::string::npos ? std::string() : server.substr(0, serverEnd + 1);
  return base + "/" + packKey(relativePath);
}

// Returns an id even when nothing is started. Progress is polled by path through
// getDownLoadCompletion, not by this id.
uint32_t AsynchronousDownloadProxy::downloadFileAsynchronously(const std::string& relativePath) {
  const uint32_t id = m_fileMgr->nextDownloadId();
  std::string server;
  if (m_serverUrl) server = m_serverUrl();
  Platform::logLine("PACKS", "Read : %s", server.c_str());
  const std::string url = downloadUrl(server, relativePath);
  Platform::logLine("PACKS", "Loading from URL : %s", url.c_str());
  if (Platform::Net::httpsHost(server).empty()) {
    Platform::logLine("PACKS", "Connection Failed.");
    showConnectionFailedAlert();
    return id;
  }
  const std::string key = packKey(relativePath);
  Platform::logLine("PACKS", "Path is %s", url.c_str());

  // Shared between the map and the worker, so the worker's record stays alive when a later request
  // for the same key replaces the map entry.
  auto download = std::make_shared<Download>();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloads[key] = download;
    // The empty destination means the documents folder itself, and the presence of the key is what
    // makes runDownload unpack. Both entries are made before the worker starts, so it finds them.
    m_unzipAtTheEnd[key] = "";
  }
  // Stands outside the block above because startWorker locks the same mutex. The options are
  // copied, so later changes to m_options do not reach a running download.
  startWorker([this, download, key, url, options = m_options] { runDownload(download, key, url, options); });
  return id;
}

void AsynchronousDownloadProxy::runDownload(std::shared_ptr<Download> download, std::string key,
                                            std::string url, Platform::Net::DownloadOptions options) {
  const std::string path = Platform::Paths::documentsDir() + "/" + afterLastSlash(key);
  const Platform::Net::DownloadResult result =
      Platform::Net::downloadToFile(url, path, options, &download->progress);
  if (!result.ok) {
    if (result.emptyBody) {
      Platform::logLine("PACKS", "Could not load data at path %s.", url.c_str());
      // Marked as reported before finished is set, so update() raises no connection alert for an
      // empty body.
      download->reported = true;
    } else {
      Platform::logLine("PACKS", "Connection failed! Error - %s %s", result.error.c_str(), url.c_str());
    }
    download->failed = true;
    download->finished = true;
    return;
  }
  // the bytes must be the pack's pinned ones before anything of them is unpacked
  std::string pinned;
  {
    // The pin is copied out so that hashing the file does not hold up pollers waiting for the
    // mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_pins.find(key);
    if (found != m_pins.end()) pinned = found->second;
  }
  std::string digest;
  const bool hashed = Platform::Net::Sha256::ofFile(path, digest);
  // A missing pin, an unreadable file and a differing digest all end the same way: the file is
  // removed and unzip is not reached.
  if (pinned.empty() || !hashed || digest != pinned) {
    std::error_code ignored;
    fs::remove(path, ignored);
    if (pinned.empty()) {
      Platform::logLine("PACKS", "%s has no pinned SHA-256: download deleted, nothing unpacked", key.c_str());
    } else {
      Platform::logLine("PACKS", "%s: SHA-256 %s is not the pinned %s: download deleted, nothing unpacked",
                        key.c_str(), hashed ? digest.c_str() : "(unreadable)", pinned.c_str());
    }
    // not a connection failure: the log says what happened, no connection alert
    download->reported = true;
    download->failed = true;
    download->finished = true;
    return;
  }
  Platform::logLine("PACKS", "File name is probably %s", key.c_str());
  Platform::logLine("PACKS", "Succeeded! Received %lld bytes of data", static_cast<long long>(result.bytes));
  Platform::logLine("PACKS", "ZIP File created at path %s : %d", path.c_str(), 1);
  // Set before unpacking starts, so a completion of 100 says that the archive is on disk, not that
  // its contents are.
  download->saved = true;
  download->finished = true;
  bool unzipAfterwards = false;
  std::string destination;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_unzipAtTheEnd.find(key);
    if (found != m_unzipAtTheEnd.end()) {
      unzipAfterwards = true;
      destination = found->second;
    }
  }
  // Already on a worker thread: unpack here rather than on yet another one.
  if (unzipAfterwards) unzip(key, destination);
}

// Returns -1 for a path that was not requested and for a failed download, otherwise a percentage.
// update() runs first, outside the lock it takes itself, so polling is enough to bring out failure
// alerts.
int AsynchronousDownloadProxy::getDownLoadCompletion(const std::string& key) {
  update();
  std::shared_ptr<Download> download;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_downloads.find(packKey(key));
    if (found == m_downloads.end()) return -1;
    download = found->second;
  }
  if (download->failed) return -1;
  const bool responded = download->progress.responded;
  const int64_t received = responded ? download->progress.received.load() : 0;
  // Until the server has responded, 0 of 100 stands in for the counts and yields 0 percent.
  const int64_t expected = responded ? download->progress.expected.load() : 100;
  return completionPercent(received, expected, download->saved);
}

void AsynchronousDownloadProxy::update() {
  int failures = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_downloads) {
      Download& download = *entry.second;
      // The exchange sets the flag and tells whether it was already set, so one failure gives one
      // alert however often update() runs.
      if (download.finished && download.failed && !download.reported.exchange(true)) ++failures;
    }
  }
  // Alerts are shown after the lock is released, on the thread that called update(), so a callback
  // may call back into this object without blocking on the mutex.
  for (int i = 0; i < failures; ++i) showConnectionFailedAlert();
}

void AsynchronousDownloadProxy::showConnectionFailedAlert() {
  if (m_alert) m_alert(kConnectionFailedTitle, kConnectionFailedText);
}

}  // namespace Vesk
