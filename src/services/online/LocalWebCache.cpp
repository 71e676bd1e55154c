/*
 * Turns a request into a file path below the caches folder and downloads the file there when it is
 * missing. An address is cut to its path and split at the slashes; the last part names the file
 * and the earlier ones become folders, each filtered on the way. Lookup and download build the
 * same path from these pieces, so what populateCacheFor writes is what cachedResponseForRequest
 * finds. The mutex covers the table of handed-out responses only, not the files or the download.
 */
#include "services/online/LocalWebCache.h"

#include <cmath>
#include <filesystem>

#include "platform/Log.h"
#include "platform/net/Sha256.h"
#include "platform/system/Paths.h"
#include "platform/time/Clock.h"

namespace fs = std::filesystem;

namespace {

// The address's path, without scheme, host, query and fragment.
std::string pathOf(const std::string& url) {
  std::string rest = url;
  const size_t scheme = rest.find("://");
  if (scheme != std::string::npos) {
    rest = rest.substr(scheme + 3);
    const size_t slash = rest.find('/');
    rest = slash == std::string::npos ? std::string() : rest.substr(slash);
  }
  return rest.substr(0, rest.find_first_of("?#"));
}

std::vector<std::string> pathParts(const std::string& url) {
  std::vector<std::string> parts;
  const std::string path = pathOf(url);
  size_t start = 0;
  // The <= gives a trailing slash its final empty part: "/a/b.css" splits into "", "a", "b.css"
  // and "/a/" into "", "a", "". An empty path yields one empty part.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// One folder or file name made from outside text: only safe characters, never "." or "..".
std::string safeName(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    // Characters are replaced one for one, byte by byte, so "a%20b.css" becomes "a_20b.css".
    out += plain ? c : '_';
  }
  if (out.empty() || out == "." || out == "..") out = "_";
  return out.substr(0, 128);
}

// Unlike safeName this drops other characters instead of replacing them: "Web-News" gives
// "webnews".
std::string safeTag(const std::string& tag) {
  std::string out;
  for (char c : tag)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out.empty() ? "untagged" : out;
}

std::string safeNewsId(const std::string& id) {
  // Up to 18 digits and '-' are used as they stand; any other id, the empty one included, becomes
  // the first 16 characters of its hash, so its text has no say in the path.
  const bool number =
      !id.empty() && id.size() <= 18 && id.find_first_not_of("0123456789-") == std::string::npos;
  return number ? id : Platform::Net::Sha256::ofBytes(id.data(), id.size()).substr(0, 16);
}

}  // namespace

std::string LocalWebCache::getResourceName(const WebRequest& request) {
  const std::vector<std::string> parts = pathParts(request.url);
  // An address that ends in '/' has an empty last part and so no name, which populateCacheFor
  // refuses.
  return parts.empty() || parts.back().empty() ? std::string() : safeName(parts.back());
}

std::string LocalWebCache::getResourcePath(const WebRequest& request) {
  const std::vector<std::string> parts = pathParts(request.url);
  if (parts.size() <= 1) return {};
  std::string path;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // The empty part before a leading slash stays a bare "/", where safeName would make it "_".
    // Later empty parts do go through safeName: "/a//b.css" gives "/a/_/".
    if (i == 0 && parts[i].empty()) {
      path += "/";
      continue;
    }
    path += safeName(parts[i]) + "/";
  }
  return path;
}

std::string LocalWebCache::getCachePath(const WebRequest* request, const std::string& tag,
                                        const std::optional<std::string>& newsId) {
  std::string folder = Platform::Paths::cachesDir() + "/webCache/" + safeTag(tag);
  if (newsId) folder += "/news" + safeNewsId(*newsId);
  if (request) {
    const std::string resource = getResourcePath(*request);
    folder += resource.empty() ? "/" : resource;
  }
  return folder;
}

void LocalWebCache::clearCacheForTag(const std::string& tag, const std::optional<std::string>& newsId,
                                     bool keepDir) {
  // Without a news id this is the tag's whole folder, so the folders of all its news go too.
  // Failures stay in ec and are not reported.
  const std::string folder = getCachePath(nullptr, tag, newsId);
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (keepDir) fs::create_directories(folder, ec);
}

std::optional<LocalWebCache::CachedResponse> LocalWebCache::cachedResponseForRequest(
    const WebRequest& request) {
  // untagged requests are the platform's business (no page host is cached by name)
  if (request.tag.empty()) return std::nullopt;
  if (request.tag != "webnews") return std::nullopt;
  const std::string name = getResourceName(request);
  const double now = m_clock ? m_clock() : static_cast<double>(Platform::monotonicMicroseconds()) / 1e6;
  {
    std::lock_guard lock(m_mutex);
    // The absolute difference also lets entries expire when the clock has jumped back.
    std::erase_if(m_lastCachedResponses,
                  [now](const auto& entry) { return std::fabs(now - entry.second) > kHandedOutSec; });
  }
  const bool cacheable = name.find(".css") != std::string::npos || name.find(".png") != std::string::npos ||
                         name.find(".jpg") != std::string::npos || name.find(".jpeg") != std::string::npos;
  if (!cacheable) return std::nullopt;
  const std::string file = getCachePath(&request, request.tag, request.newsId) + name;
  std::error_code ec;
  // The lock is not held here, so a slow download does not block other threads at the table.
  if (!fs::is_regular_file(file, ec)) populateCacheFor(request, request.tag);
  // The file decides, not the result of the download, so one that another thread has put there
  // meanwhile is served as well.
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  CachedResponse response{request.url, file, fs::file_size(file, ec)};
  std::lock_guard lock(m_mutex);
  m_lastCachedResponses.emplace_back(request.url, now);
  return response;
}

bool LocalWebCache::populateCacheFor(const WebRequest& request, const std::string& tag) {
  const std::string name = getResourceName(request);
  if (name.empty()) return false;
  const std::string folder = getCachePath(&request, tag, request.newsId);
  std::error_code ec;
  fs::create_directories(folder, ec);
  Platform::Net::DownloadOptions options = m_options;
  // Replaces whatever limit the set options carry.
  options.maxBytes = kMaxResourceBytes;
  const Platform::Net::DownloadResult result =
      Platform::Net::downloadToFile(request.url, folder + name, options, nullptr);
  if (!result.ok)
    Platform::logLine("WEBCACHE", "%s not cached: %s", request.url.c_str(), result.error.c_str());
  return result.ok;
}

std::size_t LocalWebCache::getHandedOutCount() const {
  std::lock_guard lock(m_mutex);
  return m_lastCachedResponses.size();
}
