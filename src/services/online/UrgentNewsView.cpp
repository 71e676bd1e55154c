/*
 * Carries a picture dialog from its pop-in to its dismissal. A view is filled by prepareDialog and
 * then addButton, and show moves its controller into s_shown, which owns it from then on. The
 * controller owns the view, and the view holds a plain pointer back so that a click can reach
 * hideDialog. Hiding only starts a countdown: advanceAll has to be called with the elapsed time to
 * run it down, tell the news manager and release the controller.
 */
#include "services/online/UrgentNewsView.h"

#include <algorithm>
#include <utility>

#include "services/online/NewsManagerBase.h"
#include "services/online/OnlineEvents.h"

using CrossPromo::Frame;
using CrossPromo::Point;

// ---------------------------------------------------------------------------
// [SECTION] view
// ---------------------------------------------------------------------------

void UrgentNewsView::prepareDialog(const std::string& picturePath, Point pictureSize, int count) {
  m_picturePath = picturePath;
  m_pictureSize = pictureSize;
  m_buttons.clear();
  // A negative count becomes 0, since the cast would turn it into a huge size that reserve rejects
  // by throwing. This only sets room aside: addButton may go past count.
  m_buttons.reserve(static_cast<size_t>(std::max(count, 0)));
}

void UrgentNewsView::addButton(Frame rect, const std::string& url) { m_buttons.push_back({rect, url}); }

void UrgentNewsView::clickButton(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_buttons.size()) return;
  // A copy, so the text stays valid even if a call below changes the button list.
  const std::string url = m_buttons[static_cast<size_t>(index)].url;
  if (!url.empty()) {
    OnlineEvents::log("CrossPromotion: UrgentNews continued to URL", {{"URL", url}});
    if (m_delegate) m_delegate->newsItemClickedWithURL(url);
  } else {
    OnlineEvents::log("CrossPromotion: User closed UrgentNews window");
  }
  // The controller is set by show, so a click on a view not yet shown leaves nothing to hide.
  if (m_viewController) m_viewController->hideDialog();
}

CrossPromo::ViewDescription UrgentNewsView::describe() const {
  CrossPromo::ViewDescription view{"<UrgentNewsView bounds " + CrossPromo::describeFrame(m_bounds) +
                                   " picture \"" + m_picturePath + "\">"};
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const Button& button = m_buttons[i];
    view.subviews.push_back({"<button " + std::to_string(i) + " frame " +
                             CrossPromo::describeFrame(button.rect) +
                             (button.url.empty() ? std::string(" closes") : " opens " + button.url) + ">"});
  }
  return view;
}

// ---------------------------------------------------------------------------
// [SECTION] controller
// ---------------------------------------------------------------------------

UrgentNewsViewController::UrgentNewsViewController(std::unique_ptr<UrgentNewsView> view, int numButtons,
                                                   int orientation)
    : m_alertView(view ? std::move(view) : std::make_unique<UrgentNewsView>()),
      m_toRotation(orientation),
      m_numButtons(numButtons) {}

UrgentNewsViewController::~UrgentNewsViewController() {
  // the running animations must not call back into a controller that is gone
  for (CrossPromo::AnimatedLayer* layer : {&m_alertView->getLayer(), &m_backgroundLayer, &m_layer}) {
    // An animation that calls back into the controller under any other key needs that key added
    // here.
    for (const char* key : {"transform.scale", "opacity", "position"}) {
      if (layer->hasAnimation(key)) layer->removeAnimation(key);
    }
  }
}

UrgentNewsViewController& UrgentNewsViewController::show(std::unique_ptr<UrgentNewsViewController> controller,
                                                         double windowWidth, double windowHeight) {
  // Taken before the move, which leaves controller empty; it must not be null. The reference
  // survives growth of s_shown, because the list holds pointers and the controller itself stays in
  // place.
  UrgentNewsViewController& self = *controller;
  s_shown.push_back(std::move(controller));
  // the whole window, centred on it (a desktop window is already in its orientation)
  self.m_frame = {0.0, 0.0, windowWidth, windowHeight};
  self.m_centre = {windowWidth / 2.0, windowHeight / 2.0};
  self.m_layer.position = self.m_centre;
  self.m_alertView->setViewController(&self);
  self.m_alertView->show();
  self.m_alertView->getLayer().position = self.m_centre;
  CrossPromo::doPopInAnimation(self.m_alertView->getLayer(), &self);
  CrossPromo::doFadeInAnimation(self.m_backgroundLayer);
  return self;
}

void UrgentNewsViewController::hideDialog() {
  // A second call during the fade would restart the countdown. m_gone is tested too, because
  // isHiding is false again once the fade has ended.
  if (isHiding() || m_gone) return;
  CrossPromo::AnimatedLayer::Animation fade;
  fade.keyTimes = {0.0, 1.0};
  // Starts from the opacity on screen now, so hiding a half-transparent dialog does not make it
  // jump.
  fade.values = {m_layer.presentationValue("opacity"), {0.0}};
  fade.durationSec = kFadeOutSec;
  m_layer.opacity = 0.0;
  m_layer.addAnimation("opacity", std::move(fade));
  m_fadeOutLeftSec = kFadeOutSec;
}

void UrgentNewsViewController::alertDidFadeOut() {
  if (m_gone) return;
  // Set before the delegate is told, so a call back into hideDialog or alertDidFadeOut returns at
  // once and the dismissal is reported once.
  m_gone = true;
  m_fadeOutLeftSec = -1.0;
  if (NewsManagerBase* delegate = m_alertView->getDelegate()) delegate->newsDismissed();
}

bool UrgentNewsViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
  // A dialog made in 3 accepts 3 and 4 and refuses 1 and 2; one made in any value outside 1 to 4
  // refuses all.
  if (m_toRotation == 1 || m_toRotation == 2) return orientation == 1 || orientation == 2;
  if (m_toRotation == 3 || m_toRotation == 4) return orientation == 3 || orientation == 4;
  return false;
}

void UrgentNewsViewController::advance(double dtSec) {
  m_alertView->getLayer().advance(dtSec);
  m_backgroundLayer.advance(dtSec);
  m_layer.advance(dtSec);
  if (!isHiding()) return;
  // With steps of 0.2 s the 0.5 s left goes to 0.3, 0.1 and then about -0.1, so the third step
  // ends the fade.
  m_fadeOutLeftSec -= dtSec;
  // frame steps that add up to the fade's length end it, rounding aside
  if (m_fadeOutLeftSec <= 1e-9) alertDidFadeOut();
}

void UrgentNewsViewController::advanceAll(double dtSec) {
  // by index: a news manager told of a dismissal may show another dialog
  for (size_t i = 0; i < s_shown.size(); ++i) s_shown[i]->advance(dtSec);
  // Removal waits for the loop to finish, so no controller is destroyed here while its own advance
  // is still running.
  std::erase_if(s_shown, [](const std::unique_ptr<UrgentNewsViewController>& c) { return c->isGone(); });
}

CrossPromo::ViewDescription UrgentNewsViewController::describe() const {
  CrossPromo::ViewDescription view{"<UrgentNewsViewController frame " + CrossPromo::describeFrame(m_frame) +
                                   (isHiding() ? " fading out" : "") + ">"};
  view.subviews.push_back({"<background opacity " +
                           CrossPromo::describeNumber(m_backgroundLayer.presentationValue("opacity")[0]) +
                           ">"});
  view.subviews.push_back(m_alertView->describe());
  return view;
}
