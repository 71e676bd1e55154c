#include "services/GameCenterManager.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "framework/files/persistence/PersistentMgr.h"
#include "framework/input/InputMgr.h"
#include "platform/Log.h"

GameCenterManager::GameCenterManager(std::string playerName) : m_playerName(std::move(playerName)) {}

void GameCenterManager::authenticateLocalUser() {
  if (m_authenticated) return;
  m_authenticated = !m_playerName.empty();
  if (m_authenticated) {
    Platform::logLine("SCORES", "(GAMECENTERDEBUG) authenticationChanged :: isAuthenticated == TRUE ");
    // signed in: a sign-in notice no longer holds the buttons
    if (Vesk::InputMgr* input = Vesk::InputMgr::findSingleton()) input->setModalAlertShowing(false);
  } else {
    Platform::logLine("SCORES", "(GAMECENTERDEBUG) authenticationChanged :: isAuthenticated == FALSE");
  }
}

std::map<std::string, double> GameCenterManager::readTable(const char* file) {
  std::map<std::string, double> table;
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return table;
  std::uint8_t* bytes = nullptr;
  std::int32_t size = 0;
  // one byte past the bound tells a file that is longer from one that fills it
  const Platform::DataError error =
      files->loadFile(file, &bytes, &size, kMaxFileBytes + 1, Vesk::PersistentMgr::kDocumentsFolder);
  if (error) {
    if (!error.isMissing()) Platform::logLine("SCORES", "cannot read %s: %s", file, error.message().c_str());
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
  while (std::getline(text, line)) {
    ++number;
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string identifier;
    double value = 0.0;
    std::string rest;
    if (!(fields >> identifier >> value) || (fields >> rest) || !std::isfinite(value)) {
      Platform::logLine("SCORES", "%s:%d: expected \"<identifier> <number>\"; line skipped", file, number);
      continue;
    }
    table[identifier] = value;
  }
  if (cut) {
    Platform::logLine("SCORES",
                      "%s is longer than %d bytes: its first %d lines are read, the rest is dropped", file,
                      kMaxFileBytes, number);
  }
  return table;
}

bool GameCenterManager::writeTable(const char* file, const std::map<std::string, double>& table) {
  Vesk::PersistentMgr* files = Vesk::PersistentMgr::getSingleton();
  if (files == nullptr) return false;
  std::string text;
  for (const auto& [identifier, value] : table) {
    char number[48];
    std::snprintf(number, sizeof number, "%.17g", value);
    text += identifier + " " + number + "\n";
  }
  return files->saveFile(file, text.data(), static_cast<std::int32_t>(text.size()),
                         Vesk::PersistentMgr::kDocumentsFolder, true);
}

bool GameCenterManager::reportScore(std::int64_t value, const std::string& category) {
  if (!m_authenticated || category.empty()) return false;
  std::map<std::string, double> scores = readTable(kScoresFile);
  const auto kept = scores.find(category);
  if (kept != scores.end() && kept->second <= static_cast<double>(value)) return true;
  scores[category] = static_cast<double>(value);
  if (!writeTable(kScoresFile, scores)) {
    Platform::logLine("SCORES", "Score Report Failed!");
    return false;
  }
  Platform::logLine("SCORES", "High Score Reported!");
  return true;
}

bool GameCenterManager::submitAchievement(const std::string& identifier, double percent) {
  if (!m_authenticated || identifier.empty()) return false;
  if (!m_earnedAchievementCache) m_earnedAchievementCache = readTable(kAchievementsFile);
  std::map<std::string, double>& cache = *m_earnedAchievementCache;
  const auto entry = cache.find(identifier);
  if (entry != cache.end() && (entry->second >= 100.0 || percent <= entry->second)) return false;
  cache[identifier] = percent;
  if (!writeTable(kAchievementsFile, cache)) {
    Platform::logLine("SCORES", "Achievement Submission Failed!");
    // what is not written was not reported: the next submission tries again
    m_earnedAchievementCache.reset();
    return false;
  }
  return true;
}

bool GameCenterManager::resetAchievements() {
  m_earnedAchievementCache.reset();
  if (writeTable(kAchievementsFile, {})) return true;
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
