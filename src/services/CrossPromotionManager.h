#pragma once
// CrossPromotionManager: the optional online extras (more-games page, video
// channel, urgent news, info badge). It exists only on devices of tier 2 and
// above; every caller tests getSingleton for null. IPCrossPromotionManager is
// the one of this host, which has no web views: start logs which parts are
// switched on and that none of them can be shown, and nothing is started; the
// video channel asked for later says the same once.

namespace Platform {
class Window;
}

class CrossPromotionManager {
 public:
  /// Becomes the process-wide manager.
  CrossPromotionManager();
  /// Clears the singleton when it is this manager.
  virtual ~CrossPromotionManager();
  CrossPromotionManager(const CrossPromotionManager&) = delete;
  CrossPromotionManager& operator=(const CrossPromotionManager&) = delete;

  /// The manager, or null when none was made.
  static CrossPromotionManager* getSingleton() { return s_instance; }

  virtual void start() {}
  virtual void pause() {}
  virtual void resume() {}
  /// Whether the info badge may show (the pause menu leaves room for it).
  virtual bool isInfoBadgeEnabled() const { return false; }
  /// Shows the game's video channel page over the game (the main menu's channel button).
  virtual void showChannel() {}

  /// The window its pages are shown over (not owned; null: none).
  void setRootWindow(Platform::Window* window) { m_rootWindow = window; }
  Platform::Window* getRootWindow() const { return m_rootWindow; }

 private:
  static inline CrossPromotionManager* s_instance = nullptr;

  Platform::Window* m_rootWindow = nullptr;
};

class IPCrossPromotionManager final : public CrossPromotionManager {
 public:
  /// The five switches: info badge, web views, video channel, urgent news, extras.
  IPCrossPromotionManager(bool infoBadge, bool webViews, bool videoChannel, bool urgentNews, bool extras);

  void start() override;
  bool isInfoBadgeEnabled() const override { return m_infoBadge; }
  /// When the channel is switched on: logged the first time that it cannot be shown here.
  void showChannel() override;
  bool isStarted() const { return m_started; }

 private:
  bool m_infoBadge;
  bool m_webViews;
  bool m_videoChannel;
  bool m_urgentNews;
  bool m_extras;
  bool m_started = false;
  bool m_channelRefused = false;
};
