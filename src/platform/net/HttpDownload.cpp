// libcurl back end of Platform::Net::downloadToFile (see HttpDownload.h); libcurl is
// opened on the first transfer (CurlLibrary.h).
#include "platform/net/HttpDownload.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/net/CurlLibrary.h"
#include "platform/net/WebAddress.h"

namespace Platform::Net {

namespace {

struct Transfer {
  const CurlLibrary* lib = nullptr;
  CURL* curl = nullptr;
  FILE* out = nullptr;
  DownloadProgress* progress = nullptr;
  int64_t maxBytes = 0;
  int64_t written = 0;
  bool headersSeen = false;
  bool refusedStatus = false;
  // the body of a redirect's answer is read and dropped (bounded as a body is)
  bool discarding = false;
  int64_t discarded = 0;
  bool tooBig = false;
  HttpHeaders* headers = nullptr;
};

bool isSuccessStatus(long status) { return status >= 200 && status < 300; }
bool isRedirectStatus(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Redirects followed before a transfer gives up.
constexpr int kMaxRedirects = 5;

// First body bytes: the answer's status and length are known now.
void onFirstBytes(Transfer& t) {
  t.headersSeen = true;
  long status = 0;
  t.lib->easyGetinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  if (isRedirectStatus(status)) {
    t.discarding = true;
    return;
  }
  if (!isSuccessStatus(status)) {
    t.refusedStatus = true;
    return;
  }
  if (t.progress) {
    curl_off_t length = -1;
    t.lib->easyGetinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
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
  if (t.discarding) {
    t.discarded += static_cast<int64_t>(bytes);
    return t.discarded <= t.maxBytes ? bytes : 0;
  }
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

// Options every transfer shares: https only, verification on, bounded waits, no
// signals (transfers run on worker threads), no authentication. Redirects are not
// followed by the library: perform checks each new address first. False when the
// library refused one that keeps the transfer safe (an older libcurl than the
// header's): such a transfer must not run.
bool setCommonOptions(Transfer& t, const DownloadOptions& options, char* errorText) {
  CURL* c = t.curl;
  auto set = t.lib->easySetopt;
  bool safe = set(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
  safe = set(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK && safe;
  safe = set(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK && safe;
  safe = set(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK && safe;
  if (!options.extraCaFile.empty())
    safe = set(c, CURLOPT_CAINFO, options.extraCaFile.c_str()) == CURLE_OK && safe;
  if (!options.userAgent.empty()) set(c, CURLOPT_USERAGENT, options.userAgent.c_str());
  set(c, CURLOPT_NOSIGNAL, 1L);
  set(c, CURLOPT_CONNECTTIMEOUT, options.idleTimeoutSec);
  set(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(c, CURLOPT_LOW_SPEED_TIME, options.idleTimeoutSec);
  set(c, CURLOPT_ACCEPT_ENCODING, "");
  set(c, CURLOPT_HEADERFUNCTION, &onHeader);
  set(c, CURLOPT_HEADERDATA, &t);
  set(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
  set(c, CURLOPT_XFERINFODATA, &t);
  set(c, CURLOPT_NOPROGRESS, 0L);
  set(c, CURLOPT_ERRORBUFFER, errorText);
  return safe;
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

namespace {

// Runs one transfer with t's callbacks (the body through writeBody unless only the
// headers are asked for) and fills result's status, last URL and headers. False, with
// result.error set, when no transfer could run; else code is libcurl's answer, and
// result.error its text when that is not CURLE_OK.
bool perform(Transfer& t, const std::string& url, const DownloadOptions& options, bool headersOnly,
             DownloadResult& result, CURLcode& code) {
  t.lib = CurlLibrary::shared();
  if (t.lib == nullptr) {
    result.error = "no network library (libcurl) on this system";
    return false;
  }
  t.curl = t.lib->easyInit();
  if (t.curl == nullptr) {
    result.error = "cannot start a transfer";
    return false;
  }
  t.headers = &result.headers;
  char errorText[CURL_ERROR_SIZE] = {};
  const bool safe = setCommonOptions(t, options, errorText);
  if (headersOnly) {
    t.lib->easySetopt(t.curl, CURLOPT_NOBODY, 1L);
  } else {
    t.lib->easySetopt(t.curl, CURLOPT_WRITEFUNCTION, &writeBody);
    t.lib->easySetopt(t.curl, CURLOPT_WRITEDATA, &t);
  }
  if (!safe) {
    t.lib->easyCleanup(t.curl);
    result.error = "the network library cannot hold a transfer to HTTPS with verification";
    return false;
  }
  std::string address = url;
  std::string refusal;
  for (int hop = 0;; ++hop) {
    // every address is checked before it is asked, a redirect's as the first
    if (!options.allowedHosts.empty() && !isAllowedWebAddress(address, options.allowedHosts)) {
      refusal = (hop == 0 ? "address " : "redirect to ") + address + " refused: not https on an allowed host";
      break;
    }
    t.headersSeen = false;
    t.discarding = false;
    errorText[0] = 0;
    if (t.lib->easySetopt(t.curl, CURLOPT_URL, address.c_str()) != CURLE_OK) {
      refusal = "the network library refused the address " + address;
      break;
    }
    code = t.lib->easyPerform(t.curl);
    t.lib->easyGetinfo(t.curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.effectiveUrl = address;
    char* location = nullptr;
    if (code != CURLE_OK || !isRedirectStatus(result.status) ||
        t.lib->easyGetinfo(t.curl, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr)
      break;
    if (hop == kMaxRedirects) {
      refusal = "more than " + std::to_string(kMaxRedirects) + " redirects";
      break;
    }
    const std::string next = location;
    if (next.rfind("https://", 0) != 0) {
      refusal = "redirect to " + next + " refused: not https";
      break;
    }
    address = next;
  }
  t.lib->easyCleanup(t.curl);
  t.curl = nullptr;
  if (!refusal.empty()) {
    // the answer that asked for the refused address is no answer to the caller
    code = CURLE_REMOTE_ACCESS_DENIED;
    result.error = refusal;
  } else if (code != CURLE_OK) {
    result.error = errorText[0] ? errorText : t.lib->easyStrerror(code);
  }
  return true;
}

}  // namespace

DownloadResult fetchHeaders(const std::string& url, const DownloadOptions& options) {
  DownloadResult result;
  Transfer t;
  CURLcode code = CURLE_OK;
  if (!perform(t, url, options, true, result, code) || code != CURLE_OK) return result;
  if (!isSuccessStatus(result.status)) {
    result.error = "server answered " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  return result;
}

DownloadResult downloadToFile(const std::string& url, const std::string& destPath,
                              const DownloadOptions& options, DownloadProgress* progress) {
  DownloadResult result;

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
  CURLcode code = CURLE_OK;
  const bool ran = perform(t, url, options, false, result, code);

  bool closedOk = std::fflush(t.out) == 0 && fsync(fileno(t.out)) == 0;
  closedOk = (std::fclose(t.out) == 0) && closedOk;

  if (!ran) {
    std::remove(tempPath.c_str());
    return result;
  }
  if (code != CURLE_OK || t.refusedStatus || !isSuccessStatus(result.status)) {
    if (t.refusedStatus || code == CURLE_OK) {
      result.error = "server answered " + std::to_string(result.status);
    } else if (t.tooBig) {
      result.error = "answer larger than " + std::to_string(options.maxBytes) + " bytes";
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
