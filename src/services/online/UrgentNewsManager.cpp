/*
 * Forwards the urgent-news and rewarded-video requests to the cross-promotion manager, keeping
 * only the single instance here; getInstance gives null before createInstance and after
 * destroyInstance.
 */
#include "services/online/UrgentNewsManager.h"

#include "services/online/CrossPromoManager.h"

UrgentNewsManager& UrgentNewsManager::createInstance() {
  if (!s_instance) s_instance = std::make_unique<UrgentNewsManager>();
  return *s_instance;
}

// References handed out by createInstance dangle after this; the next createInstance builds a new
// manager.
void UrgentNewsManager::destroyInstance() { s_instance.reset(); }

UrgentNewsManager::UrgentNewsManager() {
  m_orientation = 1;
  loadPreviousNewsForKey("PrevUrgentNews");
}

void UrgentNewsManager::startComponent() { CrossPromoManager::createInstance().initCP(); }

void UrgentNewsManager::setRootViewControllerToCP(CrossPromoHost* host) {
  CrossPromoManager::createInstance().setRootViewController(host);
}

void UrgentNewsManager::showUrgentNewsDialog() { CrossPromoManager::createInstance().showUrgentNews(); }

void UrgentNewsManager::showRewardedVideo() { CrossPromoManager::createInstance().showRewardedVideo(); }
