/*
 * Passes game events and achievement counts to the score manager and asks it about its overlay,
 * fetching the instance on each call so that no pointer is kept here.
 */
#include "frontend/menus/ScoreFeed.h"

#include "services/ScoreManager.h"

namespace ScoreFeed {

void notifyEvent(int32_t event) {
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->notifyAchievements(event);
}

void addToAchievement(int32_t index, int32_t amount) {
  if (Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance()) scores->addToAchievement(index, amount);
}

bool isOverlayShown() {
  const Vesk::ScoreManager* scores = Vesk::ScoreManager::getInstance();
  return scores != nullptr && scores->isOverlayShown();
}

}  // namespace ScoreFeed
