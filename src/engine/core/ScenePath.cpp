/*
 * Splits a path text at its bars into levels and an object name, prints it back, and compares two
 * paths. Parsing drops the cached id, so a path must be resolved again before equals can compare
 * by id.
 */
#include "engine/core/ScenePath.h"

namespace ORV {

namespace {

/// "..", "." and the empty token: equal, ignoring case, to the first
/// length-of-token characters of "..".
bool isParentToken(std::string_view token) {
  // "." and the empty token pass too, so toText prints them as "..".
  if (token.size() > 2) return false;
  for (char c : token) {
    if (c != '.') return false;
  }
  return true;
}

}  // namespace

void ScenePath::parse(std::string_view text) {
  m_levels.clear();
  m_objectName.clear();
  m_cachedUniqueId = kNoUniqueId;

  std::size_t firstBar = text.find('|');
  // A bare name leaves the flag from before.
  if (firstBar != std::string_view::npos) {
    m_sceneFile = text.substr(0, firstBar).find(".isc") != std::string_view::npos ? 1u : 0u;
  }

  std::size_t start = 0;
  // For "..|room|door" the bars at 2 and 7 give a parent level and "room"; start ends at 8,
  // leaving "door" as the name.
  for (std::size_t bar = firstBar; bar != std::string_view::npos; bar = text.find('|', start)) {
    std::string_view token = text.substr(start, bar - start);
    Level level;
    if (isParentToken(token)) {
      level.isParent = 1;
    } else {
      level.name.assignBytes(token.data(), std::uint32_t(token.size()));
    }
    m_levels.push_back(std::move(level));
    start = bar + 1;
  }
  std::string_view name = text.substr(start);
  m_objectName.assignBytes(name.data(), std::uint32_t(name.size()));
}

std::string ScenePath::toText() const {
  std::string text;
  for (const Level& level : m_levels) {
    if (level.isParent) {
      text += "..|";
    } else {
      text += level.name.view();
      text += '|';
    }
  }
  text += m_objectName.view();
  return text;
}

bool ScenePath::equals(const ScenePath& other) const {
  if (m_sceneFile != other.m_sceneFile) return false;
  // If either side is unresolved, names decide; matching ids still need matching levels.
  if (isResolved() && other.isResolved()) {
    if (m_cachedUniqueId != other.m_cachedUniqueId) return false;
  } else if (!m_objectName.equals(other.m_objectName)) {
    return false;
  }
  if (m_levels.size() != other.m_levels.size()) return false;
  for (std::size_t i = m_levels.size(); i-- > 0;) {
    const Level& a = m_levels[i];
    const Level& b = other.m_levels[i];
    if (a.isParent != b.isParent || !a.name.equals(b.name)) return false;
  }
  return true;
}

}  // namespace ORV
