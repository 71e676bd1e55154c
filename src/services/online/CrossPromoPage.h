#pragma once
// CrossPromoPage: the pure logic of the cross-promotion pages: their names, the
// placeholders filled into a page's text before it is shown, the parameters a
// page answers to the availability question and the frame they give its view,
// the actions its links ask for, the device names, the dates of the server's
// answers and the targeting text. No web view is involved: all of it is text in,
// values out.
//
// Texts put into a page are escaped for it (HTML text; JSON with its markup
// characters written as \u escapes), never pasted raw.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace CrossPromo {

/// The three kinds of page, with the numbers of the native object.
enum class ContentType : int { MoreGames = 0, Interstitial = 1, Banner = 2 };
constexpr int kContentTypeCount = 3;

/// "moregames.html", "interstitial.html" or "banner.html".
const char* pageName(ContentType type);

/// The model name shown to pages for a machine identifier ("iPhone7,2" -> "iPhone 6");
/// an unknown identifier is answered unchanged.
std::string deviceName(const std::string& identifier);

/// The screen as the page protocol describes it.
struct ScreenInfo {
  double widthPoints = 1024.0;
  double heightPoints = 768.0;
  bool hasScale = true;
  double scale = 1.0;
  bool hasNativeScale = false;
  double nativeScale = 1.0;
  bool hasNativeBounds = false;
  double nativeWidth = 0.0;  ///< pixels, portrait
  double nativeHeight = 0.0;
};

/// Everything a page's placeholders are filled from.
struct PageEnvironment {
  std::string store;       ///< empty: "__STORE__" stays
  std::string appName;     ///< empty: "__APPNAME__" stays
  std::string appVersion;  ///< empty: "__APPVERSION__" stays
  std::string device;
  std::string osVersion;
  std::string language;
  std::string country;
  ScreenInfo screen;
  int orientation = 3;  ///< 1 portrait, 2 upside down, 3 landscape right, 4 landscape left
  bool connected = false;
  std::int64_t timestampMs = 0;
  std::optional<nlohmann::json> gameParams;  ///< none: "__GAME_PARAMS__" stays
  std::optional<std::string> gameCache;      ///< none: "__GAMECACHE__" stays
};

/// The page's text with its 16 placeholders filled, in their fixed order.
std::string injectPlaceholders(std::string page, const PageEnvironment& env);

/// Text escaped for HTML (& < > " ').
std::string escapeHtml(const std::string& text);
/// Compact JSON whose <, >, & and ' are written as \u escapes (safe inside a page).
std::string pageSafeJson(const nlohmann::json& value);

/// What a page answers about itself, with the display's defaults.
struct PageParameters {
  std::int64_t moreGamesId = 0;
  std::int64_t interstitialId = 0;
  std::int64_t relaunchCount = 0;
  std::int64_t launchesUntilView = 0;
  std::int64_t bannerId = 0;
  float widthPercent = 100.0f;
  float heightPercent = 100.0f;
  std::int64_t position = 9;
  bool transparent = false;
};

/// The parameters of an availability answer: the defaults for "true" or a text that
/// is not a JSON object; else the object's values, keys it lacks counting as 0.
PageParameters parsePageParameters(const std::string& answer);

struct Frame {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  bool operator==(const Frame&) const = default;
};

/// The view's frame for a W x H screen in the given interface orientation (portrait
/// puts the short side across, landscape the long side), sized and placed by the
/// parameters' percentages and position bits (2 centre vertically, else 4 bottom;
/// 16 centre horizontally, else 32 right; otherwise top left).
Frame pageFrame(const PageParameters& params, double screenWidth, double screenHeight, int orientation);

/// The ids an availability answer updates: the first non-zero of "MoregamesID",
/// "IntersitialID" (with "relaunchCount" and "launchesUntilView") and "BannerID".
struct ContentIds {
  std::int64_t moreGamesId = 1;
  std::int64_t interstitialId = 1;
  std::int64_t bannerId = 1;
  std::int64_t relaunchCount = 3;
  std::int64_t launchesUntilView = 2;
};
/// Applies a probe's answer (not "true") to ids; false when it is not JSON (ids unchanged).
bool applyProbeAnswer(const std::string& answer, ContentIds& ids);

/// What a link of a page asks for, by its scheme (compared without case).
enum class LinkAction {
  Cache,           ///< cache://VALUE
  File,            ///< file://
  Web,             ///< http:// or https://
  External,        ///< external:// or externals://
  Back,            ///< back://
  InGameLocation,  ///< ingamelocation://
  Exit,            ///< exit://
  Purchase,        ///< purchase://NUMBER?NAME
  WatchVideo,      ///< watchvideo://FILE
  Other,
};
LinkAction classifyLink(const std::string& address);
/// The text after "scheme://"; "" when there is none.
std::string afterScheme(const std::string& address);
/// "external://x" -> "http://x", "externals://x" -> "https://x"; "" for other addresses.
std::string externalTarget(const std::string& address);

/// The host of an address, lower case; "" when it has none or carries credentials.
std::string urlHost(const std::string& url);
/// The whole number under key of a JSON object (numbers and number texts); 0 otherwise.
/// A fraction is cut toward zero; a number past the 64-bit range gives the range's end.
std::int64_t integerField(const nlohmann::json& object, const char* key);
/// value cut toward zero to a 64-bit whole number: NaN gives 0, values past the range
/// its ends (where a plain cast is undefined).
std::int64_t saturatedInteger(double value);

/// Seconds since 1970 of an HTTP date (RFC 1123, RFC 850 or asctime form, GMT; CR and
/// LF removed first); 0 when it cannot be read.
double parseHttpDate(const std::string& text);
/// The RFC 1123 text of seconds since 1970 ("Thu, 01 Jan 1970 00:00:00 GMT").
std::string formatHttpDate(double secondsSince1970);

/// Reads an old-style property-list dictionary ({ "key" = value; ... }), keys and
/// values as texts; none when the text is not one.
std::optional<nlohmann::json> parseOldStyleDictionary(const std::string& text);
/// The targeting text of the cross-promotion start: reach level, retention, ad zone.
std::string targetingText(std::int64_t level, const std::string& retention, std::int64_t adZone);

}  // namespace CrossPromo
