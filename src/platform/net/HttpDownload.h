#pragma once
// Downloading one URL into a file, over libcurl.
//
// Supports: HTTPS with certificate and host verification always on (an extra
// trusted certificate file may be given for self-hosted servers), redirects to
// HTTPS only, an idle time-out, a size limit, progress readable
// from another thread, cancellation.
// Does not support: plain HTTP or any other scheme (refused), uploads, resuming.
//
// Only a 2xx answer is saved: the body goes to a temporary file beside the
// destination, which is renamed over it once the transfer has completed. A failed
// transfer, or an empty answer, leaves the destination as it was.

#include <atomic>
#include <cstdint>
#include <string>

namespace Platform::Net {

struct DownloadOptions {
  /// Seconds without progress (or to connect) before the transfer fails.
  long idleTimeoutSec = 240;
  /// Largest body accepted, in bytes.
  int64_t maxBytes = int64_t{512} * 1024 * 1024;
  /// Extra certificate authority file (PEM) trusted besides the system ones; empty: none.
  std::string extraCaFile;
};

/// Progress of a running transfer, written by the transfer and readable from any thread.
struct DownloadProgress {
  std::atomic<bool> responded{false};  ///< a 2xx answer's headers arrived
  std::atomic<int64_t> expected{-1};   ///< announced length, -1 when unknown
  std::atomic<int64_t> received{0};    ///< body bytes received so far
  std::atomic<bool> cancel{false};     ///< set to stop the transfer
};

struct DownloadResult {
  bool ok = false;
  long status = 0;           ///< HTTP status (0 when no server answered)
  int64_t bytes = 0;         ///< bytes saved
  bool emptyBody = false;    ///< the answer was a success without a body (nothing saved)
  std::string error;         ///< why it failed ("" when ok)
  std::string effectiveUrl;  ///< the last URL after redirects
};

/// Transfers url into destPath (blocking; run it on a worker thread). progress may
/// be null. Thread-safe: transfers may run on several threads at once.
DownloadResult downloadToFile(const std::string& url, const std::string& destPath,
                              const DownloadOptions& options, DownloadProgress* progress);

}  // namespace Platform::Net
