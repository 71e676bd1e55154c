/*
 * Gathers the start values for the cross-promotion core from the configuration and the user
 * defaults, copies them into one block of fixed-size fields and starts the core with it. The
 * configuration has to be set before initCP, which reads it a single time per manager. The show
 * calls pass straight to the delegate and don't check whether the core has been started.
 */
#include "services/online/CrossPromoManager.h"

#include <cstring>

#include "framework/app/AlertBox.h"
#include "platform/Log.h"
#include "services/online/CrossPromoHost.h"
#include "services/online/CrossPromoPage.h"
#include "services/online/UserDefaults.h"

namespace {

// Copies text into a fixed field, cut to fit, always terminated.
template <size_t N>
void copyField(char (&field)[N], const std::string& text) {
  // One byte is held back for the terminator: with N = 3, "itune" is stored as "it".
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

CrossPromoManager& CrossPromoManager::createInstance() {
  if (!s_instance) s_instance = std::make_unique<CrossPromoManager>();
  return *s_instance;
}

void CrossPromoManager::destroyInstance() { s_instance.reset(); }

CrossPromoManager::CrossPromoManager() : m_initFields(std::make_unique<CrossPromoInitializationFields>()) {
  std::memset(m_initFields.get(), 0, sizeof(CrossPromoInitializationFields));
  m_url = m_configuration.security.defaultUrl;
  m_alert = [](const std::string& title, const std::string& message) {
    Vesk::AlertBox::present({title, message, {"OK"}, nullptr});
  };
}

void CrossPromoManager::initCP() {
  if (m_isInitilized) return;
  if (!m_initFields) {
    m_initFields = std::make_unique<CrossPromoInitializationFields>();
    std::memset(m_initFields.get(), 0, sizeof(CrossPromoInitializationFields));
  }
  // The address is chosen in this order: the user default, then m_url, then the configured
  // default.
  std::string url = m_url.empty() ? m_configuration.security.defaultUrl : m_url;
  std::int64_t adZone = 2;
  std::int64_t level = 6;
  std::string retention = "DUR";
  if (const UserDefaults* defaults = UserDefaults::getSingleton()) {
    if (auto stored = defaults->getString("crosspromotion.url")) url = *stored;
    adZone = defaults->getInteger("crosspromotion.adZone", adZone);
    // The trailing dot is part of the key; without it a stored level would be missed and 6 used.
    level = defaults->getInteger("crosspromotion.level.", level);
    if (auto stored = defaults->getString("crosspromotion.retention")) retention = *stored;
  }
  CrossPromoInitializationFields& fields = *m_initFields;
  copyField(fields.store, "itune");
  copyField(fields.lang, m_configuration.language);
  copyField(fields.appName, m_configuration.appName);
  copyField(fields.appVersion, "1.0");
  fields.orientation = m_configuration.orientation;
  fields.updateTimeInterval = 600;
  copyField(fields.gameParams, CrossPromo::targetingText(level, retention, adZone));
  copyField(fields.url, url);

  CrossPromoCore& core = CrossPromoCore::getInstance();
  // Security goes in first, so it is already in place when the core receives the address in the
  // block.
  core.setSecurity(m_configuration.security);
  crossPromoInit(&fields);
  initCPTracking();
  // The flag belongs to the instance: a manager created after destroyInstance starts the core
  // again on its own initCP.
  m_isInitilized = true;
  // the core posts its hooks to the main queue: they run on the main thread
  core.getHooks().downloadComplete = [](int) { (void)CrossPromoManager::getInstance(); };
  core.getHooks().downloadError = [this](const std::string& text) {
    m_alert("Tracking Event ", "connectivityIssue with error: " + text);
  };
}

void CrossPromoManager::showUrgentNews() {
  if (m_delegate) m_delegate->showInterstitial();
}

void CrossPromoManager::showMoreGames() {
  if (m_delegate) m_delegate->showMoreApps();
}

void CrossPromoManager::showRewardedVideo() {
  if (m_delegate) m_delegate->showRewardedVideoNow();
}
