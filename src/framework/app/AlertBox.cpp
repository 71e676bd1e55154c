#include "framework/app/AlertBox.h"

#include <algorithm>
#include <utility>

#include "framework/device/LogicalScreen.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "platform/Log.h"

namespace Vesk {
namespace {

/// The box of a program without the front end's look: a grey plate and its buttons as plain
/// quads, without texts (the log has them).
class PlainAlertLook final : public AlertBoxLook {
 public:
  static constexpr float kPlateWidth = 560.0f;
  static constexpr float kPlateHeight = 240.0f;
  static constexpr float kButtonWidth = 200.0f;
  static constexpr float kButtonHeight = 64.0f;
  static constexpr float kButtonGap = 40.0f;

  void open(const Alert& alert, float screenWidth, float screenHeight) override {
    m_count = std::max<int>(1, static_cast<int>(alert.buttons.size()));
    m_plate = AARectangle((screenWidth - kPlateWidth) / 2.0f, (screenHeight - kPlateHeight) / 2.0f,
                          (screenWidth + kPlateWidth) / 2.0f, (screenHeight + kPlateHeight) / 2.0f);
    const float row =
        static_cast<float>(m_count) * kButtonWidth + static_cast<float>(m_count - 1) * kButtonGap;
    m_firstButtonX = (screenWidth - row) / 2.0f;
    m_buttonY = m_plate.y1 - 30.0f - kButtonHeight;
  }
  void close() override { m_count = 0; }
  AARectangle getButtonBox(int index) const override {
    if (index < 0 || index >= m_count) return {};
    const float x = m_firstButtonX + static_cast<float>(index) * (kButtonWidth + kButtonGap);
    return {x, m_buttonY, x + kButtonWidth, m_buttonY + kButtonHeight};
  }
  void paint(Graphic* graphic, int pressedButton, int focusedButton) override {
    graphic->setColor(0.85f, 0.85f, 0.85f);
    graphic->setAlpha(1.0f);
    graphic->fillRect(m_plate.x0, m_plate.y0, m_plate.getWidth(), m_plate.getHeight());
    for (int i = 0; i < m_count; ++i) {
      const AARectangle box = getButtonBox(i);
      const float shade = i == pressedButton ? 0.25f : i == focusedButton ? 0.5f : 0.4f;
      graphic->setColor(shade, shade, shade);
      graphic->fillRect(box.x0, box.y0, box.getWidth(), box.getHeight());
    }
  }

 private:
  int m_count = 0;
  AARectangle m_plate;
  float m_firstButtonX = 0.0f;
  float m_buttonY = 0.0f;
};

PlainAlertLook& plainLook() {
  static PlainAlertLook look;
  return look;
}

/// The logical screen as the game shows it, long side first.
void landscapeSize(float& width, float& height) {
  const int a = getLogicalScreenWidth();
  const int b = getLogicalScreenHeight();
  width = static_cast<float>(std::max(a, b));
  height = static_cast<float>(std::min(a, b));
}

bool contains(const AARectangle& box, int x, int y) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  return fx >= box.x0 && fx <= box.x1 && fy >= box.y0 && fy <= box.y1;
}

}  // namespace

AlertBox::AlertBox() { s_instance = this; }

AlertBox::~AlertBox() {
  closeAll();
  if (s_instance == this) s_instance = nullptr;
}

void AlertBox::present(Alert alert) {
  if (AlertBox* box = getInstance()) {
    box->show(std::move(alert));
    return;
  }
  Platform::logLine("ALERT", "%s: %s", alert.title.c_str(), alert.text.c_str());
  if (alert.answered) alert.answered(-1);
}

void AlertBox::show(Alert alert) {
  Platform::logLine("ALERT", "%s: %s", alert.title.c_str(), alert.text.c_str());
  if (alert.buttons.empty()) alert.buttons.emplace_back("OK");
  m_waiting.push_back(std::move(alert));
  if (!m_shown && !m_closing) openNext();
  updateHold();
}

int AlertBox::getButtonCount() const { return m_shown ? static_cast<int>(m_shown->buttons.size()) : 0; }

void AlertBox::setLook(AlertBoxLook* look) {
  if (look == m_look) return;
  // the alert on screen moves to the new look
  if (m_shown) getLook().close();
  m_look = look;
  if (m_shown) {
    float width = 0.0f;
    float height = 0.0f;
    landscapeSize(width, height);
    getLook().open(*m_shown, width, height);
  }
}

AlertBoxLook& AlertBox::getLook() { return m_look != nullptr ? *m_look : plainLook(); }

void AlertBox::openNext() {
  if (m_shown || m_waiting.empty()) return;
  m_shown.emplace(std::move(m_waiting.front()));
  m_waiting.pop_front();
  // a press or a touch from before the alert answers nothing
  m_armedPadButton = -1;
  m_focusedButton = std::max<int>(1, static_cast<int>(m_shown->buttons.size())) - 1;
  m_touchedButton = -1;
  m_touchOn = false;
  float width = 0.0f;
  float height = 0.0f;
  landscapeSize(width, height);
  getLook().open(*m_shown, width, height);
}

void AlertBox::answer(int button) {
  if (!m_shown) return;
  Alert answered = std::move(*m_shown);
  m_shown.reset();
  getLook().close();
  Platform::logLine("ALERT", "answered: %s",
                    button >= 0 && button < static_cast<int>(answered.buttons.size())
                        ? answered.buttons[static_cast<size_t>(button)].c_str()
                        : "none");
  openNext();
  // the key or touch that answered stays held until it is let go
  updateHold();
  // last: the callback may show another alert
  if (answered.answered) answered.answered(button);
}

void AlertBox::closeAll() {
  if (m_closing) return;
  m_closing = true;
  if (m_shown) {
    getLook().close();
    m_waiting.push_front(std::move(*m_shown));
    m_shown.reset();
  }
  // an answer may show another alert: it is answered too, not left on a screen nobody runs
  for (int round = 0; round < kClosingRounds && !m_waiting.empty(); ++round) {
    std::deque<Alert> unanswered;
    unanswered.swap(m_waiting);
    for (Alert& alert : unanswered) {
      if (alert.answered) alert.answered(-1);
    }
  }
  for (const Alert& alert : m_waiting) {
    Platform::logLine("ALERT", "closing: not answered: %s: %s", alert.title.c_str(), alert.text.c_str());
  }
  m_waiting.clear();
  m_closing = false;
  updateHold();
}

void AlertBox::execute(int64_t stepMs) {
  openNext();
  const InputMgr* input = InputMgr::findSingleton();
  if (m_shown) {
    if (input != nullptr) readInput(*input);
    if (m_shown) getLook().execute(stepMs);
  }
  // what the next frame's keys are judged by
  m_highlightShown = input != nullptr && input->isKeyDeviceLast();
  updateHold();
}

void AlertBox::readInput(const InputMgr& input) {
  const int last = getButtonCount() - 1;
  // with no highlight shown a key only brings it up: it is not armed, so its release answers nothing
  if (m_highlightShown) {
    if (input.isGamePadButtonPressed(0, PadButton::kLeft)) {
      m_focusedButton = std::max(0, m_focusedButton - 1);
    } else if (input.isGamePadButtonPressed(0, PadButton::kRight)) {
      m_focusedButton = std::min(last, m_focusedButton + 1);
    }
    // A answers with the highlighted button; B and the keyboard's back key with the last
    for (const int pad : InputHold::kClosingKeys) {
      if (input.isGamePadButtonPressed(0, pad)) m_armedPadButton = pad;
    }
  }
  if (m_armedPadButton >= 0 && input.isGamePadButtonReleased(0, m_armedPadButton)) {
    answer(m_armedPadButton == PadButton::kA ? m_focusedButton : last);
    return;
  }
  int16_t x = 0;
  int16_t y = 0;
  if (input.getTouch(&x, &y)) {
    int hit = -1;
    for (int i = 0; i <= last && hit < 0; ++i) {
      if (contains(getLook().getButtonBox(i), x, y)) hit = i;
    }
    // only a touch that begins on a button presses it; sliding off and back on keeps it
    if (!input.wasTouching()) m_touchedButton = hit;
    m_touchOn = m_touchedButton >= 0 && hit == m_touchedButton;
  } else if (input.wasTouching()) {
    const int button = m_touchOn ? m_touchedButton : -1;
    m_touchedButton = -1;
    m_touchOn = false;
    if (button >= 0) answer(button);
  }
}

void AlertBox::updateHold() {
  InputMgr* input = InputMgr::findSingleton();
  if (input == nullptr) return;
  if (m_shown || !m_waiting.empty()) {
    input->getHold().hold(kHoldName);
  } else {
    input->getHold().letGo(kHoldName);
  }
}

void AlertBox::paint(Graphic* graphic) {
  if (graphic == nullptr || !m_shown) return;
  float width = 0.0f;
  float height = 0.0f;
  landscapeSize(width, height);
  graphic->pushState();
  graphic->setOrthographic(0.0f, 0.0f, width, height, -1000.0f, 1000.0f);
  graphic->loadMatrix(kIdentityMatrix);
  graphic->setBlendMode(BlendMode::kAlpha);
  graphic->setColor(0.0f, 0.0f, 0.0f);
  graphic->setAlpha(kDimming);
  graphic->fillRect(0.0f, 0.0f, width, height);
  graphic->setColor(1.0f, 1.0f, 1.0f);
  graphic->setAlpha(1.0f);
  getLook().paint(graphic, getPressedButton(), getFocusedButton());
  graphic->popState();
}

}  // namespace Vesk
