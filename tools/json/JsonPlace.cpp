/*
 * Turns the parser's events into a stack of open objects and arrays, from which the path of the
 * value being read can be spelled at the moment parsing fails. Events must arrive in parse order,
 * since each one changes only the innermost level. The text helpers keep keys and quoted words on
 * one line.
 */
#include "json/JsonPlace.h"

#include <algorithm>

namespace TavrinJson {

using Json = nlohmann::json;

void JsonPathTracker::onEvent(Json::parse_event_t event, const std::string* key) {
  using Event = Json::parse_event_t;
  const bool begins = event == Event::object_start || event == Event::array_start || event == Event::value;
  // Counted before the push below, while back() is still the enclosing array and not the element
  // being opened.
  if (begins && !m_levels.empty() && m_levels.back().isArray) ++m_levels.back().begun;
  switch (event) {
    case Event::object_start:
    case Event::array_start:
      m_levels.push_back({event == Event::array_start, 0, std::string(), false});
      break;
    case Event::object_end:
    case Event::array_end:
      if (!m_levels.empty()) m_levels.pop_back();
      // After the pop, back() is the parent, whose current key now has its whole value.
      markValueRead();
      break;
    case Event::key:
      if (!m_levels.empty() && key != nullptr) {
        m_levels.back().key = pathKey(*key);
        m_levels.back().isValueRead = false;
      }
      break;
    case Event::value:
      markValueRead();
      break;
  }
}

// With three elements begun in "looks" and the third still open at key "sky", 3 - 1 gives
// "looks[2].sky".
std::string JsonPathTracker::path() const {
  std::string text;
  for (std::size_t i = 0; i < m_levels.size(); ++i) {
    const Level& level = m_levels[i];
    const bool innermost = i + 1 == m_levels.size();
    if (level.isArray) {
      // an outer array stands in its last element begun; the innermost stopped after it
      text += "[" + std::to_string(innermost ? level.begun : level.begun - 1) + "]";
    } else if (!level.key.empty() && !(innermost && level.isValueRead)) {
      text += (text.empty() ? "" : ".") + level.key;
    }
  }
  return text.empty() ? std::string("(top)") : text;
}

void JsonPathTracker::markValueRead() {
  if (!m_levels.empty() && !m_levels.back().isArray) m_levels.back().isValueRead = true;
}

std::string withoutTag(const std::string& words) {
  const std::size_t tag = words.find("] ");
  // Skips both the bracket and the space.
  return tag == std::string::npos ? words : words.substr(tag + 2);
}

std::string quotedText(const std::string& text) {
  constexpr std::size_t kMaxBytes = 60;
  // cut first: the escapes then never split, and a cut character is shown as U+FFFD
  const bool cut = text.size() > kMaxBytes;
  const std::string shown =
      Json(cut ? text.substr(0, kMaxBytes) : text).dump(-1, ' ', false, Json::error_handler_t::replace);
  // Drops dump's closing quote so that the dots stand inside the quotes.
  return cut ? shown.substr(0, shown.size() - 1) + "...\"" : shown;
}

// An empty key comes back as two quote marks, so an empty Level::key means no key read yet.
std::string pathKey(const std::string& key) {
  const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  return plain ? key : quotedText(key);
}

}  // namespace TavrinJson
