#pragma once
// LocalWebCache: the web pages' cache of style sheets and pictures, kept as files
// below the caches folder by request tag ("webnews", "tavchannel", "infobadge",
// "urgentnews") and news id, fetched on first use. It also names the per-tag
// folders for everybody (the news managers' pictures live there too).
//
// Every path made from an address or a feed id stays under the cache root: a tag
// is a plain lower-case word, a news id a whole number (any other id is hashed),
// and each folder and file name taken from an address keeps only letters, digits,
// '.', '_' and '-' ("." and ".." parts become "_").
//
// Threads: the page loaders may ask from several threads at once; the table of
// handed-out responses is locked, and a lookup downloads synchronously on the
// asking thread (https only, verified).

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpDownload.h"

/// A page's request: its address and the tag and news id it was marked with.
struct WebRequest {
  std::string url;
  std::string tag;  ///< "" when untagged
  std::optional<std::string> newsId;
};

class LocalWebCache final {
 public:
  /// A response handed out is forgotten after this many seconds.
  static constexpr double kHandedOutSec = 30.0;
  /// Largest resource fetched into the cache.
  static constexpr std::int64_t kMaxResourceBytes = 16 * 1024 * 1024;

  struct CachedResponse {
    std::string url;
    std::string file;
    std::uintmax_t length = 0;
  };

  /// The last part of the address's path ("c.png" of "https://h/a/b/c.png?x"), made safe.
  static std::string getResourceName(const WebRequest& request);
  /// The address's folders with a '/' after each ("/a/b/" of ".../a/b/c.png"); "" for none. Made safe.
  static std::string getResourcePath(const WebRequest& request);
  /// The folder for a tag, a news id and a request's folders, under the caches folder's "webCache".
  static std::string getCachePath(const WebRequest* request, const std::string& tag,
                                  const std::optional<std::string>& newsId);
  /// Removes the folder of (tag, news id) with everything in it; creates it again when keepDir.
  static void clearCacheForTag(const std::string& tag, const std::optional<std::string>& newsId,
                               bool keepDir);

  /// The cached file of a tagged "webnews" style sheet or picture, fetched when missing; none otherwise.
  std::optional<CachedResponse> cachedResponseForRequest(const WebRequest& request);
  /// Downloads the request's address into its cache file; false when it could not.
  bool populateCacheFor(const WebRequest& request, const std::string& tag);

  /// The media clock in seconds (default: the monotonic clock).
  void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
  void setDownloadOptions(const Platform::Net::DownloadOptions& options) { m_options = options; }
  std::size_t getHandedOutCount() const;

 private:
  std::function<double()> m_clock;
  Platform::Net::DownloadOptions m_options;
  mutable std::mutex m_mutex;
  std::vector<std::pair<std::string, double>> m_lastCachedResponses;
};
