#include "services/ScoreManager.h"

#include "framework/Assert.h"
#include "platform/Log.h"
#include "services/GameAchievementsAndLeaderboards.h"

namespace Vesk {

ScoreManager::ScoreManager() { s_instance = this; }

ScoreManager::~ScoreManager() {
  if (s_instance == this) s_instance = nullptr;
}

ScoreManager* ScoreManager::getSingleton() {
  VESK_ASSERT_TEXT(s_instance, "singleton");
  return s_instance;
}

void ScoreManager::setTable(std::unique_ptr<GameAchievementsAndLeaderboards> table) {
  m_table = std::move(table);
}

void ScoreManager::resetAchievements() {
  Platform::logLine("SCORES", "no game service on this host: no achievements to reset");
}

}  // namespace Vesk

void IOSScoreManager::start() {
  if (m_started) return;
  m_started = true;
  Platform::logLine("SCORES",
                    "no game service on this host: the player is not signed in, nothing is reported");
}

void IOSScoreManager::showLeaderboards(int board) {
  if (m_leaderboardsRefused) return;
  m_leaderboardsRefused = true;
  Platform::logLine("SCORES", "no game service on this host: leaderboard %d cannot be shown", board);
}

void IOSScoreManager::showAchievements() {
  if (m_achievementsRefused) return;
  m_achievementsRefused = true;
  Platform::logLine("SCORES", "no game service on this host: the achievements cannot be shown");
}
