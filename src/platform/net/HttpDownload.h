#pragma once
// Downloading one URL into a file, over libcurl.
//
// Supports: HTTPS with certificate and host verification always on (an extra
// trusted certificate file may be given for self-hosted servers), redirects to
// HTTPS only (at most five, each address checked before it is asked, against the
// allowed hosts when the caller names them), an idle time-out, a size limit, progress readable
// from another thread, cancellation, a header check (HEAD) and the final
// answer's headers (names compared without case, each line and the count bounded;
// the headers of a redirect's answer are dropped, never mixed into the next).
// Never sent: credentials of any kind (no HTTP authentication is negotiated).
// Does not support: plain HTTP or any other scheme (refused), uploads, resuming.
//
// Only a 2xx answer is saved: the body goes to a temporary file beside the
// destination, which is renamed over it once the transfer has completed. A failed
// transfer, or an empty answer, leaves the destination as it was.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Net {

struct DownloadOptions {
  /// Seconds without progress (or to connect) before the transfer fails.
  long idleTimeoutSec = 240;
  /// Largest body accepted, in bytes.
  int64_t maxBytes = int64_t{512} * 1024 * 1024;
  /// Extra certificate authority file (PEM) trusted besides the system ones; empty: none.
  std::string extraCaFile;
  /// User-agent text; empty: libcurl's default (none).
  std::string userAgent;
  /// Hosts (case ignored) every address of the transfer must name, the first and each
  /// redirect's; empty: any host.
  std::vector<std::string> allowedHosts;
};

/// The header lines of one answer, in arrival order.
class HttpHeaders final {
 public:
  /// Longest header line kept, in bytes; a longer line is dropped.
  static constexpr std::size_t kMaxLineBytes = 8192;
  /// Most header lines kept of one answer.
  static constexpr std::size_t kMaxLines = 200;

  /// Reads one raw header line ("Name: value\r\n"). A status line ("HTTP/...")
  /// starts a new answer and forgets the previous one's headers.
  void addLine(const char* data, std::size_t size);
  /// The value (blanks and CR LF trimmed) of the first header of that name, compared
  /// without case; null when absent.
  const std::string* find(const std::string& name) const;
  std::size_t size() const { return m_fields.size(); }
  void clear() { m_fields.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> m_fields;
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
  HttpHeaders headers;       ///< the headers of the final answer
};

/// Transfers url into destPath (blocking; run it on a worker thread). progress may
/// be null. Thread-safe: transfers may run on several threads at once.
DownloadResult downloadToFile(const std::string& url, const std::string& destPath,
                              const DownloadOptions& options, DownloadProgress* progress);

/// Asks for url's headers only (a HEAD request), with the same rules as a download.
/// ok when the final answer is a 2xx; its headers are in result.headers.
DownloadResult fetchHeaders(const std::string& url, const DownloadOptions& options);

}  // namespace Platform::Net
