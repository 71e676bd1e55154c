#include "services/GameCenterManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>

#include "framework/files/persistence/PersistentMgr.h"
#include "framework/input/InputMgr.h"
#include "platform/Log.h"
#include "services/UnreadableRecords.h"

namespace {

/// The scores a double holds that convert to std::int64_t: from -2^63 (exact) up to, not
/// including, 2^63, which is one past the largest int64 and the double that INT64_MAX rounds to.
constexpr double kLowestScore = -9223372036854775808.0;
constexpr double kPastHighestScore = 9223372036854775808.0;
static_assert(kLowestScore == static_cast<double>(std::numeric_limits<std::int64_t>::min()));
static_assert(kPastHighestScore == -kLowestScore);

}  // namespace

GameCenterManager::GameCenterManager(std::string playerName) : m_playerName(std::move(playerName)) {}

void GameCenterManager::authenticateLocalUser() {
  if (m_authenticated) return;
  m_authenticated = !m_playerName.empty();
  if (m_authenticated) {
    Platform::logLine("SCORES", "(GAMECENTERDEBUG) authenticationChanged :: isAuthenticated == TRUE ");
    // signed in: a sign-in notice no longer holds the buttons
    if (Vesk::InputMgr* input = Vesk::InputMgr::findSingleton()) input->getHold().letGo(kSignInNoticeHold);
  } else {
    Platform::logLine("SCORES", "(GAMECENTERDEBUG) authenticationChanged :: isAuthenticated == FALSE");
  }
}

std::map<std::string, double> GameCenterManager::readTable(const char* file, bool* isWhole) {
  std::map<std::string, double> table;
  const bool isScoreTable = std::strcmp(file, kScoresFile) == 0;
  if (isWhole != nullptr) *isWhole = true;
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return table;
  std::uint8_t* bytes = nullptr;
  std::int32_t size = 0;
  // one byte past the bound tells a file that is longer from one that fills it
  const Platform::DataError error =
      files->loadFile(file, &bytes, &size, kMaxFileBytes + 1, Vesk::PersistentMgr::kDocumentsFolder);
  if (error) {
    if (!error.isMissing()) {
      Platform::logLine("SCORES", "cannot read %s: %s", file, error.message().c_str());
      if (isWhole != nullptr) *isWhole = false;
    }
    return table;
  }
  std::string content(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  Vesk::PersistentMgr::freeData(bytes);
  const bool cut = content.size() > static_cast<std::size_t>(kMaxFileBytes);
  if (cut) {
    // only the whole lines inside the bound are read: a line cut short could give a wrong value
    content.resize(static_cast<std::size_t>(kMaxFileBytes));
    const std::size_t lastEnd = content.rfind('\n');
    content.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
  }
  std::istringstream text(content);
  std::string line;
  int number = 0;
  bool isDamaged = false;
  while (std::getline(text, line)) {
    ++number;
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string identifier;
    double value = 0.0;
    std::string rest;
    if (!(fields >> identifier >> value) || (fields >> rest) || !std::isfinite(value)) {
      Platform::logLine("SCORES",
                        "%s:%d: expected \"<identifier> <number>\"; line not read (the file is kept aside "
                        "before it is saved over)",
                        file, number);
      isDamaged = true;
      continue;
    }
    // a score is read back as a 64-bit integer: a value past that range has no such reading
    if (isScoreTable && !(value >= kLowestScore && value < kPastHighestScore)) {
      Platform::logLine(
          "SCORES",
          "%s:%d: expected a score inside the 64-bit range, found %.17g; line not read (the file "
          "is kept aside before it is saved over)",
          file, number, value);
      isDamaged = true;
      continue;
    }
    table[identifier] = value;
  }
  if (cut) {
    Platform::logLine("SCORES",
                      "%s is longer than %d bytes: its first %d lines are read, the rest is not (the file is "
                      "kept aside before it is saved over)",
                      file, kMaxFileBytes, number);
  }
  if (isWhole != nullptr) *isWhole = !cut && !isDamaged;
  return table;
}

bool GameCenterManager::writeTable(const char* file, const std::map<std::string, double>& table,
                                   const std::string& first, bool isOldWhole, int* leftOut) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return false;
  const auto lineOf = [](const std::string& identifier, double value) {
    char number[48];
    std::snprintf(number, sizeof number, "%.17g", value);
    return identifier + " " + number + "\n";
  };
  // the entry just reported goes first, so the bound never cuts it: a board of many entries
  // (or long names) keeps its new best and leaves out the entries that do not fit
  std::string text;
  const auto firstEntry = table.find(first);
  if (firstEntry != table.end()) text = lineOf(firstEntry->first, firstEntry->second);
  int dropped = 0;
  for (const auto& [identifier, value] : table) {
    if (identifier == first) continue;
    const std::string line = lineOf(identifier, value);
    if (text.size() + line.size() > static_cast<std::size_t>(kMaxFileBytes)) {
      ++dropped;
      continue;
    }
    text += line;
  }
  if (leftOut != nullptr) *leftOut = dropped;
  // what the old file holds that the new one will not (lines it could not read, entries left
  // out) goes aside first, as a save slot's does; what cannot be kept is not saved over, and the
  // new entry waits for the next save
  if (!isOldWhole || dropped > 0) {
    if (!UnreadableRecords::keepDocument("SCORES", file)) return false;
    if (dropped > 0) {
      Platform::logLine("SCORES", "%s: %d entries do not fit in %d bytes and are left out", file, dropped,
                        kMaxFileBytes);
    }
  }
  return files->saveFile(file, text.data(), static_cast<std::int32_t>(text.size()),
                         Vesk::PersistentMgr::kDocumentsFolder, true);
}

bool GameCenterManager::reportScore(std::int64_t value, const std::string& category) {
  if (!m_authenticated || category.empty()) return false;
  bool isWhole = true;
  std::map<std::string, double> scores = readTable(kScoresFile, &isWhole);
  const auto kept = scores.find(category);
  if (kept != scores.end() && kept->second <= static_cast<double>(value)) return true;
  scores[category] = static_cast<double>(value);
  if (!writeTable(kScoresFile, scores, category, isWhole)) {
    Platform::logLine("SCORES", "Score Report Failed!");
    return false;
  }
  Platform::logLine("SCORES", "High Score Reported!");
  return true;
}

bool GameCenterManager::submitAchievement(const std::string& identifier, double percent) {
  if (!m_authenticated || identifier.empty()) return false;
  if (!m_earnedAchievementCache) {
    m_earnedAchievementCache = readTable(kAchievementsFile, &m_isAchievementFileWhole);
  }
  std::map<std::string, double>& cache = *m_earnedAchievementCache;
  const auto entry = cache.find(identifier);
  if (entry != cache.end() && (entry->second >= 100.0 || percent <= entry->second)) return false;
  cache[identifier] = percent;
  int leftOut = 0;
  if (writeTable(kAchievementsFile, cache, identifier, m_isAchievementFileWhole, &leftOut)) {
    // the file now holds what the cache does; entries left out are in the kept file, and the
    // cache is read again from the new one
    m_isAchievementFileWhole = true;
    if (leftOut > 0) m_earnedAchievementCache.reset();
  } else {
    Platform::logLine("SCORES", "Achievement Submission Failed!");
    // what is not written was not reported: the next submission tries again
    m_earnedAchievementCache.reset();
    return false;
  }
  return true;
}

bool GameCenterManager::resetAchievements() {
  m_earnedAchievementCache.reset();
  // a reset forgets every achievement on purpose: nothing of the old file is kept
  if (writeTable(kAchievementsFile, {}, {}, true)) return true;
  Platform::logLine("SCORES", "Achievement Reset Failed!");
  return false;
}

std::optional<std::int64_t> GameCenterManager::bestScore(const std::string& category) const {
  const std::map<std::string, double> scores = readTable(kScoresFile);
  const auto kept = scores.find(category);
  if (kept == scores.end()) return std::nullopt;
  return static_cast<std::int64_t>(kept->second);
}

double GameCenterManager::achievementPercent(const std::string& identifier) const {
  const std::map<std::string, double> achievements = readTable(kAchievementsFile);
  const auto entry = achievements.find(identifier);
  return entry == achievements.end() ? 0.0 : entry->second;
}
