/*
 * Builds the settings in layers: member defaults, then the lines of the settings file, then
 * environment variables. Both sources end in apply(), which checks a value before storing it, so a
 * refused one leaves the earlier layer's value in force. A refusal travels back as a Problem,
 * becomes a DataError that names its source, and is logged without stopping the rest.
 */
#include "services/AppSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Log.h"
#include "platform/system/Paths.h"

namespace {

// A settings file is a handful of short lines: anything much larger is not one.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Pairs a setting's name, as apply() knows it, with the environment variable that overrides it.
struct Key {
  const char* fileKey;
  const char* environment;
};

// Each fileKey must match a name tested in apply(), or its variable is refused as an unknown
// setting. A setting handled there but not listed here could be set from the file only.
constexpr Key kKeys[] = {
    {"ICLOUD_REPOSITORY_ID", "TAVRIN_ICLOUD_REPOSITORY_ID"},
    {"EnableButtonMoreTavrin", "TAVRIN_ENABLE_BUTTON_MORE_TAVRIN"},
    {"AnalyticsKey", "TAVRIN_ANALYTICS_KEY"},
    {"AdAppId", "TAVRIN_AD_APP_ID"},
    {"AdAppSignature", "TAVRIN_AD_APP_SIGNATURE"},
    {"SiblingAppStoreUrl", "TAVRIN_SIBLING_APP_STORE_URL"},
    {"ContentPackMaxMiB", "TAVRIN_CONTENT_PACK_MAX_MIB"},
    {"ContentPackMaxEntries", "TAVRIN_CONTENT_PACK_MAX_ENTRIES"},
    {"ContentPackSha256", "TAVRIN_CONTENT_PACK_SHA256"},
    {"AllowedWebHosts", "TAVRIN_ALLOWED_WEB_HOSTS"},
    {"CrossPromoArchiveUrl", "TAVRIN_CROSS_PROMO_ARCHIVE_URL"},
    {"CrossPromoArchiveSha256", "TAVRIN_CROSS_PROMO_ARCHIVE_SHA256"},
    {"CrossPromoHosts", "TAVRIN_CROSS_PROMO_HOSTS"},
    {"ChannelPageUrl", "TAVRIN_CHANNEL_PAGE_URL"},
    {"CloudSlotFolder", "TAVRIN_CLOUD_SLOT_FOLDER"},
    {"GameCenterPlayer", "TAVRIN_GAME_CENTER_PLAYER"},
};

// Also strips the '\r' that a file with Windows line ends leaves on each line. The casts to
// unsigned char matter because std::isspace is undefined for negative char values.
std::string trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool isHex(const std::string& text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// An https address with something after the scheme.
bool isHttpsAddress(const std::string& text) { return text.rfind("https://", 0) == 0 && text.size() > 8; }

// Accepts the words in any letter case. Any other text, the empty one included, returns false and
// leaves out as it was.
bool parseBool(const std::string& text, bool& out) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "1" || lower == "true" || lower == "yes") {
    out = true;
    return true;
  }
  if (lower == "0" || lower == "false" || lower == "no") {
    out = false;
    return true;
  }
  return false;
}

// A whole number from 1 to max, digits only.
bool parseCount(const std::string& text, std::uint32_t max, std::uint32_t& out) {
  // Ten digits at most keep the sum far below the limit of 64 bits, so the range check below sees
  // the true value. Leading zeros count too: "00000000256" has eleven characters and is refused.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value < 1 || value > max) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

AppSettings AppSettings::load() { return loadFrom(defaultFile()); }

std::string AppSettings::defaultFile() {
  return (std::filesystem::path(Platform::Paths::documentsDir()).parent_path() / kFileName).string();
}

AppSettings AppSettings::loadFrom(const std::string& file) {
  AppSettings settings;
  if (!file.empty()) {
    std::vector<std::uint8_t> bytes;
    const Platform::DataError error = Platform::DataError::readFile(file, kMaxFileBytes, bytes);
    // no settings file: the defaults hold
    if (error && !error.isMissing()) {
      Platform::logLine("SETTINGS", "%s; file not read", error.message().c_str());
    } else if (!error) {
      settings.applyText(std::string(bytes.begin(), bytes.end()), file);
    }
  }
  // Runs even when the file is missing or unreadable, and last, so that a variable overrides the
  // file's line.
  settings.applyEnvironment();
  return settings;
}

void AppSettings::applyText(const std::string& text, const std::string& file) {
  std::uint32_t number = 0;
  // The last line needs no '\n'. For "a=1\nb=2" the lines start at 0 and 4; then end is 7, begin
  // becomes 8 and the loop stops. Blank and comment lines are numbered too, so a logged number
  // matches the one a text editor shows.
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    ++number;
    if (const Platform::DataError error = applyLine(text.substr(begin, end - begin), file, number))
      Platform::logLine("SETTINGS", "%s; line skipped", error.message().c_str());
    begin = end + 1;
  }
}

Platform::DataError AppSettings::applyLine(const std::string& line, const std::string& file,
                                           std::uint32_t number) {
  const std::string text = trim(line);
  // '#' marks a comment only as the first character of the trimmed line; after a value it is part
  // of that value.
  if (text.empty() || text[0] == '#') return {};
  // Splitting at the first '=' leaves later ones in the value, which ContentPackSha256 needs:
  // "ContentPackSha256 = a.zip=<hash>" gives the value "a.zip=<hash>".
  const size_t equals = text.find('=');
  Problem problem;
  if (equals == std::string::npos) {
    problem = {"a \"key = value\" line", "no '=' in the line"};
  } else {
    problem = apply(trim(text.substr(0, equals)), trim(text.substr(equals + 1)));
  }
  // An empty expected text is the sign of success, so every refusal in apply() must fill it in.
  if (problem.expected.empty()) return {};
  return Platform::DataError::atLine(file, number, std::move(problem.expected), std::move(problem.found));
}

// Each branch stores its value only once it has passed, so a refusal changes nothing. An empty
// value clears a text or list setting, but the switch and the two counts refuse it. Messages about
// the ad identifiers and the player name give the length instead of the value.
AppSettings::Problem AppSettings::apply(const std::string& key, const std::string& value) {
  const auto quoted = [&value] { return "\"" + value + "\""; };
  // the secrets' values are never shown: only their length
  const auto length = [&value] { return std::to_string(value.size()) + " characters"; };
  if (key == "ICLOUD_REPOSITORY_ID") {
    iCloudRepositoryId = value;
  } else if (key == "EnableButtonMoreTavrin") {
    if (!parseBool(value, enableButtonMoreTavrin))
      return {"EnableButtonMoreTavrin to be true or false", quoted()};
  } else if (key == "AnalyticsKey") {
    analyticsKey = value;
  } else if (key == "AdAppId") {
    if (!value.empty() && !isAdAppId(value)) return {"AdAppId to be 24 hexadecimal digits", length()};
    adAppId = value;
  } else if (key == "AdAppSignature") {
    if (!value.empty() && !isAdSignature(value))
      return {"AdAppSignature to be 40 hexadecimal digits", length()};
    adAppSignature = value;
  } else if (key == "SiblingAppStoreUrl") {
    // the address is opened for the player: only a secure web address
    if (!value.empty() && !isHttpsAddress(value))
      return {"SiblingAppStoreUrl to be an https address", quoted()};
    siblingAppStoreUrl = value;
  } else if (key == "ContentPackMaxMiB") {
    if (!parseCount(value, 65536, contentPackMaxMiB))
      return {"ContentPackMaxMiB to be a whole number from 1 to 65536", quoted()};
  } else if (key == "ContentPackMaxEntries") {
    if (!parseCount(value, 1000000, contentPackMaxEntries))
      return {"ContentPackMaxEntries to be a whole number from 1 to 1000000", quoted()};
  } else if (key == "ContentPackSha256") {
    if (!parsePackHashes(value, contentPackSha256))
      return {"ContentPackSha256 to be path=SHA-256 entries (64 hexadecimal digits) separated by commas",
              quoted()};
  } else if (key == "AllowedWebHosts") {
    if (!parseHostList(value, allowedWebHosts))
      return {"AllowedWebHosts to be host names separated by commas", quoted()};
  } else if (key == "CrossPromoArchiveUrl" || key == "ChannelPageUrl") {
    if (!value.empty() && !isHttpsAddress(value)) return {key + " to be an https address", quoted()};
    (key == "ChannelPageUrl" ? channelPageUrl : crossPromoArchiveUrl) = value;
  } else if (key == "CrossPromoArchiveSha256") {
    std::string digest = value;
    // Hexadecimal digits are accepted in either case but stored in lower case, the form the member
    // promises its readers.
    for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!digest.empty() && !isHex(digest, 64))
      return {"CrossPromoArchiveSha256 to be 64 hexadecimal digits", quoted()};
    crossPromoArchiveSha256 = digest;
  } else if (key == "CrossPromoHosts") {
    if (!parseHostList(value, crossPromoHosts))
      return {"CrossPromoHosts to be host names separated by commas", quoted()};
  } else if (key == "CloudSlotFolder") {
    if (!value.empty() && value[0] != '/') return {"CloudSlotFolder to be an absolute folder path", quoted()};
    cloudSlotFolder = value;
  } else if (key == "GameCenterPlayer") {
    // Bytes from 0x80 up pass, so UTF-8 names are accepted. The limit of 64 counts bytes, not
    // letters: "é" uses two.
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    });
    if (value.size() > 64 || !printable)
      return {"GameCenterPlayer to be at most 64 printable characters", length()};
    gameCenterPlayer = value;
  } else {
    return {"a known setting", "unknown setting \"" + key + "\""};
  }
  return {};
}

// Collects into a local list and replaces hosts only at the end, so one bad name leaves the former
// list whole. Empty items are skipped: "a.com, ,B.org" gives "a.com" and "b.org". An empty text
// succeeds with an empty list.
bool AppSettings::parseHostList(const std::string& text, std::vector<std::string>& hosts) {
  std::vector<std::string> parsed;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string host = trim(text.substr(start, comma - start));
    start = comma + 1;
    if (host.empty()) continue;
    for (char& c : host) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    }
    parsed.push_back(host);
  }
  hosts = std::move(parsed);
  return true;
}

void AppSettings::applyEnvironment() {
  for (const Key& key : kKeys) {
    const char* value = std::getenv(key.environment);
    // An unset variable keeps the current value, while one set to nothing goes on to apply() and
    // clears a text or list setting from the file.
    if (!value) continue;
    const Problem problem = apply(key.fileKey, trim(value));
    if (!problem.expected.empty()) {
      // The variable's name takes the place of the file name, with 0 for the line number, so the
      // message shows where the bad value came from.
      const Platform::DataError error =
          Platform::DataError::atLine(key.environment, 0, problem.expected, problem.found);
      Platform::logLine("SETTINGS", "%s; ignored", error.message().c_str());
    }
  }
}

bool AppSettings::isAdAppId(const std::string& text) { return isHex(text, 24); }
bool AppSettings::isAdSignature(const std::string& text) { return isHex(text, 40); }

// Works like parseHostList(): the table is replaced only when every entry is good, and an empty
// text gives an empty table.
bool AppSettings::parsePackHashes(const std::string& text, std::map<std::string, std::string>& table) {
  std::map<std::string, std::string> read;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string entry = trim(text.substr(start, comma - start));
    start = comma + 1;
    if (entry.empty()) continue;
    // The first '=' ends the path, so a path cannot hold one: in "a=b=<hash>" the hash would read
    // "b=<hash>" and fail the check for 64 digits.
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) return false;
    const std::string path = trim(entry.substr(0, equals));
    std::string hash = trim(entry.substr(equals + 1));
    if (path.empty() || !isHex(hash, 64)) return false;
    for (char& c : hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // When a path is listed twice, the later hash replaces the earlier one.
    read[path] = hash;
  }
  table = std::move(read);
  return true;
}
