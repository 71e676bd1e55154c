#pragma once
// JsonPlace: what the tools say of a JSON file they refuse. A text or key quoted on one line,
// and the JSON path of the value the parser was reading when it stopped ("looks[2].sky"), so
// that a refusal names the file and the place of its fault.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace TavrinJson {

/// text as a message quotes it: in double quotes, escaped as a JSON string (a newline shows as
/// \n, a byte that is no UTF-8 as U+FFFD), cut to 60 bytes.
std::string quotedText(const std::string& text);
/// A key as a message's path shows it: as it stands when it is printable ASCII without quotes
/// or backslashes, else quotedText.
std::string pathKey(const std::string& key);

/// Where the parser stands while it reads: per open object its current key (and whether its
/// value was read whole), per open array the number of elements begun.
class JsonPathTracker {
 public:
  /// One event of the parser; key the text of a key event's value (null for other events).
  void onEvent(nlohmann::json::parse_event_t event, const std::string* key);
  /// The JSON path of the value being read when the parser stopped ("(top)" outside every field).
  std::string path() const;

 private:
  void markValueRead();

  struct Level {
    bool isArray;
    std::uint32_t begun;
    std::string key;
    bool isValueRead;
  };
  std::vector<Level> m_levels;
};

/// The words of a reader's error without their tag ("[json.exception.parse_error.101] ").
std::string withoutTag(const std::string& words);

/// Parses text into out (a json or an ordered_json); false when the reader refuses it (a parse
/// error, a number too large for a double), with where the JSON path of the value being read and
/// what the reader's words without their tag.
template <class Json>
bool parseWithPlace(const std::string& text, Json& out, std::string& where, std::string& what) {
  JsonPathTracker tracker;
  try {
    out = Json::parse(text, [&tracker](int, typename Json::parse_event_t event, Json& parsed) {
      tracker.onEvent(event, parsed.is_string() ? &parsed.template get_ref<const std::string&>() : nullptr);
      return true;
    });
    return true;
  } catch (const typename Json::exception& e) {
    // every error of the reader, not only a parse error: a number too large for a double
    // ("1e400") is an out-of-range one
    where = tracker.path();
    what = withoutTag(e.what());
    return false;
  }
}

}  // namespace TavrinJson
