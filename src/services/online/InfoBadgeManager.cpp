/*
 * Draws one badge by weight from a list, puts it on screen through a view and its controller, and
 * releases both once it has gone. A new list enters through foundArray, which clears the cached
 * pictures of badges that left, stores the list and starts caching the rest. The manager owns view
 * and controller, while the controller only refers back to both. The state kept in the view
 * decides which end-of-animation call counts. Leaving runs from hideDialog through the animator to
 * animationDidFinishReversed(true), alertDidFadeOut and newsDidDisappear.
 */
#include "services/online/InfoBadgeManager.h"

#include <algorithm>
#include <limits>
#include <random>
#include <set>

#include "platform/Log.h"
#include "platform/time/Clock.h"
#include "services/online/CrossPromoManager.h"
#include "services/online/LocalWebCache.h"
#include "services/online/OnlineEvents.h"
#include "services/online/UserDefaults.h"

using CrossPromo::Point;

// ---------------------------------------------------------------------------
// [SECTION] placement
// ---------------------------------------------------------------------------

Point badgeCentre(unsigned alignment, Point origin, double screenWidth, double screenHeight,
                  Point pictureSize, Point current) {
  const double x = origin.x != 0.0 ? origin.x : screenWidth / 2.0;
  const double y = origin.y != 0.0 ? origin.y : screenHeight / 2.0;
  switch (alignment) {
    case 0:
      return {x, y};
    // For the four edges the centre lies half a picture inside, so the picture just touches the
    // edge, and the other coordinate still follows the origin. A 200 x 80 picture at alignment 3
    // on a 1024 x 768 screen with origin (0, 0) is centred at (512, 728).
    case 1:
      return {x, pictureSize.y / 2.0};
    case 2:
      return {pictureSize.x / 2.0, y};
    case 3:
      return {x, screenHeight - pictureSize.y / 2.0};
    case 4:
      return {screenWidth - pictureSize.x / 2.0, y};
    default:
      return current;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] view and controller
// ---------------------------------------------------------------------------

void InfoBadgeView::prepareDialog(Point pictureSize, int numButtons) {
  m_pictureSize = pictureSize;
  m_buttons.clear();
  // A negative count cast to size_t would be enormous and make reserve throw, hence the lower
  // bound of 0. The count only reserves room; addButton does not check against it.
  m_buttons.reserve(static_cast<size_t>(std::max(numButtons, 0)));
}

void InfoBadgeView::addButton(CrossPromo::Frame rect, const std::string& url) {
  m_buttons.push_back({rect, url});
}

void InfoBadgeView::clickButton(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_buttons.size()) return;
  const std::string& url = m_buttons[static_cast<size_t>(index)].url;
  if (url.empty()) return;
  OnlineEvents::log("CrossPromotion: InfoBadge continued to URL", {{"URL", url}});
  if (m_delegate) m_delegate->infoBadgeItemClickedWithURL(url);
}

bool InfoBadgeView::pointInside(Point point) const {
  for (const Button& button : m_buttons) {
    const CrossPromo::Frame& r = button.rect;
    // The left and top edges belong to the button, the right and bottom ones do not, so two
    // buttons that share an edge cannot both claim a point: with x 0 and width 50, 49.9 is inside
    // and 50 is outside.
    if (point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height) return true;
  }
  return false;
}

CrossPromo::ViewDescription InfoBadgeView::describe() const {
  // Indexed by the numeric value of InfoBadgeState, so the order must match the enum and a new
  // state needs an entry here.
  static const char* const kStates[] = {"hidden", "appearing", "visible", "disappearing"};
  const CrossPromo::Frame frame = m_viewController ? m_viewController->getFrame() : CrossPromo::Frame{};
  CrossPromo::ViewDescription view{"<InfoBadgeView frame " + CrossPromo::describeFrame(frame) + " " +
                                   kStates[static_cast<int>(m_state)] + ">"};
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    view.subviews.push_back({"<button " + std::to_string(i) + " frame " +
                             CrossPromo::describeFrame(m_buttons[i].rect) + " opens " + m_buttons[i].url +
                             ">"});
  }
  return view;
}

void InfoBadgeViewController::show(double screenWidth, double screenHeight) {
  m_alertView.setState(InfoBadgeState::Hidden);
  m_alertView.setViewController(this);
  const Point picture = m_alertView.getPictureSize();
  m_frame = {0, 0, picture.x, picture.y};
  CrossPromo::AnimatedLayer& layer = m_alertView.getLayer();
  layer.position = badgeCentre(m_manager.getAlignment(), m_manager.getOrigin(), screenWidth, screenHeight,
                               picture, layer.position);
  // The layer's position is the picture's centre, while the frame keeps its top left corner: a 200
  // x 80 picture centred at (512, 728) gets the corner (412, 688).
  m_frame.x = layer.position.x - picture.x / 2.0;
  m_frame.y = layer.position.y - picture.y / 2.0;
  // Set before the animation starts, because animationDidFinishReversed(false) is ignored in any
  // state but Appearing, even if the animator finishes within the call.
  m_alertView.setState(InfoBadgeState::Appearing);
  m_viewOrigin = layer.position;
  if (CrossPromo::CustomViewAnimator* animator = m_manager.getAnimator())
    animator->startAnimation(m_manager, layer, false, m_viewOrigin);
}

void InfoBadgeViewController::hideDialog() {
  const InfoBadgeState state = m_alertView.getState();
  // Appearing is accepted too, so a badge can be taken away before its way in has ended. A second
  // call while it is disappearing does nothing, so the way out starts once.
  if (state != InfoBadgeState::Visible && state != InfoBadgeState::Appearing) return;
  m_alertView.setState(InfoBadgeState::Disappearing);
  if (CrossPromo::CustomViewAnimator* animator = m_manager.getAnimator()) {
    animator->startAnimation(m_manager, m_alertView.getLayer(), true, m_viewOrigin);
  } else {
    // without an animator the way out ends at once
    m_manager.animationDidFinishReversed(true);
  }
}

void InfoBadgeViewController::alertDidFadeOut() { m_manager.newsDidDisappear(); }

// ---------------------------------------------------------------------------
// [SECTION] manager
// ---------------------------------------------------------------------------

InfoBadgeManager& InfoBadgeManager::createInstance() {
  if (!s_instance) s_instance = std::make_unique<InfoBadgeManager>();
  return *s_instance;
}

void InfoBadgeManager::destroyInstance() { s_instance.reset(); }

InfoBadgeManager::InfoBadgeManager() {
  m_orientation = 1;
  // The generator sits behind a shared_ptr so that copies of the function carry on one sequence
  // instead of each repeating it from the same point.
  auto generator =
      std::make_shared<std::mt19937>(static_cast<std::uint32_t>(Platform::monotonicMicroseconds()));
  m_random = [generator] { return static_cast<std::uint32_t>((*generator)()); };
  // This is the list foundArray stored last, so badges are known before a feed arrives and the
  // next feed can still tell which ones left.
  loadPreviousNewsForKey("PrevInfoBadgeNews");
}

// Joined here and not just in the base destructor: the picture worker calls getRequestTag through
// imageFolder, and that override is gone once this part of the object is destroyed.
InfoBadgeManager::~InfoBadgeManager() { waitForWorkers(); }

void InfoBadgeManager::startComponent() { CrossPromoManager::createInstance().initCP(); }

bool InfoBadgeManager::showInfoBadge() {
  CrossPromoManager::createInstance().showInfoBadge();
  return true;
}

bool InfoBadgeManager::hideInfoBadge() {
  CrossPromoManager::createInstance().hideInfoBadge();
  return true;
}

void InfoBadgeManager::foundArray(const nlohmann::json& list) {
  m_imageCachingInProgress = true;
  // Ids are compared as sets, so duplicates count once: going from 1, 2, 3 to 2, 3, 4 clears the
  // folder of 1 alone. The old ids must be collected before m_promotions is overwritten.
  std::set<std::int64_t> previous;
  if (m_promotions.is_array())
    for (const nlohmann::json& item : m_promotions) previous.insert(CrossPromo::integerField(item, "id"));
  m_promotions = list;
  std::set<std::int64_t> current;
  for (const nlohmann::json& item : m_promotions) current.insert(CrossPromo::integerField(item, "id"));
  for (std::int64_t id : previous)
    if (!current.count(id)) LocalWebCache::clearCacheForTag(getRequestTag(), std::to_string(id), false);
  if (UserDefaults* defaults = UserDefaults::getSingleton()) {
    // The replace handler writes a substitute character for invalid UTF-8, where the default one
    // would throw out of dump.
    defaults->setString("PrevInfoBadgeNews",
                        m_promotions.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    defaults->synchronize();
  }
  startCachingPromoImages();
}

// The upper bound also keeps the sum in getInfoBadgeItem within 64 bits: at 1000000 each, it would
// take over 18 trillion badges to overflow.
std::uint64_t InfoBadgeManager::badgeWeight(const nlohmann::json& item) {
  // a negative weight counts as 0: it would otherwise unbalance the draw
  return static_cast<std::uint64_t>(
      std::clamp<std::int64_t>(CrossPromo::integerField(item, "probability"), 0, kMaxBadgeWeight));
}

const nlohmann::json* InfoBadgeManager::getInfoBadgeItem() {
  if (!m_promotions.is_array() || m_promotions.empty()) return nullptr;
  std::vector<const nlohmann::json*> candidates;
  std::uint64_t total = 0;
  // the heaviest badge other than the last one, for when the draws keep giving the last one
  const nlohmann::json* other = nullptr;
  for (const nlohmann::json& item : m_promotions) {
    // An entry without a usable picture address (no value) and one whose picture is not on disk
    // yet (false) are both left out of the draw.
    if (!isCachedDialogImageAvailable(item, getImageTag()).value_or(false)) continue;
    candidates.push_back(&item);
    const std::uint64_t weight = badgeWeight(item);
    total += weight;
    if (weight > 0 && CrossPromo::integerField(item, "id") != m_previousAd &&
        (!other || weight > badgeWeight(*other)))
      other = &item;
  }
  // Covers both no candidates and candidates that all weigh 0; past this point the modulo needs a
  // total above 0 and pick must come out non-null.
  if (total == 0) return nullptr;
  const nlohmann::json* pick = nullptr;
  for (int draw = 0; draw <= kMaxRedraws; ++draw) {
    std::uint64_t r = m_random();
    // a total past 32 bits takes a second number: every badge must be reachable
    if (total > std::numeric_limits<std::uint32_t>::max()) r = (r << 32) | m_random();
    // Weights 5, 0 and 3 give a total of 8: r from 0 to 4 picks the first, 5 to 7 the third, and
    // the second cannot come out because the sum does not grow at it. As r is below the total, the
    // loop finds a badge each time.
    r %= total;
    std::uint64_t sum = 0;
    for (const nlohmann::json* item : candidates) {
      sum += badgeWeight(*item);
      if (r < sum) {
        pick = item;
        break;
      }
    }
    // draw again for a different badge, when another one can come out at all
    if (!other || CrossPromo::integerField(*pick, "id") != m_previousAd) break;
    // With kMaxRedraws at 8 this is the ninth draw; if it too gave the last badge, the heaviest
    // other one ends the loop.
    if (draw == kMaxRedraws) pick = other;
  }
  // Remembered when picked, not when presented, so a second call already avoids this badge.
  m_previousAd = CrossPromo::integerField(*pick, "id");
  return pick;
}

void InfoBadgeManager::presentBadge(Point pictureSize, const std::vector<InfoBadgeView::Button>& buttons,
                                    double screenWidth, double screenHeight) {
  // A badge on its way out still counts, since m_newsView is emptied only in newsDidDisappear.
  if (m_newsView) return;
  m_customDialog = std::make_unique<InfoBadgeView>();
  m_customDialog->prepareDialog(pictureSize, static_cast<int>(buttons.size()));
  for (const InfoBadgeView::Button& button : buttons) m_customDialog->addButton(button.rect, button.url);
  m_customDialog->setDelegate(this);
  m_newsView = std::make_unique<InfoBadgeViewController>(*this, *m_customDialog);
  m_newsView->show(screenWidth, screenHeight);
}

void InfoBadgeManager::newsDidDisappear() {
  // released after the animation call that got here has returned
  std::shared_ptr<InfoBadgeView> view(std::move(m_customDialog));
  std::shared_ptr<InfoBadgeViewController> controller(std::move(m_newsView));
  // The empty task exists only to hold both objects, as alertDidFadeOut, and perhaps hideDialog,
  // is still running on the controller. The pointers are shared because a std::function must be
  // copyable. Both members are already null here, so a new badge may be presented before the old
  // one is freed.
  post([view, controller] {});
}

Point InfoBadgeManager::getSourceSize() const {
  return m_customDialog ? m_customDialog->getPictureSize() : Point{};
}

void InfoBadgeManager::animationDidFinishReversed(bool reversed) {
  if (!m_customDialog) return;
  // State and direction must agree. If the way in reports its end after hideDialog has set
  // Disappearing, it arrives with reversed false and is dropped, so a leaving badge does not
  // become visible again.
  const InfoBadgeState state = m_customDialog->getState();
  if (state == InfoBadgeState::Appearing && !reversed) {
    m_customDialog->setState(InfoBadgeState::Visible);
  } else if (state == InfoBadgeState::Disappearing && reversed) {
    m_customDialog->setState(InfoBadgeState::Hidden);
    if (m_newsView) m_newsView->alertDidFadeOut();
  }
}
