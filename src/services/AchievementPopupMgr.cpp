#include "services/AchievementPopupMgr.h"

#include <algorithm>
#include <cmath>

#include "framework/Assert.h"
#include "framework/device/DeviceMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/text/TextMgr.h"
#include "framework/ui/KeyHints.h"
#include "framework/ui/Plate.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"

namespace {
constexpr float kWrapWidth = 385.0f;
constexpr float kWrapHeight = 100.0f;
constexpr float kTextScale = 0.7f;
constexpr float kIconScale = 0.9375f;
// a title beside the icon stands right of the plate's middle, clear of it, and a little above it;
// without an icon the lines stand in the plate's middle
constexpr float kTextBesideIconX = 40.0f;
constexpr float kTextBesideIconRise = 4.9f;
constexpr int kTextFlags = Vesk::TextAlign::kHCenter | Vesk::TextAlign::kVCenter;
// the keys that send a notice away: Enter or Escape (a pad's A or B), in the bottom row's right
// corner, clear of the border, where a dialog has its buttons: they read as the keys of the
// plate, not as a line of its text
constexpr unsigned kNoticeKeys = Vesk::KeyHints::kEnter | Vesk::KeyHints::kEscape;
constexpr float kKeysAboveBottom = 17.0f;
constexpr float kKeysFromRight = 22.0f;
}  // namespace

AchievementPopup::AchievementPopup(int32_t iconId, const char* textKey, int32_t startDelayMs, int32_t fontId)
    : m_startDelay(startDelayMs), m_iconId(iconId) {
  if (const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton())
    s_centreX = device->getLogicalWidth() / 2;
  s_fontId = fontId;
  char32_t buffer[kTextCapacity] = {};
  if (Vesk::TextMgr* texts = Vesk::TextMgr::getInstance(); texts != nullptr && textKey != nullptr) {
    texts->getTextInto(textKey, buffer, kTextCapacity);
  }
  buffer[kTextCapacity - 1] = 0;
  m_text = buffer;
  setActive(false);
  setVisible(false);
}

AchievementPopup::~AchievementPopup() { release(); }

void AchievementPopup::load() {
  if (m_font == nullptr) m_font = Vesk::ABFGFont::useFontByIndex(s_fontId);
  m_lines = Vesk::WrappedText(2, 500);
  if (m_font != nullptr) {
    Vesk::wrapWideText(m_text.c_str(), kWrapWidth, kWrapHeight, m_lines, *m_font);
  }
  if (m_icon == nullptr && m_iconId >= 0) m_icon = Vesk::loadViewForDrawable(m_iconId);
}

void AchievementPopup::release() {
  if (m_font != nullptr) Vesk::ABFGFont::unuseAndReleaseFont(m_font);
  m_font = nullptr;
  if (m_icon != nullptr) Vesk::unloadView(m_icon);
  m_icon = nullptr;
}

void AchievementPopup::setNotice(bool notice, const Vesk::KeyHints* keyHints) {
  m_notice = notice;
  m_keyHints = notice ? keyHints : nullptr;
  if (m_state == kFinished) m_y = hiddenY();
}

void AchievementPopup::start() {
  m_y = hiddenY();
  m_elapsed = 0;
  GameElement::start();
  setState(kSlidingIn);
}

void AchievementPopup::stop() {
  m_y = hiddenY();
  setState(kFinished);
}

void AchievementPopup::setState(int32_t state) {
  m_state = state;
  m_stateStart = m_elapsed;
  if (state == kFinished) {
    setActive(false);
    setVisible(false);
  }
}

void AchievementPopup::dismiss() {
  if (m_state == kSlidingIn && m_elapsed < m_startDelay) {
    stop();
  } else if (m_state == kSlidingIn || m_state == kShown) {
    setState(kSlidingOut);
  }
}

int64_t AchievementPopup::remainingMs() const {
  return static_cast<int64_t>(static_cast<double>(m_startDelay) + static_cast<double>(kLifeMs)) - m_elapsed;
}

int32_t AchievementPopup::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  m_elapsed += stepMs;
  const float step = kSpeed * static_cast<float>(stepMs);
  switch (m_state) {
    case kSlidingIn: {
      if (m_elapsed < m_startDelay) break;
      const float shownY = m_notice ? kNoticeShownY : kShownY;
      m_y += step;
      if (m_y >= shownY) {
        m_y = shownY;
        setState(kShown);
      }
      break;
    }
    case kShown:
      // a notice is the player's to send away: read or not, it would be gone after five seconds
      if (!m_notice && m_elapsed > m_stateStart + kShownMs) setState(kSlidingOut);
      break;
    case kSlidingOut:
      m_y -= step;
      if (m_y <= hiddenY()) {
        m_y = hiddenY();
        setState(kFinished);
      }
      break;
    default:
      break;
  }
  return -1;
}

void AchievementPopup::paint(Vesk::Graphic* graphic) {
  if (!isVisible() || graphic == nullptr) return;
  const auto x = static_cast<float>(s_centreX);
  const float height = getPlateHeight();
  // the centre line is half the plate's height below its top
  const auto top = static_cast<float>(static_cast<int32_t>(m_y - height / 2.0f));
  // opaque, as the menus' plates: a banner comes down over a running level or the hub
  Vesk::Plate::paint(graphic, x - kPlateWidth / 2.0f, top, kPlateWidth, height, Vesk::Plate::Face::kOpaque);
  // a notice names the keys that send it away in its bottom row, its lines in the row above;
  // with no keys to name (after a click) the lines stand in the plate's middle
  const bool namesKeys = m_keyHints != nullptr && Vesk::KeyHints::shownDevice() != Vesk::InputDevice::None;
  const float middleY = namesKeys ? top + kPlateHeight / 2.0f : m_y;
  if (m_font != nullptr && m_lines.blockCount > 0) {
    // the title in white whatever colour the frame left behind
    graphic->pushState();
    graphic->setColor(1.0f, 1.0f, 1.0f);
    graphic->setAlpha(1.0f);
    const bool besideIcon = m_icon != nullptr;
    const float textX = besideIcon ? x + kTextBesideIconX : x;
    const float textY = besideIcon ? middleY - kTextBesideIconRise : middleY;
    m_font->drawTextLines(graphic, m_lines.block(0), kTextFlags, textX, textY, 0.0f, kTextScale);
    graphic->popState();
  }
  if (namesKeys) {
    const float width = m_keyHints->getWidth(kNoticeKeys, Vesk::KeyHints::shownDevice());
    m_keyHints->paint(graphic, kNoticeKeys, x + kPlateWidth / 2.0f - kKeysFromRight - width,
                      top + height - kKeysAboveBottom);
  }
  if (m_icon != nullptr) {
    graphic->pushState();
    graphic->translate(x - 170.0f, top + 10.0f, 0.0f);
    graphic->scale(kIconScale, kIconScale, 1.0f);
    m_icon->paint(graphic);
    graphic->popState();
  }
}

AchievementPopupMgr::AchievementPopupMgr(Vesk::Graphic* graphic) : m_graphic(graphic) {
  VESK_ASSERT_TEXT(s_instance == nullptr, "singleton == NULL");
  s_instance = this;
  m_popups.reserve(5);
  start();
}

AchievementPopupMgr::~AchievementPopupMgr() {
  release();
  m_popups.clear();
  if (s_instance == this) s_instance = nullptr;
}

void AchievementPopupMgr::queue(std::unique_ptr<AchievementPopup> popup) {
  popup->load();
  popup->start();
  m_popups.push_back(std::move(popup));
}

void AchievementPopupMgr::showPopup(int32_t iconId, const char* textKey, int32_t fontId) {
  const int64_t delay = m_popups.empty() ? 0 : std::max<int64_t>(m_popups.back()->remainingMs(), 0);
  queue(std::make_unique<AchievementPopup>(iconId, textKey, static_cast<int32_t>(delay), fontId));
}

void AchievementPopupMgr::showNotice(const char* textKey) {
  const int64_t delay = m_popups.empty() ? 0 : std::max<int64_t>(m_popups.back()->remainingMs(), 0);
  auto notice = std::make_unique<AchievementPopup>(-1, textKey, static_cast<int32_t>(delay), kBannerFont);
  notice->setNotice(true, m_keyHints.get());
  queue(std::move(notice));
}

bool AchievementPopupMgr::isNoticeShown() const {
  return std::any_of(m_popups.begin(), m_popups.end(), [](const auto& popup) { return popup->isNotice(); });
}

void AchievementPopupMgr::load() {
  if (m_font == nullptr) {
    m_fontId = AchievementPopup::s_fontId;
    m_font = Vesk::ABFGFont::useFontByIndex(m_fontId);
  }
  if (!m_areKeyHintsLoaded) {
    if (m_keyHints == nullptr)
      m_keyHints = std::make_unique<Vesk::KeyHints>(
          AchievementPopup::kKeysFont, AchievementPopup::kKeyNameSize, AchievementPopup::kKeyIconScale);
    m_keyHints->load();
    m_areKeyHintsLoaded = true;
  }
}

void AchievementPopupMgr::release() {
  if (m_font != nullptr) Vesk::ABFGFont::unuseAndReleaseFont(m_font);
  m_font = nullptr;
  for (auto& popup : m_popups) popup->release();
  if (m_areKeyHintsLoaded) m_keyHints->release();
  m_areKeyHintsLoaded = false;
}

void AchievementPopupMgr::dismissAll() {
  for (const auto& popup : m_popups) popup->dismiss();
}

int32_t AchievementPopupMgr::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  // the banners behind a notice that shows stand still, hidden: none slides in over it
  bool held = false;
  for (size_t i = 0; i < m_popups.size();) {
    if (!held) m_popups[i]->execute(stepMs);
    held = held || m_popups[i]->holdsTheQueue();
    if (m_popups[i]->isFinished()) {
      m_popups[i]->release();
      m_popups.erase(m_popups.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return -1;
}

void AchievementPopupMgr::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr || graphic != m_graphic || !isVisible()) return;
  for (auto& popup : m_popups) popup->paint(graphic);
}
