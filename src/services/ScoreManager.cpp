#include "services/ScoreManager.h"

#include "framework/Assert.h"
#include "framework/files/persistence/ByteHelpers.h"
#include "framework/files/persistence/PersistentMgr.h"
#include "platform/Log.h"
#include "services/Achievement.h"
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

bool ScoreManager::loadAchievements() {
  bool loaded = false;
  if (PersistentMgr* files = PersistentMgr::getSingleton()) {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    const Platform::DataError error =
        files->loadFile(kFileName, &bytes, &size, kFileSize, PersistentMgr::kDocumentsFolder);
    if (!error && bytes != nullptr && size >= kFileSize) {
      int32_t pos = 0;
      if (readUInt16LE(bytes, &pos) == kFileVersion) {
        m_iUnlockedMask = readInt32LE(bytes, &pos);
        m_iRatingCounter = readInt32LE(bytes, &pos);
        loaded = true;
      }
    } else if (error && !error.isMissing()) {
      Platform::logLine("SCORES", "cannot read %s: %s", kFileName, error.message().c_str());
    }
    PersistentMgr::freeData(bytes);
  }
  if (!loaded) {
    m_iUnlockedMask = 0;
    m_iRatingCounter = kDefaultRatingCounter;
    saveAchievements();
  }
  return loaded;
}

void ScoreManager::saveAchievements() {
  PersistentMgr* files = PersistentMgr::getSingleton();
  if (files == nullptr) return;
  uint8_t record[kFileSize];
  int32_t pos = 0;
  writeUInt16LE(record, &pos, kFileVersion);
  writeInt32LE(record, &pos, m_iUnlockedMask);
  writeInt32LE(record, &pos, m_iRatingCounter);
  // the persistent manager logs its own failure and keeps the previous file
  files->saveFile(kFileName, record, kFileSize, PersistentMgr::kDocumentsFolder, true);
}

void ScoreManager::unlockAchievement(Achievement* achievement) {
  if (achievement == nullptr) return;
  const auto bit = static_cast<int32_t>(achievement->maskBit());
  if ((m_iUnlockedMask & bit) == 0) {
    Platform::logLine("SCORES", "ACHIEVEMENT %s UNLOCKED !!!!!!!", achievement->getTextKey().c_str());
    m_iUnlockedMask |= bit;
    if (m_listener != nullptr) m_listener->onAchievementUnlocked(achievement);
  }
  Platform::logLine("SCORES", "Achievements status : %x", static_cast<unsigned>(m_iUnlockedMask));
  saveAchievements();
}

void ScoreManager::addToAchievement(int32_t index, int32_t amount) {
  if (m_table == nullptr) return;
  if (Achievement* achievement = m_table->getAchievement(index)) achievement->add(amount);
}

void ScoreManager::notifyAchievements(int32_t event) {
  if (m_table == nullptr) return;
  for (int32_t i = 0; i < m_table->getAchievementCount(); ++i) {
    if (Achievement* achievement = m_table->getAchievement(i)) achievement->notify(event);
  }
}

void ScoreManager::checkAllAchievements(const PlayerData& progress) {
  if (m_table == nullptr) return;
  for (int32_t i = 0; i < m_table->getAchievementCount(); ++i) {
    if (Achievement* achievement = m_table->getAchievement(i)) achievement->checkAndUnlock(progress);
  }
}

void ScoreManager::resetAchievements() {
  m_iUnlockedMask = 0;
  m_iRatingCounter = kDefaultRatingCounter;
  saveAchievements();
}

void ScoreManager::checkWhetherPlayerHasRatedTheGame() {
  Platform::logLine("SCORES", "checkWhetherPlayerHasRatedTheGame : counter=%d", m_iRatingCounter);
  if (m_iRatingCounter >= 100) return;
  if (m_iRatingCounter > 0) {
    --m_iRatingCounter;
    saveAchievements();
    return;
  }
  if (m_ratingAsked) return;
  m_ratingAsked = true;
  promptForRating();
}

}  // namespace Vesk

void IOSScoreManager::start() {
  if (m_started) return;
  m_started = true;
  loadAchievements();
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
