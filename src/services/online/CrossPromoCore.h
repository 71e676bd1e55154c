#pragma once
// CrossPromoCore: the cross-promotion library's download core. Started once with
// crossPromoInit, it then runs by itself: a header check (HEAD) at start and on
// every tick of the refresh timer; when the server's Last-Modified is later than
// the data folder's time and there is room, a download (GET) of the archive, whose
// SHA-256 must be the pinned one; the archive is unpacked into a fresh "tmp" folder
// (entry names checked, sizes bounded) which then replaces "data" in one step, and
// "data" takes the server's time. Then the pages are checked again.
//
// Safe by construction: the address must be https on an allowed host (redirects
// stay on https; no credentials are ever negotiated); header names are compared
// without case and each answer's headers are its own; a left-over "tmp" is cleared
// first; every failure clears the download-in-progress flag and leaves the old data
// whole.
//
// Threads: one worker at a time does a check (and the download it decides); the
// shared state is locked; the hooks run on the main thread (posted to the native
// object's main queue). The destructor cancels and joins the worker.
//
// Depends on: platform/net (HTTPS, SHA-256), platform/system (folder swap), the
// unpacking of content packs, the bridge functions to CrossPromoNative.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/files/packs/AsynchronousDownloadProxy.h"
#include "platform/net/HttpDownload.h"

/// The start parameters of the library, filled by the cross-promotion manager.
struct CrossPromoInitializationFields {
  char url[2048];
  char store[256];
  char lang[256];
  char appName[256];
  char appVersion[256];
  std::int32_t orientation;
  std::int32_t updateTimeInterval;
  char gameParams[2048];
};

class CrossPromoCore final {
 public:
  /// What the host allows the core to fetch and unpack.
  struct Security {
    /// The archive address used when the start parameters give none.
    std::string defaultUrl;
    /// Hosts (case ignored) an archive address may name.
    std::vector<std::string> hosts;
    /// The archive's SHA-256, lower-case hexadecimal; empty: every archive is refused.
    std::string sha256;
    Platform::Net::DownloadOptions options;
    Vesk::AsynchronousDownloadProxy::UnpackLimits limits;
  };
  struct Hooks {
    std::function<void(int success)> downloadComplete;
    std::function<void()> noSpace;
    std::function<void(const std::string& text)> downloadError;
  };

  static constexpr const char* kNoError = "NA";
  static constexpr const char* kUserAgent = "TavrinCrossPromo v1.0.0";

  /// The process-wide core, made on first use.
  static CrossPromoCore& getInstance();
  static void destroyInstance();

  CrossPromoCore() = default;
  ~CrossPromoCore();
  CrossPromoCore(const CrossPromoCore&) = delete;
  CrossPromoCore& operator=(const CrossPromoCore&) = delete;

  void setSecurity(Security security);
  Hooks& getHooks() { return m_hooks; }

  /// One-time start (see the banner); a second call does nothing.
  void init(const CrossPromoInitializationFields& params);
  /// The periodic entry: a header check unless a download is under way.
  void fetchDataOnIntervalPassed();
  /// Starts a header check on the worker (not while one runs). false when none was started.
  bool requestHeaderCheck();
  /// Waits for the worker (tests, shutdown).
  void waitForWorker();

  /// Whether an address may be fetched: https and its host allowed.
  bool isAllowedUrl(const std::string& url) const;

  std::string getErrorText() const;
  std::string getLastModified() const;
  std::uint64_t getZipSizeOnServer() const;
  bool isDownloadInProgress() const { return m_downloadInProgress; }
  std::string getUrl() const;
  std::string getDataPath() const;

 private:
  void performCheck();
  bool downloadArchive(const std::string& headLastModified);
  /// Unpacks the archive into the data folder stamped with lastModified; false with the error text set.
  bool unpack(const std::string& lastModified);
  /// After a failed header check: with no data yet, the game's own archive is unpacked.
  void failure();
  void completeDownload(bool ok);
  void setError(const std::string& text);
  void post(std::function<void()> work);

  static inline std::unique_ptr<CrossPromoCore> s_instance;

  Security m_security;
  Hooks m_hooks;
  bool m_started = false;

  mutable std::mutex m_mutex;  // guards the texts below
  std::string m_url;
  std::string m_basePath;
  std::string m_dataPath;
  std::string m_zipPath;
  std::string m_tempZipPath;
  std::string m_lastModified;
  std::string m_errorText = kNoError;
  std::uint64_t m_zipSizeOnServer = 0;

  std::atomic<bool> m_downloadInProgress{false};
  std::atomic<bool> m_busy{false};
  Platform::Net::DownloadProgress m_progress;
  std::thread m_worker;
};

/// Starts the library once with the parameter block.
void crossPromoInit(const CrossPromoInitializationFields* params);
