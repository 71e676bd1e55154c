#include "frontend/menus/ButtonSlider.h"

#include <algorithm>
#include <cstdlib>

#include "framework/fonts/ABFGFont.h"
#include "framework/fonts/Font.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "framework/resources/Resource.h"
#include "framework/ui/Button.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/TextView.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"

namespace {
// how far above the track's centre the label's centre stands
constexpr float kLabelRise = 32.0f;
// how far the keyboard's highlight reaches past the track's ends, above the label's centre
// (short of the line above) and below the track (round the knob)
constexpr float kHighlightMargin = 20.0f;
constexpr float kHighlightRise = 22.0f;
constexpr float kHighlightDrop = 26.0f;
}  // namespace

ButtonSlider::ButtonSlider(const char32_t* label, int fontId, int knobDrawableId, int trackDrawableId,
                           int32_t steps, int32_t x, int32_t y, int32_t width, int32_t height)
    : m_x(x),
      m_y(y),
      m_steps(steps),
      m_width(width),
      m_height(height),
      m_knobX(x),
      m_knobY(y),
      m_knobView(Vesk::createViewForDrawable(knobDrawableId, nullptr)),
      m_trackView(Vesk::createViewForDrawable(trackDrawableId, nullptr)),
      m_knobScreen{static_cast<float>(x), static_cast<float>(y)},
      m_trackScreen{static_cast<float>(x), static_cast<float>(y)} {
  Vesk::Font* font = Vesk::ABFGFont::getFontByIndex(fontId);
  // the label stands above the track, clear of the bar and the knob
  m_label = new Vesk::TextView(font, label, Vesk::TextAlign::kHCenter | Vesk::TextAlign::kVCenter,
                               Vesk::TextView::kFitShrink, -1,
                               Vesk::AARectangle{-1000000.0f, -1000000.0f, 1000000.0f, 1000000.0f});
  m_label->setOffset(0.0f, -kLabelRise);
  // the text view holds its own count on the font
  Vesk::Resource::unuseIfManaged(font);
}

ButtonSlider::~ButtonSlider() {
  Vesk::Resource::unuseIfManaged(m_knobView);
  Vesk::Resource::unuseIfManaged(m_trackView);
  delete m_label;
}

void ButtonSlider::setValue(int32_t value) {
  if (value > m_steps - 1) value = m_steps - 1;
  if (value < 0) value = 0;
  if (value == m_value) return;
  m_value = value;
  if (m_listener != nullptr) m_listener->valueChanged(this);
  const int32_t divisions = m_steps - 1;
  m_knobX = m_x - m_width / 2 + (divisions != 0 ? m_value * m_width / divisions : 0);
  m_knobY = m_y - m_height / 2 + (divisions != 0 ? m_value * m_height / divisions : 0);
}

void ButtonSlider::load() {
  Vesk::Resource::loadIfManaged(m_knobView);
  Vesk::Resource::loadIfManaged(m_trackView);
  m_label->load();
}

void ButtonSlider::release() {
  m_label->release();
  Vesk::Resource::releaseIfManaged(m_trackView);
  Vesk::Resource::releaseIfManaged(m_knobView);
}

bool ButtonSlider::isCursorOnRow(const Vesk::Cursor* cursor) const {
  return cursor != nullptr && std::abs(cursor->getY() - static_cast<float>(m_y)) <= 30.0f;
}

int32_t ButtonSlider::execute(int64_t /*stepMs*/) {
  if (!m_enabled || !isActive()) return -1;
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  if (input == nullptr) return -1;
  int16_t tx = 0;
  int16_t ty = 0;
  const bool touching = input->isTouching() && input->getTouch(&tx, &ty);
  auto nearKnob = [&] {
    return std::abs(static_cast<float>(tx) - m_knobScreen[0]) <= 30.0f &&
           std::abs(static_cast<float>(ty) - m_knobScreen[1]) <= 50.0f;
  };
  // under an alert or a notice the touch and the keys are the box's: no drag starts, no key
  // steps the knob (a drag begun before it still ends at its release)
  const bool held = input->isModalAlertShowing();
  if (!m_dragging && touching && !held && nearKnob()) m_dragging = true;
  if (!touching) {
    if (m_dragging && m_listener != nullptr) m_listener->released(this);
    m_dragging = false;
  }
  if (touching && m_dragging) {
    const bool horizontal = m_width > m_height;
    const int32_t t = static_cast<uint16_t>(horizontal ? tx : ty);
    const int32_t extent = horizontal ? m_width : m_height;
    const int32_t track = static_cast<int32_t>(horizontal ? m_trackScreen[0] : m_trackScreen[1]);
    if (extent != 0) setValue(((t + extent / 2 - track) * (m_steps - 1)) / extent);
    if (!nearKnob()) {
      m_dragging = false;
      if (m_listener != nullptr) m_listener->released(this);
    }
  }
  Vesk::Cursor* cursor = input->getCursor() != nullptr ? Vesk::Cursor::getRegistered() : nullptr;
  if (!held && isCursorOnRow(cursor)) {
    moveByPad(*input, *cursor);
  } else {
    m_padHeldFrames = 0;
  }
  return -1;
}

int32_t ButtonSlider::tapStep() const { return std::max(1, m_steps / kTapsAlongTheTrack); }

void ButtonSlider::moveByPad(const Vesk::InputMgr& input, Vesk::Cursor& cursor) {
  using Pad = Vesk::PadButton;
  // a key that only brought the cursor's mark up moves no knob, however long it is held
  const auto down = [&](int button) {
    return (input.isGamePadButtonPressed(0, button) || input.isGamePadButtonHeld(0, button)) &&
           !cursor.isWakingPress(button);
  };
  const bool right = down(Pad::kRight);
  const bool left = !right && down(Pad::kLeft);
  if (!right && !left) {
    m_padHeldFrames = 0;
    return;
  }
  const int32_t way = right ? 1 : -1;
  if (input.isGamePadButtonPressed(0, right ? Pad::kRight : Pad::kLeft)) {
    // a press steps to the next mark of the tenths (a tap of a key lasts a frame or two, so a
    // step a frame would barely move the knob)
    const int32_t step = tapStep();
    m_padHeldFrames = 0;
    setValue(right ? (m_value / step + 1) * step : ((m_value + step - 1) / step - 1) * step);
  } else if (++m_padHeldFrames > kHoldBeforeSlideFrames) {
    // held past a quarter second, the knob slides on a step a frame
    setValue(m_value + way);
  }
  cursor.setX(m_knobScreen[0]);
}

void ButtonSlider::paint(Vesk::Graphic* graphic) {
  if (!isVisible()) return;
  graphic->pushState();
  graphic->translate(static_cast<float>(m_x), static_cast<float>(m_y), 0.0f);
  const Vesk::Vector3 track = graphic->transformByModelView(0.0f, 0.0f, 0.0f);
  m_trackScreen[0] = track.x;
  m_trackScreen[1] = track.y;
  const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  if (input != nullptr && input->getLastDevice() == Vesk::InputDevice::Keyboard &&
      input->isControllerConnected() && input->getCursor() != nullptr &&
      isCursorOnRow(Vesk::Cursor::getRegistered())) {
    // the keyboard's cursor on this row: the track and its label lit as a button would be
    const float half = static_cast<float>(m_width) / 2.0f + kHighlightMargin;
    Vesk::Button::paintHighlight(graphic, -half, -kLabelRise - kHighlightRise, half, kHighlightDrop);
  }
  if (m_trackView != nullptr) m_trackView->paint(graphic);
  m_label->paint(graphic);
  graphic->popState();
  graphic->pushState();
  graphic->translate(static_cast<float>(m_knobX), static_cast<float>(m_knobY), 0.0f);
  const Vesk::Vector3 knob = graphic->transformByModelView(0.0f, 0.0f, 0.0f);
  m_knobScreen[0] = knob.x;
  m_knobScreen[1] = knob.y;
  if (m_dragging) graphic->scale(0.8f, 0.8f, 1.0f);
  if (m_knobView != nullptr) m_knobView->paint(graphic);
  graphic->popState();
}
