#pragma once
// AsynchronousDownloadProxy: downloads content packs from the content server and
// unpacks zip archives into the documents folder. The file manager forwards its
// pack operations here (FileMgr::setContentPackHandler).
//
// A pack is unpacked once and marked done by "<archive name>.OK" (one byte) in
// the documents folder. The marker is written only when the whole archive was
// unpacked. Archives are untrusted: every entry becomes a regular file inside its
// destination folder (never a link), and an archive holding an absolute name, a
// ".." part or a backslash is refused whole before anything is written.
//
// Downloads are pinned: each pack's SHA-256 must be in the pin table
// (setPinnedHashes, by the pack's path on the content server). A download whose
// bytes have another hash, or a pack with no pin, is deleted before anything is
// unpacked and reported as failed (completion -1), with a log line that says so.
// Whether a download can succeed at all is known before it starts (canDownload):
// it needs a pin and a content server whose address names a host that can exist.
//
// Threads: downloads and asynchronous unpacking run on worker threads that touch
// only the file system and this object's download records (under a lock).
// Failures are reported on the main thread by update(), which
// getDownLoadCompletion also runs. The destructor cancels and joins the workers.
//
// Depends on: FileMgr (download ids), PersistentMgr (markers), platform/net (HTTPS
// and zip), platform/system/Paths. The content-server address comes from the
// owner's provider: the files stand under the application and never ask it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/files/ContentPackHandler.h"
#include "platform/DataError.h"
#include "platform/net/HttpDownload.h"

namespace Vesk {

class FileMgr;

class AsynchronousDownloadProxy final : public ContentPackHandler {
 public:
  /// Shows the alert of a failed connection (title and text keys).
  using AlertHandler = std::function<void(const char* titleKey, const char* textKey)>;
  /// The content server's base address.
  using ServerUrlProvider = std::function<std::string()>;
  /// What one archive may unpack to: an archive whose entries declare more is
  /// refused whole before anything is written.
  struct UnpackLimits {
    /// Sum of the declared sizes of the entries, in bytes.
    std::uint64_t maxTotalBytes = 256ull * 1024 * 1024;
    /// Entries, folders included.
    std::uint32_t maxEntries = 10000;
  };

  /// The file manager must exist ("singleton").
  explicit AsynchronousDownloadProxy(FileMgr* fileMgr);
  ~AsynchronousDownloadProxy() override;
  AsynchronousDownloadProxy(const AsynchronousDownloadProxy&) = delete;
  AsynchronousDownloadProxy& operator=(const AsynchronousDownloadProxy&) = delete;

  // ---- ContentPackHandler -----------------------------------------------------
  void setUnpackLimits(const UnpackLimits& limits) { m_limits = limits; }
  const UnpackLimits& getUnpackLimits() const { return m_limits; }

  /// Unpacks on a new worker thread (then writes the marker); returns true at once.
  bool unzipAsynchronously(const std::string& zipPath, const std::string& destination) override;
  /// Unpacks (then writes the marker) and returns when done.
  void unzipOnMainThread(const std::string& zipPath, const std::string& destination) override;
  /// True when documents/<name>.OK is older than the read-only archive of that name;
  /// false when either is missing.
  bool isContentPackOutdated(const std::string& zipFileName) override;
  /// Unpacks the archive (the read-only data's copy first, else the documents folder's)
  /// into documents/destination. 1 when every entry was written, else 0.
  int unzipFileAtPathToDestination(const std::string& zipPath, const std::string& destination) override;
  /// 1 when every entry of documents/<name> opens and reads back with a good checksum.
  int verifyZIPFileConsistency(const std::string& zipFileName) override;
  /// Downloads downloadUrl(server, path) into the documents folder and unpacks it there
  /// afterwards. The download is known by the path without its leading slashes. Returns the
  /// download id.
  uint32_t downloadFileAsynchronously(const std::string& relativePath) override;
  /// 0..100 for a download under way or done; -1 for a key never started or failed.
  int getDownLoadCompletion(const std::string& key) override;
  /// True when the pack has a pin and the content server's address is usable
  /// (isUsableServerAddress): without either every download of it fails.
  bool canDownload(const std::string& relativePath) override;

  // ---- settings and main-thread work ---------------------------------------
  void setAlertHandler(AlertHandler handler) { m_alert = std::move(handler); }
  /// Where downloads come from (the owner hands in the application's content server). Without a
  /// provider the server is empty: every download fails as a connection that could not be made.
  void setServerUrlProvider(ServerUrlProvider provider) { m_serverUrl = std::move(provider); }
  void setDownloadOptions(const Platform::Net::DownloadOptions& options) { m_options = options; }
  /// The pinned SHA-256 (lower-case hexadecimal) of each downloadable pack, by its path on the server.
  void setPinnedHashes(std::map<std::string, std::string> pins);
  /// Reports finished failures (alerts). Main thread; also run by getDownLoadCompletion.
  void update();
  /// Waits until every worker has finished (shutdown, tests).
  void waitForWorkers();

  /// Completion in percent from the bytes received and expected: 100 only once the
  /// archive is saved; an unknown (-1) or zero expected length gives 0 until then.
  static int completionPercent(int64_t received, int64_t expected, bool saved);
  /// Whether downloads can come from the address: a well-formed https address
  /// (Platform::Net::httpsHost) whose host is not under the reserved name "invalid",
  /// which never resolves.
  static bool isUsableServerAddress(const std::string& address);
  /// The address of a pack: the server's base address and the pack's path on it joined by
  /// exactly one '/', whichever of them already ends or starts with slashes.
  static std::string downloadUrl(const std::string& server, const std::string& relativePath);
  /// Whether an archive entry name may be unpacked: relative, no ".." part, no
  /// backslash, not empty.
  static bool isSafeEntryName(const std::string& name);
  /// Unpacks archive into destDir (both passes) within limits; the reason when it
  /// failed, for the caller to log. Nothing is written when the first pass refuses
  /// the archive (an unsafe entry name, a link on the way, too many entries or bytes).
  /// Thread-safe: touches only the file system.
  static Platform::DataError unpackArchive(const std::string& archive, const std::filesystem::path& destDir,
                                           const UnpackLimits& limits);

 private:
  struct Download {
    Platform::Net::DownloadProgress progress;
    std::atomic<bool> finished{false};
    std::atomic<bool> saved{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> reported{false};
  };

  /// unzipFileAtPathToDestination, then the marker when it succeeded.
  void unzip(const std::string& from, const std::string& to);
  void runDownload(std::shared_ptr<Download> download, std::string key, std::string url,
                   Platform::Net::DownloadOptions options);
  void startWorker(std::function<void()> work);
  void showConnectionFailedAlert();

  FileMgr* m_fileMgr;
  AlertHandler m_alert;
  UnpackLimits m_limits;
  ServerUrlProvider m_serverUrl;
  Platform::Net::DownloadOptions m_options;
  std::map<std::string, std::string> m_pins;  // guarded by m_mutex

  std::mutex m_mutex;  // guards the maps and the worker list
  std::map<std::string, std::shared_ptr<Download>> m_downloads;
  std::map<std::string, std::string> m_unzipAtTheEnd;
  std::vector<std::thread> m_workers;
};

}  // namespace Vesk
