#include "services/CrossPromotionManager.h"

#include "platform/Log.h"

CrossPromotionManager::CrossPromotionManager() { s_instance = this; }

CrossPromotionManager::~CrossPromotionManager() {
  if (s_instance == this) s_instance = nullptr;
}

IPCrossPromotionManager::IPCrossPromotionManager(bool infoBadge, bool webViews, bool videoChannel,
                                                 bool urgentNews, bool extras)
    : m_infoBadge(infoBadge),
      m_webViews(webViews),
      m_videoChannel(videoChannel),
      m_urgentNews(urgentNews),
      m_extras(extras) {}

void IPCrossPromotionManager::start() {
  if (m_started) return;
  m_started = true;
  Platform::logLine(
      "CROSSPROMO",
      "no web views on this host: more-games page %s, video channel %s, urgent news %s, info badge %s, "
      "extras %s: nothing shown",
      m_webViews ? "on" : "off", m_videoChannel ? "on" : "off", m_urgentNews ? "on" : "off",
      m_infoBadge ? "on" : "off", m_extras ? "on" : "off");
}

void IPCrossPromotionManager::showChannel() {
  if (!m_videoChannel || m_channelRefused) return;
  m_channelRefused = true;
  Platform::logLine("CROSSPROMO", "no web views on this host: the video channel cannot be shown");
}
