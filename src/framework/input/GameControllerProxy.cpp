#include "framework/input/GameControllerProxy.h"

#include <algorithm>

#include "framework/input/ControllerListener.h"
#include "framework/input/InputMgr.h"
#include "platform/Log.h"
#include "platform/input/Gamepads.h"

namespace Vesk {
namespace {

// Raw flags read every frame, in the order they are stored.
constexpr int kPolledButtons[] = {
    Platform::kPadButtonA,
    Platform::kPadButtonB,
    Platform::kPadButtonX,
    Platform::kPadButtonY,
    Platform::kPadButtonLeftShoulder,
    Platform::kPadButtonRightShoulder,
    Platform::kPadButtonLeft,
    Platform::kPadButtonRight,
    Platform::kPadButtonUp,
    Platform::kPadButtonDown,
    Platform::kPadButtonRestartKey,
    Platform::kPadButtonBackKey,
};

constexpr int kStateUp = 0;
constexpr int kStateHeld = 1;
constexpr int kStatePressed = 3;
constexpr int kStateReleased = 4;

}  // namespace

GameControllerProxy::GameControllerProxy(InputMgr& inputMgr, Platform::Gamepads& pads)
    : m_inputMgr(inputMgr), m_pads(pads) {
  m_joys[0] = std::make_unique<JOY>();
  m_defaultJoy = m_joys[0].get();
}

JOY& GameControllerProxy::joyAt(int index) {
  if (!m_joys[index]) m_joys[index] = std::make_unique<JOY>();
  return *m_joys[index];
}

void GameControllerProxy::start() {
  m_pads.poll();
  // The pads' connection events are answered here, not again at the next poll.
  m_pads.takeEvents();
  for (int slot = 0; slot < Platform::Gamepads::kSlots; ++slot) {
    if (m_pads.isConnected(slot)) assignPresetController(slot, slot);
  }
  if (anySlotHoldsController()) m_inputMgr.setControllerConnected(true);
  Platform::logLine("INPUT", "Finished finding controllers");
}

void GameControllerProxy::pollConnections() {
  m_pads.poll();
  switch (m_pads.takePressSource()) {
    case Platform::PressSource::Keyboard:
      m_inputMgr.setLastDevice(InputDevice::Keyboard);
      break;
    case Platform::PressSource::Controller:
      m_inputMgr.setLastDevice(InputDevice::Pad);
      break;
    case Platform::PressSource::None:
      break;
  }
  for (const Platform::GamepadEvent& event : m_pads.takeEvents()) {
    if (event.kind == Platform::GamepadEvent::Kind::Connected) {
      gameControllerDidConnect(event.slot, event.name);
    } else {
      gameControllerDidDisconnect(event.slot, event.name);
    }
  }
  // The pause button acts through its handler, enabled or not, polled or not.
  for (int controller = 0; controller < Platform::Gamepads::kSlots; ++controller) {
    int presses = m_pads.takePausePresses(controller);
    int player = -1;
    for (int i = 0; i < kSlots && player < 0; ++i) {
      if (m_joys[i] && m_joys[i]->controller == controller) player = i;
    }
    ControllerListener* listener = m_inputMgr.getControllerListener();
    // under a box over the game the pause press is the box's: the game does not hear it (nor
    // when the box went since the last update: it showed when the press came)
    if (m_inputMgr.isModalAlertShowing() || m_inputMgr.getHold().isHeldThisFrame()) listener = nullptr;
    for (int n = 0; n < presses && player >= 0 && listener; ++n)
      listener->onButtonPressed(player, kPauseButton);
  }
}

void GameControllerProxy::gameControllerDidConnect(int controller, const std::string& vendorName) {
  Platform::logLine("INPUT", "Connected game controller: %s", vendorName.c_str());
  m_inputMgr.setControllerConnected(true);
  // Every pad slot is its controller's preset player index.
  assignPresetController(controller, controller);
  if (ControllerListener* listener = m_inputMgr.getControllerListener())
    listener->onControllerConnected(vendorName);
}

void GameControllerProxy::gameControllerDidDisconnect(int controller, const std::string& vendorName) {
  for (auto& joy : m_joys) {
    if (joy && joy->controller == controller) joy->controller = -1;
  }
  // Another pad may still be plugged in: polling goes on while any slot holds one.
  m_inputMgr.setControllerConnected(anySlotHoldsController());
  Platform::logLine("INPUT", "Disconnected game controller: %s", vendorName.c_str());
}

void GameControllerProxy::takeController(int slot, int controller) { joyAt(slot).controller = controller; }

void GameControllerProxy::assignUnknownController(int controller) {
  for (int i = 0; i < kSlots; ++i) {
    JOY& joy = joyAt(i);
    if (!joy.hasController()) {
      takeController(i, controller);
      return;
    }
  }
}

void GameControllerProxy::assignPresetController(int controller, int index) {
  if (index < 0 || index >= kSlots) {
    assignUnknownController(controller);
    return;
  }
  JOY& joy = joyAt(index);
  if (joy.hasController() && joy.controller != controller) {
    assignUnknownController(controller);
    return;
  }
  takeController(index, controller);
}

void GameControllerProxy::updateInputState() {
  ControllerListener* listener = m_inputMgr.getControllerListener();
  for (int slot = 0; slot < kSlots; ++slot) {
    JOY* joy = m_joys[slot].get();
    if (!joy || !joy->hasController()) continue;
    joy->axes[0] = m_pads.getDpadX(joy->controller);
    joy->axes[1] = m_pads.getDpadY(joy->controller);

    std::array<int, JOY::kButtonCount> previous = joy->buttons;
    for (int button : kPolledButtons)
      joy->buttons[button] = m_pads.isButtonDown(joy->controller, button) ? 1 : 0;

    // A pad's B counts only when pressed alone: B with A is read as A. (The keyboard plays
    // no B: its Escape is the back key of its own.)
    constexpr int kB = Platform::kPadButtonB;
    if (joy->buttons[kB] == 1) {
      bool other = false;
      for (int j = 0; j < JOY::kButtonCount; ++j) other = other || (j != kB && joy->buttons[j] == 1);
      if (other) {
        joy->buttons[kB] = 0;
        previous[kB] = 0;
      }
    }

    for (int j = 0; j < JOY::kButtonCount; ++j) {
      bool wasDown = previous[j] == kStateHeld || previous[j] == kStatePressed;
      int raw = joy->buttons[j];
      if (!wasDown) {
        joy->buttons[j] = raw == 1 ? kStatePressed : kStateUp;
      } else {
        joy->buttons[j] = raw == 1 ? kStateHeld : kStateReleased;
      }
    }

    if (!listener) continue;
    // under a box over the game the game hears no press (nor a button held): the box answers
    // them; the ends of those it heard still come
    const bool held = m_inputMgr.isModalAlertShowing() || m_inputMgr.getHold().isHeldThisFrame();
    for (int j = 0; j < JOY::kButtonCount; ++j) {
      switch (joy->buttons[j]) {
        case kStateUp:
          listener->onButtonUp(slot, j);
          break;
        case kStateHeld:
          if (!held) listener->onButtonHeld(slot, j);
          break;
        case kStatePressed:
          if (!held) listener->onButtonPressed(slot, j);
          break;
        case kStateReleased:
          listener->onButtonReleased(slot, j);
          break;
        default:
          break;
      }
    }
  }
}

void GameControllerProxy::resetButtonsStatus() {
  for (auto& joy : m_joys) {
    if (joy && joy->hasController()) joy->buttons.fill(0);
  }
}

void GameControllerProxy::getGamePadPos(int player, float* values, int count) const {
  const JOY* joy = getJoy(player);
  int n = std::clamp(count, 0, 2);
  for (int i = 0; i < n; ++i) values[i] = joy ? joy->axes[i] : 0.0f;
}

void GameControllerProxy::getGamePadButtons(int player, int* values, int count) const {
  const JOY* joy = getJoy(player);
  int n = std::clamp(count, 0, JOY::kButtonCount);
  for (int i = 0; i < n; ++i) values[i] = joy ? joy->buttons[i] : 0;
}

int GameControllerProxy::getGamePadButtonStatus(int player, int button) const {
  if (button == -1) return 0;
  const JOY* joy = getJoy(player);
  return joy ? joy->getButton(button) : 0;
}

bool GameControllerProxy::anySlotHoldsController() const {
  return std::any_of(m_joys.begin(), m_joys.end(),
                     [](const auto& joy) { return joy && joy->hasController(); });
}

const JOY* GameControllerProxy::getJoy(int player) const {
  return (player >= 0 && player < kSlots) ? m_joys[player].get() : nullptr;
}

}  // namespace Vesk
