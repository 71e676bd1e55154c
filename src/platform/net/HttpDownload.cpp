// libcurl back end of Platform::Net::downloadToFile (see HttpDownload.h).
#include "platform/net/HttpDownload.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace Platform::Net {

namespace {

struct Transfer {
  CURL* curl = nullptr;
  FILE* out = nullptr;
  DownloadProgress* progress = nullptr;
  int64_t maxBytes = 0;
  int64_t written = 0;
  bool headersSeen = false;
  bool refusedStatus = false;
  bool tooBig = false;
  HttpHeaders* headers = nullptr;
};

bool isSuccessStatus(long status) { return status >= 200 && status < 300; }

// First body bytes: the answer's status and length are known now.
void onFirstBytes(Transfer& t) {
  t.headersSeen = true;
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  if (!isSuccessStatus(status)) {
    t.refusedStatus = true;
    return;
  }
  if (t.progress) {
    curl_off_t length = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.progress->expected = length >= 0 ? static_cast<int64_t>(length) : -1;
    t.progress->received = 0;
    t.progress->responded = true;
  }
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (!t.headersSeen) onFirstBytes(t);
  if (t.refusedStatus) return 0;
  if (t.written + static_cast<int64_t>(bytes) > t.maxBytes) {
    t.tooBig = true;
    return 0;
  }
  if (std::fwrite(data, 1, bytes, t.out) != bytes) return 0;
  t.written += static_cast<int64_t>(bytes);
  if (t.progress) t.progress->received = t.written;
  return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.headers) t.headers->addLine(data, size * count);
  return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  return (t.progress && t.progress->cancel) ? 1 : 0;
}

void globalInit() {
  static std::once_flag s_once;
  std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Options every transfer shares: https only (redirects too), verification on, bounded
// waits, no signals (transfers run on worker threads), no authentication.
void setCommonOptions(Transfer& t, const std::string& url, const DownloadOptions& options, char* errorText) {
  CURL* c = t.curl;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.extraCaFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.extraCaFile.c_str());
  if (!options.userAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, options.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.idleTimeoutSec);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.idleTimeoutSec);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
}

bool equalsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void HttpHeaders::addLine(const char* data, std::size_t size) {
  if (size >= 5 && std::string(data, 5) == "HTTP/") {
    m_fields.clear();
    return;
  }
  if (size > kMaxLineBytes || m_fields.size() >= kMaxLines) return;
  const std::string line(data, size);
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return;
  size_t begin = colon + 1;
  size_t end = line.size();
  while (begin < end && isBlank(line[begin])) ++begin;
  while (end > begin && isBlank(line[end - 1])) --end;
  m_fields.emplace_back(line.substr(0, colon), line.substr(begin, end - begin));
}

const std::string* HttpHeaders::find(const std::string& name) const {
  for (const auto& [key, value] : m_fields)
    if (equalsNoCase(key, name)) return &value;
  return nullptr;
}

DownloadResult fetchHeaders(const std::string& url, const DownloadOptions& options) {
  DownloadResult result;
  globalInit();
  Transfer t;
  t.curl = curl_easy_init();
  if (!t.curl) {
    result.error = "cannot start a transfer";
    return result;
  }
  t.headers = &result.headers;
  char errorText[CURL_ERROR_SIZE] = {};
  setCommonOptions(t, url, options, errorText);
  curl_easy_setopt(t.curl, CURLOPT_NOBODY, 1L);
  const CURLcode code = curl_easy_perform(t.curl);
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &result.status);
  char* effective = nullptr;
  if (curl_easy_getinfo(t.curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    result.effectiveUrl = effective;
  curl_easy_cleanup(t.curl);
  if (code != CURLE_OK) {
    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
  } else if (!isSuccessStatus(result.status)) {
    result.error = "server answered " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

DownloadResult downloadToFile(const std::string& url, const std::string& destPath,
                              const DownloadOptions& options, DownloadProgress* progress) {
  DownloadResult result;
  globalInit();

  // The temporary file lives beside the destination so the rename stays on one file system.
  std::string tempPath = destPath + ".part-XXXXXX";
  int fd = mkstemp(tempPath.data());
  if (fd < 0) {
    result.error = "cannot create a temporary file beside " + destPath;
    return result;
  }
  Transfer t;
  t.out = fdopen(fd, "wb");
  if (!t.out) {
    ::close(fd);
    std::remove(tempPath.c_str());
    result.error = "cannot write a temporary file beside " + destPath;
    return result;
  }
  t.progress = progress;
  t.maxBytes = options.maxBytes;
  t.curl = curl_easy_init();
  if (!t.curl) {
    std::fclose(t.out);
    std::remove(tempPath.c_str());
    result.error = "cannot start a transfer";
    return result;
  }

  char errorText[CURL_ERROR_SIZE] = {};
  CURL* c = t.curl;
  t.headers = &result.headers;
  setCommonOptions(t, url, options, errorText);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

  CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
  char* effective = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
    result.effectiveUrl = effective;
  curl_easy_cleanup(c);

  bool closedOk = std::fflush(t.out) == 0 && fsync(fileno(t.out)) == 0;
  closedOk = (std::fclose(t.out) == 0) && closedOk;

  if (code != CURLE_OK || t.refusedStatus || !isSuccessStatus(result.status)) {
    if (t.refusedStatus || code == CURLE_OK) {
      result.error = "server answered " + std::to_string(result.status);
    } else if (t.tooBig) {
      result.error = "answer larger than " + std::to_string(options.maxBytes) + " bytes";
    } else {
      result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    std::remove(tempPath.c_str());
    return result;
  }
  if (!closedOk) {
    std::remove(tempPath.c_str());
    result.error = "cannot write " + tempPath;
    return result;
  }
  if (t.written == 0) {
    std::remove(tempPath.c_str());
    result.emptyBody = true;
    result.error = "empty answer";
    return result;
  }
  if (std::rename(tempPath.c_str(), destPath.c_str()) != 0) {
    std::remove(tempPath.c_str());
    result.error = "cannot rename the download to " + destPath;
    return result;
  }
  result.ok = true;
  result.bytes = t.written;
  return result;
}

}  // namespace Platform::Net
