#include "frontend/menus/PauseMenu.h"

#include <algorithm>
#include <string>

#include "framework/device/DeviceMgr.h"
#include "framework/fonts/ABFGFont.h"
#include "framework/graphics/Graphic.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TextLabel.h"
#include "framework/ui/TextView.h"
#include "frontend/menus/MenuPanel.h"
#include "frontend/menus/MenuSupport.h"
#include "services/CrossPromotionManager.h"

namespace {

constexpr int kFont = 2;
constexpr float kGoldR = 1.0f;
constexpr float kGoldG = 0.77f;
constexpr float kGoldB = 0.02f;

// the menu's texts: at most 999 characters
constexpr int kTextCapacity = 1000;
// where the texts of Continue, Restart and Quit begin, right of their pictures (unscaled)
constexpr float kTextOffsets[3] = {128.0f, 98.202f, 98.3392f};
// the picture over Quit's empty pill
constexpr int kQuitIcon = 191;
// how much the paused level darkens behind the menu
constexpr float kDarkening = 0.45f;
// the plate's margins around the title and the column (canvas pixels)
constexpr float kPlateTop = -292.0f;
constexpr float kPlateBottom = 204.0f;
constexpr float kPlateLeftOfColumn = 96.0f;
constexpr float kPlateRightMargin = 44.0f;
// how far a touch box reaches past its picture and its text (the button's own pixels)
constexpr float kTouchMargin = 8.0f;

std::unique_ptr<Vesk::Button> makeButton(Vesk::ButtonListener* listener, int drawable, const char* key,
                                         float x, float y, float textX, float scale) {
  const std::u32string text = MenuSupport::text(key, kTextCapacity);
  auto button = std::make_unique<Vesk::Button>(listener, drawable, kFont, text.c_str(), true);
  button->setPosition2D(x, y);
  button->setTextOffset(textX, 0.0f);
  button->setScale(scale);
  // the text keeps the font's size beside the picture (a shrink to the picture's width
  // would leave Continue unreadable beside its small icon); the touch box is set at the first start
  button->setTextLayout(Vesk::TextView::kFitNone, 0, {1000.0f, 200.0f});
  if (Vesk::TextView* view = button->getTextView()) view->setAlignment(8);
  return button;
}

}  // namespace

namespace {

/// The layout, its column moved in when the device is of tier 1 or the info badge is off.
PauseMenuLayout& placeColumn(PauseMenuLayout& layout) {
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const CrossPromotionManager* promotion = CrossPromotionManager::getSingleton();
  if ((device != nullptr && device->getDeviceTier() == 1) ||
      (promotion != nullptr && !promotion->isInfoBadgeEnabled())) {
    // once moved in, the column stays there for every menu built on the layout
    layout.titleX = 0.0f;
    layout.buttonX = -150.0f;
  }
  return layout;
}

}  // namespace

PauseMenu::PauseMenu(Vesk::ButtonListener* owner, PauseMenuLayout& layout)
    : m_owner(owner), m_titleX(placeColumn(layout).titleX) {
  const std::u32string title = MenuSupport::text("STR_PAUSE", kTextCapacity);
  m_title = std::make_unique<Vesk::TextLabel>(-1, kFont, title.c_str());
  m_title->setPosition2D(m_titleX, -216.0000153f);
  m_title->setTextLayout(Vesk::TextView::kFitShrink, 96, {240.0000153f, 144.0f});
  m_title->setScale(1.0f);
  m_font = Vesk::ABFGFont::getFontByIndex(kFont);

  m_continue = makeButton(this, 141, "STR_CONTINUE", layout.buttonX, -56.0000153f, kTextOffsets[0], 0.64f);
  m_restart = makeButton(this, 140, "STR_RESTART", layout.buttonX, 43.99998f, kTextOffsets[1], 0.8764f);
  m_quit = makeButton(this, 51, "STR_QUIT", layout.buttonX, 143.99998f, kTextOffsets[2], 0.8632f);
  m_extraButton = makeButton(this, 51, "STR_QUIT", -400.0f, 243.99998f, 98.3392f, 0.8632f);
  m_quitIcon = std::make_unique<Vesk::TextLabel>(kQuitIcon, kFont, nullptr);
  m_quitIcon->setPosition2D(m_quit->getX(), m_quit->getY());
  m_quitIcon->setScale(0.8632f);
  addChild(m_continue.get());
  addChild(m_restart.get());
  addChild(m_quit.get());
  setVisible(false);
  setActive(false);
}

PauseMenu::~PauseMenu() {
  if (isLoaded()) release();
  removeChild(m_continue.get());
  removeChild(m_restart.get());
  removeChild(m_quit.get());
  if (m_font != nullptr) Vesk::Resource::unuseIfManaged(m_font);
}

void PauseMenu::setContinueVisible(bool visible) { m_continue->setVisible(visible); }

bool PauseMenu::isContinueVisible() const { return m_continue->isVisible(); }

void PauseMenu::setButtonsHidden(bool hidden) {
  for (Vesk::GameElement* element :
       {static_cast<Vesk::GameElement*>(m_restart.get()), static_cast<Vesk::GameElement*>(m_quit.get()),
        static_cast<Vesk::GameElement*>(m_continue.get()),
        static_cast<Vesk::GameElement*>(m_extraButton.get()),
        static_cast<Vesk::GameElement*>(m_title.get())}) {
    element->setVisible(!hidden);
  }
}

void PauseMenu::load() {
  Menu::load();
  m_title->load();
  m_quitIcon->load();
  m_extraButton->load();
}

void PauseMenu::release() {
  m_extraButton->release();
  m_quitIcon->release();
  m_title->release();
  Menu::release();
}

void PauseMenu::start() {
  // the info badge shows beside the column while the game is paused
  if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton())
    promotion->setInfoBadgeVisible(true);
  const bool continueVisible = m_continue->isVisible();
  Menu::start();
  m_continue->setVisible(continueVisible);
  m_title->start();
  m_quitIcon->start();
  m_extraButton->start();
  if (m_layoutPending && m_font != nullptr) {
    // the touch boxes take in the texts beside the pictures, measured in the language of the first pause
    const float height = static_cast<float>(m_font->getLineHeight());
    // Continue's picture is drawn smaller than the others: its text is enlarged to match theirs
    if (height > 0.0f) {
      const int continueSize =
          static_cast<int>(height * m_restart->getScaleX() / m_continue->getScaleX() + 0.5f);
      m_continue->setTextLayout(Vesk::TextView::kFitNone, continueSize, {1000.0f, 200.0f});
      if (const std::u32string* text = MenuSupport::shownText(*m_continue)) {
        const std::u32string copy = *text;
        m_continue->setText(copy.c_str());
      }
    }
    // each touch box (and so the keyboard's highlight) runs from the picture's left edge to the end of
    // its text: the picture stands at the button's centre, the text right of it
    const struct {
      Vesk::Button* button;
      float textX;
    } boxes[] = {{m_continue.get(), kTextOffsets[0]},
                 {m_restart.get(), kTextOffsets[1]},
                 {m_quit.get(), kTextOffsets[2]},
                 {m_extraButton.get(), kTextOffsets[2]}};
    for (const auto& box : boxes) {
      const Vesk::TextView* view = box.button->getTextView();
      const std::u32string* text = MenuSupport::shownText(*box.button);
      const float textScale = view != nullptr ? view->getScale() : 1.0f;
      const float textWidth =
          text != nullptr ? static_cast<float>(m_font->getTextWidth(text->c_str())) * textScale : 0.0f;
      const float textHalfHeight = height * textScale / 2.0f;
      const Vesk::GameElement* picture = box.button->getDrawable();
      const Vesk::AARectangle pictureBox =
          picture != nullptr ? picture->getBoundingAARect() : Vesk::AARectangle(-50.0f, -50.0f, 50.0f, 50.0f);
      box.button->setTouchBox(Vesk::AARectangle(
          pictureBox.x0 - kTouchMargin, std::min(pictureBox.y0, -textHalfHeight) - kTouchMargin,
          box.textX + textWidth + kTouchMargin, std::max(pictureBox.y1, textHalfHeight) + kTouchMargin));
    }
    m_layoutPending = false;
  }
  layoutPlate();
  if (Vesk::Cursor* cursor = Vesk::Cursor::getRegistered()) {
    const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
    const float cx = device != nullptr ? static_cast<float>(device->getLogicalWidth() / 2) : 512.0f;
    const float cy = device != nullptr ? static_cast<float>(device->getLogicalHeight() / 2) : 384.0f;
    cursor->setMode(0);
    int row = 0;
    for (Vesk::Button* button : {m_continue.get(), m_restart.get(), m_quit.get()}) {
      cursor->setGridPoint(0, row++, cx + button->getX(), cy + button->getY());
    }
    cursor->setCell(0, 0);
  }
}

void PauseMenu::layoutPlate() {
  float left = m_titleX - 150.0f;
  float right = m_titleX + 150.0f;
  const Vesk::Button* column[3] = {m_continue.get(), m_restart.get(), m_quit.get()};
  for (int i = 0; i < 3; ++i) {
    const Vesk::Button* button = column[i];
    const Vesk::TextView* view = button->getTextView();
    const std::u32string* text = MenuSupport::shownText(*button);
    float textWidth = 0.0f;
    if (view != nullptr && text != nullptr && m_font != nullptr)
      textWidth = static_cast<float>(m_font->getTextWidth(text->c_str())) * view->getScale();
    const float scale = button->getScaleX();
    left = std::min(left, button->getX() - kPlateLeftOfColumn);
    right = std::max(right, button->getX() + (kTextOffsets[i] + textWidth) * scale + kPlateRightMargin);
  }
  m_plateLeft = left;
  m_plateRight = right;
}

void PauseMenu::stop() {
  Menu::stop();
  if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton())
    promotion->setInfoBadgeVisible(false);
}

void PauseMenu::paint(Vesk::Graphic* graphic) {
  if (graphic == nullptr || !isVisible()) return;
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const int cx = device != nullptr ? device->getLogicalWidth() / 2 : 512;
  const int cy = device != nullptr ? device->getLogicalHeight() / 2 : 384;
  // the level stays in sight, dimmed, so it reads as stopped; the texts stand on a plate
  MenuPanel::paintDarkening(graphic, 0.0f, 0.0f, static_cast<float>(2 * cx), static_cast<float>(2 * cy),
                            kDarkening);
  graphic->pushState();
  graphic->translate(static_cast<float>(cx), static_cast<float>(cy), 0.0f);
  if (m_title->isVisible())
    MenuPanel::paintPlate(graphic, m_plateLeft, kPlateTop, m_plateRight - m_plateLeft,
                          kPlateBottom - kPlateTop);
  // the fourth button never reacts, so it is not shown: a second Quit that does nothing misleads
  for (Vesk::Button* button : {m_quit.get(), m_continue.get(), m_restart.get()}) {
    if (button->isVisible()) button->paint(graphic);
  }
  if (m_quit->isVisible()) m_quitIcon->paint(graphic);
  graphic->setColor(kGoldR, kGoldG, kGoldB);
  graphic->setAlpha(1.0f);
  if (m_title->isVisible()) m_title->paint(graphic);
  graphic->popState();
}

void PauseMenu::onButtonReleased(Vesk::Button* button) {
  if (m_owner != nullptr) m_owner->onButtonReleased(button);
}
