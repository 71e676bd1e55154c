/*
 * Converts between the texts of the cross-promotion pages and plain values, and keeps no state
 * between calls. For display, injectPlaceholders rewrites a page's text in one fixed series of
 * replacements. An answer from a page goes one of two ways: applyProbeAnswer copies its ids into
 * the caller's set, while parsePageParameters collects the sizes and position from which pageFrame
 * computes a rectangle. Both read whole numbers through integerField, so a missing or unreadable
 * one becomes 0. Links are sorted by classifyLink and taken apart by the functions after it, and
 * targetingText writes the same dictionary form that DictionaryReader reads.
 */
#include "services/online/CrossPromoPage.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "framework/text/BoundedJson.h"

namespace CrossPromo {

namespace {

// ---------------------------------------------------------------------------
// [SECTION] text helpers
// ---------------------------------------------------------------------------

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // The search goes on behind the inserted text, so a value that contains its own placeholder is
    // not expanded again without end. from must not be empty, since an empty text is found at
    // every position and the loop would not finish.
    at += to.size();
  }
}

// Only text is lowered before comparing, so prefix must be given in lower case.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::int64_t saturatedInteger(double value) {
  // 2^63 is exactly a double; every double below it converts
  constexpr double kLimit = 9223372036854775808.0;
  // NaN compares false with both limits and would reach the cast, so it is sorted out first.
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  // The lower end is tested with < because -2^63 itself still fits, while 2^63 is already one too
  // many for the upper end.
  if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int64_t integerField(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return 0;
  const auto found = object.find(key);
  if (found == object.end()) return 0;
  // The unsigned test comes first because is_number_integer is also true for unsigned values, and
  // reading one above 2^63 - 1 as signed would turn it negative.
  if (found->is_number_unsigned()) {
    const std::uint64_t value = found->get<std::uint64_t>();
    return value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(value);
  }
  if (found->is_number_integer()) return found->get<std::int64_t>();
  if (found->is_number()) return saturatedInteger(found->get<double>());
  if (found->is_string()) {
    try {
      // stoll takes the leading whole number, so "12px" gives 12 and "3.9" gives 3. A text without
      // a number, or with one past the 64-bit range, throws and counts as 0.
      return std::stoll(found->get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

namespace {

// The counterpart of integerField for the percentages, which may have fractions: "62.5" as a text
// and 62.5 as a number give the same float. A missing key or another kind of value gives 0, not
// the 100 a PageParameters starts with.
float numberOf(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return 0.0f;
  if (found->is_number()) {
    // a double past the float range does not convert: it is cut to the range's end
    const double value = found->get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    return std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, -kMax, kMax));
  }
  if (found->is_string()) {
    try {
      return std::stof(found->get<std::string>());
    } catch (...) {
      return 0.0f;
    }
  }
  return 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] names
// ---------------------------------------------------------------------------

const char* pageName(ContentType type) {
  switch (type) {
    case ContentType::MoreGames:
      return "moregames.html";
    case ContentType::Interstitial:
      return "interstitial.html";
    case ContentType::Banner:
      return "banner.html";
  }
  // Reached only by a number cast to ContentType from outside 0 to 2.
  return "";
}

std::string deviceName(const std::string& identifier) {
  struct Row {
    const char* ids[4];
    const char* name;
  };
  static const Row kTable[] = {
      {{"iPhone1,1"}, "iPhone 1G"},
      {{"iPhone1,2"}, "iPhone 3G"},
      {{"iPhone2,1"}, "iPhone 3GS"},
      {{"iPhone3,1", "iPhone3,3"}, "iPhone 4"},
      {{"iPhone4,1"}, "iPhone 4S"},
      {{"iPhone5,1", "iPhone5,2"}, "iPhone 5"},
      {{"iPhone5,3", "iPhone5,4"}, "iPhone 5c"},
      {{"iPhone6,1", "iPhone6,2"}, "iPhone 5s"},
      {{"iPhone7,2"}, "iPhone 6"},
      {{"iPhone7,1"}, "iPhone 6 Plus"},
      {{"iPod1,1"}, "iPod Touch 1G"},
      {{"iPod2,1"}, "iPod Touch 2G"},
      {{"iPod3,1"}, "iPod Touch 3G"},
      {{"iPod4,1"}, "iPod Touch 4G"},
      {{"iPod5,1"}, "iPod Touch 5G"},
      {{"iPad1,1"}, "iPad"},
      {{"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}, "iPad 2"},
      {{"iPad2,5", "iPad2,6", "iPad2,7"}, "iPad Mini"},
      {{"iPad3,1", "iPad3,2", "iPad3,3"}, "iPad 3"},
      {{"iPad3,4", "iPad3,5", "iPad3,6"}, "iPad 4"},
      {{"iPad4,1", "iPad4,2", "iPad4,3"}, "iPad Air"},
      {{"iPad4,4", "iPad4,5", "iPad4,6"}, "iPad Mini 2G"},
      {{"iPad4,7", "iPad4,8", "iPad4,9"}, "iPad Mini 3"},
      {{"iPad5,3", "iPad5,4"}, "iPad Air 2"},
      {{"i386", "x86_64"}, "Simulator"},
  };
  for (const Row& row : kTable)
    for (const char* id : row.ids)
      if (id && identifier == id) return row.name;
  return identifier;
}

// ---------------------------------------------------------------------------
// [SECTION] placeholders
// ---------------------------------------------------------------------------

std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Working character by character in one pass keeps the & of an entity just written from being
  // escaped again: a<b becomes a&lt;b, not a&amp;lt;b.
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string pageSafeJson(const nlohmann::json& value) {
  // The replace handler turns invalid UTF-8 into the replacement character; the default handler
  // would throw.
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case '&':
        out += "\\u0026";
        break;
      case '\'':
        out += "\\u0027";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string injectPlaceholders(std::string page, const PageEnvironment& env) {
  // Each fill scans the whole page, including values put in by earlier fills. A placeholder name
  // inside such a value is therefore replaced too if its own fill comes later, which makes the
  // order of the calls below part of the result.
  const auto fill = [&page](const char* name, const std::string& value) { replaceAll(page, name, value); };
  const auto integer = [](double value) { return std::to_string(static_cast<long long>(value)); };
  const ScreenInfo& screen = env.screen;

  if (!env.store.empty()) fill("__STORE__", escapeHtml(env.store));
  fill("__DEVICE__", escapeHtml(env.device));
  fill("__OSVERSION__", escapeHtml(env.osVersion));
  fill("__OS__", "ios");
  fill("__LANG__", escapeHtml(env.language));
  fill("__COUNTRY__", escapeHtml(env.country));
  if (!env.appName.empty()) fill("__APPNAME__", escapeHtml(env.appName));
  if (!env.appVersion.empty()) fill("__APPVERSION__", escapeHtml(env.appVersion));
  if (!screen.hasScale) {
    fill("__SCREENDPI__", "160");
  } else {
    // The native scale wins over the plain one when both are known. A native scale of 2.608 gives
    // 417.28, which is written as 417.
    const double scale = screen.hasNativeScale ? screen.nativeScale : screen.scale;
    fill("__SCREENDPI__", integer(scale * 160.0));
  }
  double width = screen.widthPoints;
  double height = screen.heightPoints;
  // Native bounds are already pixels and are used as they are. Points are multiplied only when a
  // scale but no native scale is known: 1024 x 768 at scale 2 gives 2048 and 1536. In the other
  // cases the points are written unscaled.
  if (screen.hasNativeBounds) {
    width = screen.nativeWidth;
    height = screen.nativeHeight;
  } else if (screen.hasScale && !screen.hasNativeScale) {
    width *= screen.scale;
    height *= screen.scale;
  }
  fill("__SCREENWIDTH__", integer(width));
  fill("__SCREENHEIGHT__", integer(height));
  static const char* const kOrientations[] = {"0", "180", "90", "270"};
  // The check also guards the table index. Orientation 3 gives "90"; a number outside 1 to 4
  // leaves the placeholder in the page.
  if (env.orientation >= 1 && env.orientation <= 4)
    fill("__SCREENORIENTATION__", kOrientations[env.orientation - 1]);
  fill("__IS_CONNECTED__", env.connected ? "true" : "false");
  fill("__TIMESTAMP__", std::to_string(env.timestampMs));
  if (env.gameParams) fill("__GAME_PARAMS__", pageSafeJson(*env.gameParams));
  if (env.gameCache) fill("__GAMECACHE__", escapeHtml(*env.gameCache));
  return page;
}

// ---------------------------------------------------------------------------
// [SECTION] page parameters
// ---------------------------------------------------------------------------

PageParameters parsePageParameters(const std::string& answer) {
  PageParameters params;
  if (answer == "true") return params;
  std::string error;
  const nlohmann::json object = Vesk::BoundedJson::parse<nlohmann::json>(answer, error);
  if (!object.is_object()) return params;
  // the parsed object replaces the defaults whole
  params.moreGamesId = integerField(object, "MoregamesID");
  params.interstitialId = integerField(object, "IntersitialID");
  params.relaunchCount = integerField(object, "relaunchCount");
  params.launchesUntilView = integerField(object, "launchesUntilView");
  params.bannerId = integerField(object, "BannerID");
  // An answer that gives only a width of 50 ends with height 0 and position 0, so its frame has no
  // height. A page must state every value it needs once it answers with an object.
  params.widthPercent = numberOf(object, "width");
  params.heightPercent = numberOf(object, "height");
  params.position = integerField(object, "position");
  const auto transparent = object.find("transparent");
  // Only the text "true" counts; the JSON boolean true leaves the view opaque.
  params.transparent = transparent != object.end() && transparent->is_string() && *transparent == "true";
  return params;
}

Frame pageFrame(const PageParameters& params, double screenWidth, double screenHeight, int orientation) {
  double w = screenWidth;
  double h = screenHeight;
  const bool portrait = orientation == 1 || orientation == 2;
  const bool landscape = orientation == 3 || orientation == 4;
  // The sides are swapped only when they contradict the orientation: 768 x 1024 with orientation 3
  // becomes 1024 x 768. An orientation outside 1 to 4 keeps the sides as given.
  if ((portrait && w > h) || (landscape && w < h)) std::swap(w, h);
  Frame frame;
  frame.width = w * params.widthPercent / 100.0f;
  frame.height = h * params.heightPercent / 100.0f;
  // Example: on 1024 x 768 with width 50, height 25 and position 18 (2 + 16), the frame is 512 x
  // 192 at x 256, y 288. The default position 9 has none of the tested bits, so x and y stay 0.
  if (params.position & 2) {
    frame.y = (h - frame.height) / 2.0;
  } else if (params.position & 4) {
    frame.y = h - frame.height;
  }
  if (params.position & 16) {
    frame.x = (w - frame.width) / 2.0;
  } else if (params.position & 32) {
    frame.x = w - frame.width;
  }
  return frame;
}

bool applyProbeAnswer(const std::string& answer, ContentIds& ids) {
  std::string error;
  const nlohmann::json object = Vesk::BoundedJson::parse<nlohmann::json>(answer, error);
  if (!object.is_object()) return false;
  // One answer updates one kind of page. An id of 0 counts as absent and passes the turn to the
  // next key, so a non-zero "MoregamesID" hides the other two.
  if (const std::int64_t id = integerField(object, "MoregamesID"); id != 0) {
    ids.moreGamesId = id;
  } else if (const std::int64_t inter = integerField(object, "IntersitialID"); inter != 0) {
    ids.interstitialId = inter;
    // Both counts are overwritten together with the id, so an answer that names only the
    // interstitial's id sets them to 0 and the earlier values are lost.
    ids.relaunchCount = integerField(object, "relaunchCount");
    ids.launchesUntilView = integerField(object, "launchesUntilView");
  } else if (const std::int64_t banner = integerField(object, "BannerID"); banner != 0) {
    ids.bannerId = banner;
  }
  // True means that the answer was an object, not that an id changed: an object without a non-zero
  // id also ends here.
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] links
// ---------------------------------------------------------------------------

LinkAction classifyLink(const std::string& address) {
  struct Scheme {
    const char* prefix;
    LinkAction action;
  };
  static const Scheme kSchemes[] = {
      {"cache://", LinkAction::Cache},
      {"file://", LinkAction::File},
      {"http://", LinkAction::Web},
      {"https://", LinkAction::Web},
      {"external://", LinkAction::External},
      {"externals://", LinkAction::External},
      {"back://", LinkAction::Back},
      {"ingamelocation://", LinkAction::InGameLocation},
      {"exit://", LinkAction::Exit},
      {"purchase://", LinkAction::Purchase},
      {"watchvideo://", LinkAction::WatchVideo},
  };
  for (const Scheme& scheme : kSchemes)
    if (startsWithNoCase(address, scheme.prefix)) return scheme.action;
  return LinkAction::Other;
}

std::string afterScheme(const std::string& address) {
  const size_t at = address.find("://");
  return at == std::string::npos ? std::string() : address.substr(at + 3);
}

std::string externalTarget(const std::string& address) {
  if (startsWithNoCase(address, "externals://")) return "https://" + afterScheme(address);
  if (startsWithNoCase(address, "external://")) return "http://" + afterScheme(address);
  return {};
}

std::string urlHost(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const std::string rest = url.substr(scheme + 3);
  // The authority ends at the first /, ? or #. Cutting it before the test for @ means that an @ in
  // a path or query does not count as credentials.
  std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  // credentials in an address are never sent anywhere
  if (authority.find('@') != std::string::npos) return {};
  authority = authority.substr(0, authority.find(':'));
  // Host names ignore case, so lowering them lets callers compare the result directly.
  for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return authority;
}

// ---------------------------------------------------------------------------
// [SECTION] dates
// ---------------------------------------------------------------------------

double parseHttpDate(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (c != '\r' && c != '\n') clean += c;
  // the three forms of HTTP dates; every one is GMT
  static const char* const kFormats[] = {"%a, %d %b %Y %H:%M:%S", "%A, %d-%b-%y %H:%M:%S",
                                         "%a %b %d %H:%M:%S %Y"};
  for (int form = 0; form < 3; ++form) {
    const char* format = kFormats[form];
    // Cleared for each form, so fields set by a failed attempt do not leak into the next one.
    struct tm parts {};
    // strptime returns the first character it did not read, or null on a mismatch. What is left
    // must be the zone, so a date ending in "+0200" is refused and not read as GMT.
    const char* end = strptime(clean.c_str(), format, &parts);
    if (!end) continue;
    while (*end == ' ') ++end;
    const std::string zone = end;
    // the asctime form has no zone; the others must say GMT (or UTC)
    if (form == 2 ? !zone.empty() : (zone != "GMT" && zone != "UTC")) continue;
    // timegm takes the fields as UTC, where mktime would shift them by the machine's own zone.
    // "Thu, 01 Jan 1970 00:01:00 GMT" gives 60; the epoch itself gives 0, the same as an
    // unreadable date.
    return static_cast<double>(timegm(&parts));
  }
  return 0.0;
}

std::string formatHttpDate(double secondsSince1970) {
  // floor keeps times before 1970 in the right second: -0.5 becomes -1 and prints 23:59:59 of the
  // day before, where a plain cast would give 0.
  const time_t seconds = static_cast<time_t>(saturatedInteger(std::floor(secondsSince1970)));
  struct tm parts {};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

// ---------------------------------------------------------------------------
// [SECTION] targeting text
// ---------------------------------------------------------------------------

namespace {

// Shared by plistValue and DictionaryReader, so a word written bare is read back whole. A change
// to the set changes both sides at once.
bool isBareWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_$+/:.-", c) != nullptr;
}

// A value of the dictionary text: bare when it is a plain word, else quoted and escaped.
std::string plistValue(const std::string& value) {
  // An empty value has to be quoted, because readWord refuses an empty bare word but accepts "".
  bool bare = !value.empty();
  for (char c : value) bare = bare && isBareWordChar(c);
  if (bare) return value;
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Reads the text once from left to right, with m_at as the position of the next unread character.
// Keys and values are single words: a nested dictionary or a list is refused, because its opening
// bracket is no bare word character. The position is not reset, so a reader serves for one read.
class DictionaryReader {
 public:
  explicit DictionaryReader(const std::string& text) : m_text(text) {}

  std::optional<nlohmann::json> read() {
    nlohmann::json out = nlohmann::json::object();
    skipBlanks();
    if (!take('{')) return std::nullopt;
    for (;;) {
      skipBlanks();
      if (take('}')) break;
      std::string key;
      std::string value;
      if (!readWord(key)) return std::nullopt;
      skipBlanks();
      if (!take('=')) return std::nullopt;
      skipBlanks();
      if (!readWord(value)) return std::nullopt;
      skipBlanks();
      // Every entry needs its semicolon, the last one before the closing brace too.
      if (!take(';')) return std::nullopt;
      // A repeated key keeps its last value.
      out[key] = value;
    }
    skipBlanks();
    // Anything but blanks after the closing brace makes the whole text invalid, and the entries
    // already read are dropped.
    if (m_at != m_text.size()) return std::nullopt;
    return out;
  }

 private:
  void skipBlanks() {
    while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
  }
  bool take(char c) {
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  // Appends to out, so the caller must pass an empty string. A quoted word may be empty but must
  // have its closing quote; a bare word ends at the first other character and needs at least one.
  bool readWord(std::string& out) {
    if (take('"')) {
      while (m_at < m_text.size() && m_text[m_at] != '"') {
        // The backslash is dropped and the next character taken literally, which undoes
        // plistValue's escaping. Because of this, \" does not end the word, and \n gives the
        // letter n.
        if (m_text[m_at] == '\\' && m_at + 1 < m_text.size()) ++m_at;
        out += m_text[m_at++];
      }
      return take('"');
    }
    while (m_at < m_text.size() && isBareWordChar(m_text[m_at])) out += m_text[m_at++];
    return !out.empty();
  }

  // Held by reference, so the text must outlive the reader; parseOldStyleDictionary uses its
  // reader up within one expression.
  const std::string& m_text;
  size_t m_at = 0;
};

}  // namespace

std::optional<nlohmann::json> parseOldStyleDictionary(const std::string& text) {
  return DictionaryReader(text).read();
}

std::string targetingText(std::int64_t level, const std::string& retention, std::int64_t adZone) {
  // Level 12, retention "day 3" and zone 5 give { "__reach_level X__" = 12; "__retention__" = "day
  // 3"; "__adzone__" = 5;}. Only the retention needs plistValue, as digits and a minus sign are
  // bare characters. parseOldStyleDictionary returns the numbers as texts, such as "12".
  return "{ \"__reach_level X__\" = " + std::to_string(level) +
         "; \"__retention__\" = " + plistValue(retention) + "; \"__adzone__\" = " + std::to_string(adZone) +
         ";}";
}

}  // namespace CrossPromo
