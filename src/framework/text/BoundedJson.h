#pragma once
// BoundedJson: reading JSON that comes from outside (feeds, stored defaults, page
// answers, content descriptions) with its nesting bounded.
//
// The library's parser keeps its own stack, but copying, comparing, dumping and
// walking a parsed value recurse once per level: a text of 100,000 "[" then
// 100,000 "]" parses, then overflows the stack at its first copy. So the nesting is
// checked before any value is built: checkDepth scans the text once (strings
// skipped, escapes honoured), and parse refuses a text nested too deep as it
// refuses a malformed one.
//
// Depends on: nlohmann/json (header only); parse works for nlohmann::json and
// nlohmann::ordered_json alike.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Vesk {

class BoundedJson final {
 public:
  /// Deepest nesting of arrays and objects accepted; our own data goes 10 deep.
  static constexpr int kMaxDepth = 64;

  /// "" when no array or object of text (one document, or several one after another)
  /// opens deeper than maxDepth levels; else "at byte N: arrays and objects nested deeper
  /// than D levels", N (from 0) being the bracket that opened the level too many. Text
  /// that is no JSON at all is left to the parser: only its brackets are counted.
  static std::string checkDepth(std::string_view text, int maxDepth = kMaxDepth);

  /// The one document of text; a discarded value (is_discarded()) when the text is
  /// nested too deep or is no single JSON document, with error set to "at byte N: ...".
  template <class Json>
  static Json parse(std::string_view text, std::string& error, int maxDepth = kMaxDepth);

 private:
  /// The library's words without its "[json.exception...] " tag.
  static std::string untagged(const char* what);
};

template <class Json>
Json BoundedJson::parse(std::string_view text, std::string& error, int maxDepth) {
  error = checkDepth(text, maxDepth);
  if (!error.empty()) return Json(Json::value_t::discarded);
  try {
    return Json::parse(text.data(), text.data() + text.size());
  } catch (const typename Json::parse_error& e) {
    // the library counts bytes from 1, the last one read
    error = "at byte " + std::to_string(e.byte > 0 ? e.byte - 1 : 0) + ": " + untagged(e.what());
  } catch (const typename Json::exception& e) {
    error = "at byte 0: " + untagged(e.what());
  }
  return Json(Json::value_t::discarded);
}

}  // namespace Vesk
