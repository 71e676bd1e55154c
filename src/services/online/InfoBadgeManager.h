#pragma once
// InfoBadgeManager: the news manager of the info badge, the small advertising
// picture that may sit at a screen edge while the game is paused. It loads the
// badge list, caches the badge pictures (forgetting those of badges that left the
// list), picks the badge to show by weighted random choice without showing the
// same one twice in a row, and drives the badge's view and controller.
// InfoBadgeView holds one badge's picture size and clickable regions;
// InfoBadgeViewController places it (badgeCentre) and takes it away.
//
// In this game the pause menu asks to show and hide the badge; both requests go to
// CrossPromoManager, which shows nothing, and no feed address is set: no badge is
// ever shown. The machinery is complete and tested on its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/online/CrossPromoPage.h"
#include "services/online/NewsManagerBase.h"
#include "services/online/ViewAnimators.h"
#include "services/online/ViewDump.h"

class InfoBadgeManager;
class InfoBadgeViewController;

enum class InfoBadgeState { Hidden = 0, Appearing = 1, Visible = 2, Disappearing = 3 };

/// Where a badge of that picture size is centred on a W x H screen: alignment 0 at
/// the origin, 1 top, 2 left, 3 bottom, 4 right; an origin coordinate of 0 means the
/// middle of the screen. Another alignment keeps current.
CrossPromo::Point badgeCentre(unsigned alignment, CrossPromo::Point origin, double screenWidth,
                              double screenHeight, CrossPromo::Point pictureSize, CrossPromo::Point current);

class InfoBadgeView final {
 public:
  struct Button {
    CrossPromo::Frame rect;
    std::string url;
  };

  void prepareDialog(CrossPromo::Point pictureSize, int numButtons);
  void addButton(CrossPromo::Frame rect, const std::string& url);
  /// A click on button index: its address, if any, goes to the delegate; the badge stays.
  void clickButton(int index);
  /// Whether a point (in the badge's own coordinates) lies on one of its buttons.
  bool pointInside(CrossPromo::Point point) const;

  CrossPromo::Point getPictureSize() const { return m_pictureSize; }
  InfoBadgeState getState() const { return m_state; }
  void setState(InfoBadgeState state) { m_state = state; }
  void setDelegate(InfoBadgeManager* delegate) { m_delegate = delegate; }
  void setViewController(InfoBadgeViewController* controller) { m_viewController = controller; }
  InfoBadgeViewController* getViewController() const { return m_viewController; }
  CrossPromo::AnimatedLayer& getLayer() { return m_layer; }
  const std::vector<Button>& getButtons() const { return m_buttons; }
  /// The badge and its buttons, for the debugging dumps.
  CrossPromo::ViewDescription describe() const;

 private:
  CrossPromo::Point m_pictureSize;
  std::vector<Button> m_buttons;
  InfoBadgeViewController* m_viewController = nullptr;
  InfoBadgeManager* m_delegate = nullptr;
  InfoBadgeState m_state = InfoBadgeState::Hidden;
  CrossPromo::AnimatedLayer m_layer;
};

class InfoBadgeViewController final {
 public:
  InfoBadgeViewController(InfoBadgeManager& manager, InfoBadgeView& view)
      : m_manager(manager), m_alertView(view) {}

  /// Places the badge on a W x H screen and starts its way in.
  void show(double screenWidth, double screenHeight);
  /// Starts its way out, when it is appearing or visible.
  void hideDialog();
  /// The way out ended: the manager lets go of the badge.
  void alertDidFadeOut();
  CrossPromo::Point getViewOrigin() const { return m_viewOrigin; }
  CrossPromo::Frame getFrame() const { return m_frame; }

 private:
  InfoBadgeManager& m_manager;
  InfoBadgeView& m_alertView;
  CrossPromo::Point m_viewOrigin;
  CrossPromo::Frame m_frame;
};

class InfoBadgeManager final : public NewsManagerBase, public CrossPromo::AnimationSource {
 public:
  static InfoBadgeManager& createInstance();
  static InfoBadgeManager* getInstance() { return s_instance.get(); }
  static void destroyInstance();

  InfoBadgeManager();
  ~InfoBadgeManager() override;

  void startComponent();
  bool showInfoBadge();
  bool hideInfoBadge();
  /// Largest weight ("probability") of a badge; a larger one counts as this.
  static constexpr std::int64_t kMaxBadgeWeight = 1000000;
  /// Draws after the first that may give the last badge shown again; then the heaviest
  /// other badge is taken.
  static constexpr int kMaxRedraws = 8;

  /// The badge to show among those whose picture is cached, by weighted draw, not the
  /// one shown last when another can be drawn; null when none can.
  const nlohmann::json* getInfoBadgeItem();
  bool isVisible() const { return m_newsView != nullptr; }

  /// Shows a badge of that picture size with its buttons on a W x H screen.
  void presentBadge(CrossPromo::Point pictureSize, const std::vector<InfoBadgeView::Button>& buttons,
                    double screenWidth, double screenHeight);
  void infoBadgeItemClickedWithURL(const std::string& url) { newsItemClickedWithURL(url); }
  void newsDidDisappear();

  // AnimationSource
  unsigned getAlignment() const override { return m_alignment; }
  CrossPromo::Point getSourceSize() const override;
  void animationDidFinishReversed(bool reversed) override;

  std::string getRequestTag() const override { return "infobadge"; }
  std::string getImageTag() const override { return "adImage"; }

  void setAlignment(unsigned alignment) { m_alignment = alignment; }
  CrossPromo::Point getOrigin() const { return m_origin; }
  void setOrigin(CrossPromo::Point origin) { m_origin = origin; }
  void setAnimator(std::unique_ptr<CrossPromo::CustomViewAnimator> animator) {
    m_animator = std::move(animator);
  }
  CrossPromo::CustomViewAnimator* getAnimator() const { return m_animator.get(); }
  InfoBadgeView* getCustomDialog() const { return m_customDialog.get(); }
  InfoBadgeViewController* getNewsView() const { return m_newsView.get(); }
  std::int64_t getPreviousAd() const { return m_previousAd; }
  void setPreviousAd(std::int64_t id) { m_previousAd = id; }
  /// Uniform 32-bit numbers of the weighted pick (default: a generator seeded at start).
  void setRandom(std::function<std::uint32_t()> random) { m_random = std::move(random); }

 protected:
  void foundArray(const nlohmann::json& list) override;

 private:
  /// A badge's weight in the draw, from 0 to kMaxBadgeWeight.
  static std::uint64_t badgeWeight(const nlohmann::json& item);

  static inline std::unique_ptr<InfoBadgeManager> s_instance;

  unsigned m_alignment = 0;
  CrossPromo::Point m_origin;
  std::unique_ptr<CrossPromo::CustomViewAnimator> m_animator;
  std::unique_ptr<InfoBadgeView> m_customDialog;
  std::unique_ptr<InfoBadgeViewController> m_newsView;
  std::int64_t m_previousAd = 0;
  std::function<std::uint32_t()> m_random;
};
