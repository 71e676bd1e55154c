/*
 * Vets the archive address once at start, then runs check, download and unpack as one chain on a
 * worker thread. requestHeaderCheck claims m_busy and starts performCheck, which continues into
 * downloadArchive, unpack and completeDownload, or into failure when the server gives no usable
 * answer. Paths, address and error text are copied under m_mutex, so the lock is not held during
 * network or file work. m_security is read without that lock, so setSecurity belongs before init.
 */
#include "services/online/CrossPromoCore.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/Log.h"
#include "platform/net/Sha256.h"
#include "platform/net/WebAddress.h"
#include "platform/system/FolderSwap.h"
#include "services/online/CrossPromoBridges.h"
#include "services/online/CrossPromoNative.h"
#include "services/online/CrossPromoPage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFailedPrefix = "Download Failed with Curl ErrorCode:";

// A NUL-terminated field of the parameter block, read within its size.
template <size_t N>
std::string field(const char (&text)[N]) {
  // strnlen stops at N, so a field filled to its last byte without a terminator yields N
  // characters instead of running into the next field.
  return std::string(text, strnlen(text, N));
}

std::string lowerCase(std::string text) {
  // tolower is undefined for negative values, which a plain char above 0x7F can have, hence the
  // cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void setTimes(const std::string& path, double secondsSince1970) {
  // the clock counts in a 64-bit number of its ticks: a date past about 2262 does not fit
  using Ticks = std::chrono::system_clock::duration;
  const auto limit =
      static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(Ticks::max()).count());
  // The negated comparison also refuses NaN, for which every ordering test is false. Converting
  // such a value to integer ticks would be undefined.
  if (!(std::fabs(secondsSince1970) < limit)) {
    Platform::logLine("CROSSPROMO", "cannot date %s: %g is past the clock's range", path.c_str(),
                      secondsSince1970);
    return;
  }
  const auto system =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::duration<double>(secondsSince1970)));
  std::error_code ec;
  fs::last_write_time(path, std::chrono::file_clock::from_sys(system), ec);
  if (ec) Platform::logLine("CROSSPROMO", "cannot date %s: %s", path.c_str(), ec.message().c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] life
// ---------------------------------------------------------------------------

CrossPromoCore& CrossPromoCore::getInstance() {
  if (!s_instance) s_instance = std::make_unique<CrossPromoCore>();
  return *s_instance;
}

void CrossPromoCore::destroyInstance() { s_instance.reset(); }

CrossPromoCore::~CrossPromoCore() {
  // Cancel is set before the join so that a running download can end early. The join itself is
  // needed because destroying a joinable std::thread terminates the program.
  m_progress.cancel = true;
  waitForWorker();
}

void crossPromoInit(const CrossPromoInitializationFields* params) {
  if (params) CrossPromoCore::getInstance().init(*params);
}

void CrossPromoCore::setSecurity(Security security) {
  // downloadArchive compares digests as exact strings, so a pin written in upper case has to be
  // folded here to match.
  security.sha256 = lowerCase(security.sha256);
  security.options.userAgent = kUserAgent;
  // a redirect must stay on the allowed hosts too, checked before it is followed
  security.options.allowedHosts = security.hosts;
  m_security = std::move(security);
}

void CrossPromoCore::waitForWorker() {
  if (m_worker.joinable()) m_worker.join();
}

void CrossPromoCore::post(std::function<void()> work) {
  CrossPromoNative::getInstance().getMainQueue().post(std::move(work));
}

void CrossPromoCore::setError(const std::string& text) {
  // Worker and main thread both use this text. The getters below return copies for the same
  // reason: a reference would be read after the lock is released.
  std::lock_guard lock(m_mutex);
  m_errorText = text;
}

std::string CrossPromoCore::getErrorText() const {
  std::lock_guard lock(m_mutex);
  return m_errorText;
}

std::string CrossPromoCore::getLastModified() const {
  std::lock_guard lock(m_mutex);
  return m_lastModified;
}

std::uint64_t CrossPromoCore::getZipSizeOnServer() const {
  std::lock_guard lock(m_mutex);
  return m_zipSizeOnServer;
}

std::string CrossPromoCore::getUrl() const {
  std::lock_guard lock(m_mutex);
  return m_url;
}

std::string CrossPromoCore::getDataPath() const {
  std::lock_guard lock(m_mutex);
  return m_dataPath;
}

bool CrossPromoCore::isAllowedUrl(const std::string& url) const {
  return Platform::Net::isAllowedWebAddress(url, m_security.hosts);
}

// ---------------------------------------------------------------------------
// [SECTION] start and periodic check
// ---------------------------------------------------------------------------

void CrossPromoCore::init(const CrossPromoInitializationFields& params) {
  // The address is chosen and checked in this single run, so hosts or a default address set later
  // do not change m_url.
  if (m_started) return;
  m_started = true;
  cpSetAppName(field(params.appName).c_str());
  cpSetAppVersion(field(params.appVersion).c_str());
  cpSetStore(field(params.store).c_str());
  cpSetLang(field(params.lang).c_str());
  cpSetOrientationParam(params.orientation);
  cpSetGameParams(field(params.gameParams).c_str());
  const std::string base = cpGetFilePath();
  const bool hasData = cpIsFileExists((base + "/data").c_str());
  std::string url = field(params.url);
  // The words "NULL" and "null" count as no address, just like an empty field, and select the
  // default.
  if (url.empty() || url == "NULL" || url == "null") url = m_security.defaultUrl;
  {
    std::lock_guard lock(m_mutex);
    m_basePath = base;
    m_dataPath = base + "/data";
    m_zipPath = base + "/data.zip";
    m_tempZipPath = base + "/tempData.zip";
    // A refused address is stored as empty, which makes requestHeaderCheck return false on every
    // later tick. isAllowedUrl takes no lock, so calling it while m_mutex is held cannot deadlock.
    m_url = isAllowedUrl(url) ? url : std::string();
  }
  if (url.empty()) {
    Platform::logLine("CROSSPROMO", "no archive address: nothing is downloaded");
  } else if (!isAllowedUrl(url)) {
    Platform::logLine("CROSSPROMO", "refused archive address \"%s\": not https on an allowed host",
                      url.c_str());
  }
  CrossPromoNative::getInstance().setPeriodicFetch([this] { fetchDataOnIntervalPassed(); });
  // Data from an earlier run can be shown at once, without waiting for the server's answer.
  if (hasData) cpCheckAvailableContent(-1);
  requestHeaderCheck();
  setError(kNoError);
  cpSetUpdateTimeInterval(params.updateTimeInterval);
}

void CrossPromoCore::fetchDataOnIntervalPassed() {
  if (m_downloadInProgress || m_busy) {
    Platform::logLine("CROSSPROMO", "---- Skipping fetchData");
    return;
  }
  requestHeaderCheck();
}

bool CrossPromoCore::requestHeaderCheck() {
  // The address is tested first, so a missing one never leaves m_busy set. The exchange tests and
  // claims in one step: of two simultaneous callers, one sees false and goes on.
  if (getUrl().empty() || m_busy.exchange(true)) return false;
  setError(kNoError);
  // A finished worker stays joinable until joined, and assigning a new thread over a joinable one
  // terminates the program. With m_busy just claimed, the previous worker has at most its last
  // instructions left.
  waitForWorker();
  m_worker = std::thread([this] {
    performCheck();
    m_busy = false;
  });
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] worker
// ---------------------------------------------------------------------------

void CrossPromoCore::performCheck() {
  const std::string url = getUrl();
  const Platform::Net::DownloadResult head = Platform::Net::fetchHeaders(url, m_security.options);
  if (!head.ok || head.status != 200) {
    // With a status, such as 404, the text ends in "Unknown error"; without one, it carries the
    // transfer's own error.
    setError(std::string(kFailedPrefix) + (head.status != 0 ? "Unknown error" : head.error));
    Platform::logLine("CROSSPROMO", "header check failed: %s", head.error.c_str());
    failure();
    return;
  }
  // this answer's headers only: a header the answer lacks is not taken from an older one
  const std::string* lastModified = head.headers.find("Last-Modified");
  const std::string* length = head.headers.find("Content-Length");
  const std::string serverDate = lastModified ? *lastModified : std::string();
  // Without a Content-Length the size is 0, and the space test below then asks for 1048576 bytes
  // alone.
  const std::uint64_t size = length ? cpUint64FromString(length->c_str()) : 0;
  {
    std::lock_guard lock(m_mutex);
    if (lastModified) m_lastModified = *lastModified;
    m_zipSizeOnServer = size;
  }
  Platform::logLine("CROSSPROMO", "----Only Headers Received");
  if (!cpIsNewDataAvailable(serverDate.c_str(), getDataPath().c_str())) {
    Platform::logLine("CROSSPROMO", "----no new data available on server");
    return;
  }
  // Archive, unpacked files and old data lie on the disk together for a while. An archive of
  // 10000000 bytes needs 21048576 free.
  if (cpFreeDiskspace() < size * 2 + 1048576) {
    Platform::logLine("CROSSPROMO", "----NoSpaceForNewData");
    // The hook is looked up when the posted work runs, so one set or cleared in the meantime is
    // respected.
    post([this] {
      if (m_hooks.noSpace) m_hooks.noSpace();
    });
    cpCheckAvailableContent(-1);
    return;
  }
  m_downloadInProgress = true;
  const bool ok = downloadArchive(serverDate);
  completeDownload(ok);
}

bool CrossPromoCore::downloadArchive(const std::string& headLastModified) {
  std::string url;
  std::string tempZip;
  std::string zip;
  {
    std::lock_guard lock(m_mutex);
    url = m_url;
    tempZip = m_tempZipPath;
    zip = m_zipPath;
  }
  Platform::Net::DownloadOptions options = m_security.options;
  // The limit on unpacked bytes also caps the size of the archive file itself.
  options.maxBytes = static_cast<int64_t>(m_security.limits.maxTotalBytes);
  // The download goes to a temporary name, so nothing unchecked stands under the data.zip name
  // that unpack reads.
  const Platform::Net::DownloadResult got = Platform::Net::downloadToFile(url, tempZip, options, &m_progress);
  if (!got.ok) {
    setError(std::string(kFailedPrefix) + (got.status != 0 ? "Unknown error" : got.error));
    cpDeleteZipfile(tempZip.c_str());
    return false;
  }
  std::string digest;
  // An empty pin ends the test before the file is hashed.
  if (m_security.sha256.empty() || !Platform::Net::Sha256::ofFile(tempZip, digest) ||
      digest != m_security.sha256) {
    setError("archive refused: its SHA-256 is not the pinned one");
    Platform::logLine("CROSSPROMO",
                      "archive refused: its SHA-256 is not the pinned one (setting CrossPromoArchiveSha256)");
    cpDeleteZipfile(tempZip.c_str());
    return false;
  }
  std::error_code ec;
  fs::rename(tempZip, zip, ec);
  if (ec) {
    setError("----error unable to erase old zip and-or move new zip");
    cpDeleteZipfile(tempZip.c_str());
    return false;
  }
  const std::string* lastModified = got.headers.find("Last-Modified");
  // The date sent with the downloaded bytes wins over the one from the earlier header check, since
  // the archive may have changed in between.
  const std::string stamp = lastModified ? *lastModified : headLastModified;
  {
    std::lock_guard lock(m_mutex);
    m_lastModified = stamp;
  }
  return unpack(stamp);
}

// Builds the new folder beside the old one and swaps it in last, so an error before the swap
// leaves "data" untouched. It runs on the worker, for a downloaded archive and for the one
// failure() copies.
bool CrossPromoCore::unpack(const std::string& lastModified) {
  std::string base;
  std::string data;
  std::string zip;
  {
    std::lock_guard lock(m_mutex);
    base = m_basePath;
    data = m_dataPath;
    zip = m_zipPath;
  }
  const std::string tmp = base + "/tmp";
  std::error_code ec;
  // a folder left by an interrupted unpack would be mixed into this one
  fs::remove_all(tmp, ec);
  // create_directories returns false for a folder that already exists, so a "tmp" that could not
  // be removed above also stops here.
  if (!fs::create_directories(tmp, ec) || ec) {
    setError("error creating directory : " + tmp);
    return false;
  }
  if (const Platform::DataError error =
          Vesk::AsynchronousDownloadProxy::unpackArchive(zip, tmp, m_security.limits)) {
    Platform::logLine("CROSSPROMO", "%s", error.message().c_str());
    setError("Error while uncompressing file");
    fs::remove_all(tmp, ec);
    // An archive that does not unpack is deleted, whereas a failed swap below removes just "tmp"
    // and keeps the archive.
    cpDeleteZipfile(zip.c_str());
    return false;
  }
  std::string swapError;
  if (!Platform::replaceFolder(tmp, data, swapError)) {
    Platform::logLine("CROSSPROMO", "%s", swapError.c_str());
    setError("Error unable to erase old dir and-or move new dir to new path");
    fs::remove_all(tmp, ec);
    return false;
  }
  // The stamp has to follow the swap, because the path names the old folder until then. The next
  // check hands this folder to cpIsNewDataAvailable together with the server's date.
  setTimes(data, CrossPromo::parseHttpDate(lastModified));
  // The cache is cleared before the pages are checked again, so that check does not start from
  // entries of the replaced data.
  cpClearCache();
  cpDeleteZipfile(zip.c_str());
  cpCheckAvailableContent(-1);
  m_downloadInProgress = false;
  return true;
}

void CrossPromoCore::completeDownload(bool ok) {
  // every failure ends the download: later checks may try again
  m_downloadInProgress = false;
  if (ok) setError(kNoError);
  // The text is copied now because a later check resets m_errorText, possibly before the main
  // queue runs this work. A failure calls both hooks: downloadComplete with 0, then downloadError.
  const std::string error = getErrorText();
  post([this, ok, error] {
    if (m_hooks.downloadComplete) m_hooks.downloadComplete(ok ? 1 : 0);
    if (!ok && m_hooks.downloadError) m_hooks.downloadError(error);
  });
}

void CrossPromoCore::failure() {
  std::string data;
  std::string zip;
  {
    std::lock_guard lock(m_mutex);
    data = m_dataPath;
    zip = m_zipPath;
  }
  // Existing data is left alone, and the copy is attempted only when the folder is missing.
  if (!cpIsFileExists(data.c_str()) && cpCopyDefaultFileTo(zip.c_str())) {
    // the game's own archive, stamped 1970 so that the server's copy counts as newer
    const std::string epoch = "Thu, 1 Jan 1970 00:00:00 GMT";
    {
      std::lock_guard lock(m_mutex);
      m_lastModified = epoch;
    }
    // No completion hook is posted on this path. After a successful unpack the error text still
    // tells of the failed header check; a failed one replaces it.
    unpack(epoch);
  }
}
