#pragma once
// The urgent-news dialog: UrgentNewsView is one news item's picture with its
// clickable regions, each opening an address or, without one, closing the dialog;
// UrgentNewsViewController lays it over the game's window, pops it in over a
// background that fades in, and takes it away again.
//
// There is no view engine on this host: the views are models of what would show
// (frames, layers) that their owner advances with its clock, as the info badge's.
// A shown dialog belongs to the list of shown dialogs until it has faded out; then
// its news manager hears it was dismissed. Nothing in this game opens the dialog.

#include <memory>
#include <string>
#include <vector>

#include "services/online/CrossPromoPage.h"
#include "services/online/ViewAnimators.h"
#include "services/online/ViewDump.h"

class NewsManagerBase;
class UrgentNewsViewController;

class UrgentNewsView final {
 public:
  struct Button {
    CrossPromo::Frame rect;
    std::string url;  ///< empty: the button closes the dialog
  };

  /// The item's picture (its file and size) and room for count buttons.
  void prepareDialog(const std::string& picturePath, CrossPromo::Point pictureSize, int count);
  /// A button over rect; its index is the number of buttons before it.
  void addButton(CrossPromo::Frame rect, const std::string& url);
  /// A click on button index: its address goes to the delegate (logged), or the player
  /// closed the dialog (logged); either way the dialog leaves.
  void clickButton(int index);
  /// The bounds take the picture's size; the buttons keep their frames.
  void layoutSubviews() { m_bounds = {0.0, 0.0, m_pictureSize.x, m_pictureSize.y}; }
  void show() { layoutSubviews(); }

  void setDelegate(NewsManagerBase* delegate) { m_delegate = delegate; }
  NewsManagerBase* getDelegate() const { return m_delegate; }
  void setViewController(UrgentNewsViewController* controller) { m_viewController = controller; }
  UrgentNewsViewController* getViewController() const { return m_viewController; }
  const std::string& getPicturePath() const { return m_picturePath; }
  CrossPromo::Point getPictureSize() const { return m_pictureSize; }
  CrossPromo::Frame getBounds() const { return m_bounds; }
  const std::vector<Button>& getButtons() const { return m_buttons; }
  CrossPromo::AnimatedLayer& getLayer() { return m_layer; }
  const CrossPromo::AnimatedLayer& getLayer() const { return m_layer; }
  /// The view and its buttons, for the debugging dumps.
  CrossPromo::ViewDescription describe() const;

 private:
  std::string m_picturePath;
  CrossPromo::Point m_pictureSize;
  CrossPromo::Frame m_bounds;
  std::vector<Button> m_buttons;
  UrgentNewsViewController* m_viewController = nullptr;
  NewsManagerBase* m_delegate = nullptr;
  CrossPromo::AnimatedLayer m_layer;
};

class UrgentNewsViewController final : public CrossPromo::AnimationDelegate {
 public:
  /// How long after hideDialog the dialog is gone, in seconds.
  static constexpr double kFadeOutSec = 0.5;

  /// The dialog of view with its number of buttons, made in that interface orientation
  /// (1, 2 portrait; 3, 4 landscape).
  UrgentNewsViewController(std::unique_ptr<UrgentNewsView> view, int numButtons, int orientation);
  ~UrgentNewsViewController() override;

  /// Lays the dialog over a window of that size, centred, and pops it in over its
  /// background; it is kept among the shown dialogs until it has faded out.
  static UrgentNewsViewController& show(std::unique_ptr<UrgentNewsViewController> controller,
                                        double windowWidth, double windowHeight);
  /// Fades the dialog out; it is gone kFadeOutSec later. Once only.
  void hideDialog();
  /// Gone: out of the window, its news manager told, let go at the next advance.
  void alertDidFadeOut();
  /// Only the orientations of the kind (portrait or landscape) it was made in.
  bool shouldAutorotateToInterfaceOrientation(int orientation) const;
  void animationDidStop(bool) override {}

  /// Runs the shown dialogs' animations and fade-outs; lets go of the dialogs that are
  /// gone. Main thread, once a frame.
  static void advanceAll(double dtSec);
  /// The dialogs shown now, oldest first (the gone ones not yet let go included).
  static const std::vector<std::unique_ptr<UrgentNewsViewController>>& getShown() { return s_shown; }
  /// Lets go of every dialog at once (shutdown, tests).
  static void dismissAll() { s_shown.clear(); }

  UrgentNewsView& getAlertView() { return *m_alertView; }
  CrossPromo::Frame getFrame() const { return m_frame; }
  CrossPromo::Point getCentre() const { return m_centre; }
  CrossPromo::AnimatedLayer& getLayer() { return m_layer; }
  CrossPromo::AnimatedLayer& getBackgroundLayer() { return m_backgroundLayer; }
  int getNumButtons() const { return m_numButtons; }
  bool isHiding() const { return m_fadeOutLeftSec >= 0.0; }
  bool isGone() const { return m_gone; }
  CrossPromo::ViewDescription describe() const;

 private:
  void advance(double dtSec);

  static inline std::vector<std::unique_ptr<UrgentNewsViewController>> s_shown;

  std::unique_ptr<UrgentNewsView> m_alertView;
  CrossPromo::AnimatedLayer m_layer;            ///< the controller's view (the dialog as a whole)
  CrossPromo::AnimatedLayer m_backgroundLayer;  ///< faded in behind the dialog
  int m_toRotation;
  int m_numButtons;
  CrossPromo::Frame m_frame;
  CrossPromo::Point m_centre;
  double m_fadeOutLeftSec = -1.0;  ///< -1: not hiding
  bool m_gone = false;
};
