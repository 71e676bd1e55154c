/*
 * Decides when an achievement counts as complete and hands it to the score manager. There are two
 * routes: checkAndUnlock judges saved progress through the virtual isComplete, while a counter
 * unlocks itself inside add. Both end in ScoreManager::unlockAchievement and skip that call when
 * no manager exists.
 */
#include "services/Achievement.h"

#include <utility>

#include "services/PlayerData.h"
#include "services/ScoreManager.h"

namespace Vesk {

Achievement::Achievement(int32_t id, std::string gameCenterId, std::string textKey, int32_t eventMask)
    : m_iId(id),
      m_sGameCenterId(std::move(gameCenterId)),
      m_sTextKey(std::move(textKey)),
      m_iEventMask(eventMask) {}

bool Achievement::checkAndUnlock(const PlayerData& progress) {
  // Only a counter's add sets m_bUnlocked here, so a progress-based achievement that stays
  // complete asks again on every call.
  if (m_bUnlocked || !isComplete(progress)) return false;
  if (ScoreManager* scores = ScoreManager::getInstance()) scores->unlockAchievement(this);
  return true;
}

bool Achievement::notify(int32_t event) {
  if ((m_iEventMask & event) == 0) return false;
  onEvent(event);
  return true;
}

CounterAchievement::CounterAchievement(int32_t id, std::string gameCenterId, std::string textKey,
                                       int32_t target, int32_t eventMask)
    : Achievement(id, std::move(gameCenterId), std::move(textKey), eventMask), m_iTarget(target) {}

// m_bUnlocked survives the reset: a counter that reached its target still reports unlocked, though
// isComplete turns false again.
void CounterAchievement::onEvent(int32_t /*event*/) { m_iCount = 0; }

void CounterAchievement::add(int32_t amount) {
  m_iCount += amount;
  if (m_iCount < m_iTarget) return;
  m_bUnlocked = true;
  if (ScoreManager* scores = ScoreManager::getInstance()) scores->unlockAchievement(this);
}

}  // namespace Vesk

// An event mask of 0 shares no bit with any event, so notify always returns false.
VellsCollectAchievement::VellsCollectAchievement(int32_t id, std::string gameCenterId, std::string textKey,
                                                 int32_t target)
    : Achievement(id, std::move(gameCenterId), std::move(textKey), 0), m_iTarget(target) {}

bool VellsCollectAchievement::isComplete(const PlayerData& progress) const {
  return progress.totalBestVells() >= m_iTarget;
}

DeathToothCollectAchievement::DeathToothCollectAchievement(int32_t id, std::string gameCenterId,
                                                           std::string textKey, int32_t world)
    : Achievement(id, std::move(gameCenterId), std::move(textKey), 0), m_iWorld(world) {}

int32_t DeathToothCollectAchievement::teeth(const PlayerData& progress, int32_t world) {
  if (world < 0 || world >= PlayerData::kWorldCount) return 0;
  int32_t count = 0;
  // World 2 covers levels 20 to 28 here, each needing at least 100 Vells, and its boss is level
  // 29.
  for (int level = 10 * world; level < 10 * world + 9; ++level) {
    if (progress.levelProgress(level).m_iBestVells > 99) ++count;
  }
  if (progress.levelProgress(10 * world + 9).m_iBestTime > 0) ++count;
  return count;
}

bool DeathToothCollectAchievement::isComplete(const PlayerData& progress) const {
  // Ten is the most one world can give, so above 9 means all of them; any negative world sums
  // every world and needs 40.
  if (m_iWorld >= 0) return teeth(progress, m_iWorld) > 9;
  int32_t total = 0;
  for (int32_t world = 0; world < PlayerData::kWorldCount; ++world) total += teeth(progress, world);
  return total > 39;
}
