#include "framework/input/InputHold.h"

#include <algorithm>
#include <utility>

#include "framework/input/InputMgr.h"

namespace Vesk {

std::vector<InputHold::Holder>::iterator InputHold::find(std::string_view name) {
  return std::find_if(m_holders.begin(), m_holders.end(),
                      [name](const Holder& holder) { return holder.name == name; });
}

std::vector<InputHold::Holder>::const_iterator InputHold::find(std::string_view name) const {
  return std::find_if(m_holders.begin(), m_holders.end(),
                      [name](const Holder& holder) { return holder.name == name; });
}

void InputHold::hold(std::string_view name) {
  claimPressesDown();
  m_heldSinceUpdate = true;
  auto it = find(name);
  if (it == m_holders.end()) {
    m_holders.push_back({std::string(name), {}});
  } else {
    it->condition = nullptr;
  }
}

void InputHold::holdWhile(std::string_view name, Condition condition) {
  auto it = find(name);
  if (it == m_holders.end()) {
    m_holders.push_back({std::string(name), std::move(condition)});
    it = m_holders.end() - 1;
  } else {
    it->condition = std::move(condition);
  }
  if (holds(*it)) {
    claimPressesDown();
    m_heldSinceUpdate = true;
  }
}

void InputHold::letGo(std::string_view name) {
  auto it = find(name);
  if (it == m_holders.end()) return;
  // what the holder had down stays its own until let go
  if (holds(*it)) {
    claimPressesDown();
    m_heldSinceUpdate = true;
  }
  m_holders.erase(it);
}

bool InputHold::isHeldBy(std::string_view name) const {
  const auto it = find(name);
  return it != m_holders.end() && holds(*it);
}

bool InputHold::isHeld() const {
  return std::any_of(m_holders.begin(), m_holders.end(),
                     [this](const Holder& holder) { return holds(holder); });
}

bool InputHold::isHolding() const { return isClosingPressHeld() || isHeld(); }

bool InputHold::isKeyDown(int button) const {
  // down, just pressed or just released: the frame of its release still shows it
  return m_input.isGamePadButtonHeld(0, button) || m_input.isGamePadButtonPressed(0, button) ||
         m_input.isGamePadButtonReleased(0, button);
}

void InputHold::claimPressesDown() {
  for (const int button : kClosingKeys) {
    if (isKeyDown(button)) m_claimedKeys |= 1u << button;
  }
  if (m_input.isTouching() || m_input.wasTouching()) m_claimedTouch = true;
}

void InputHold::update() {
  for (const int button : kClosingKeys) {
    // up, or pressed anew: the press the holder had has ended
    const bool ended = !isKeyDown(button) || m_input.isGamePadButtonPressed(0, button);
    if (ended) m_claimedKeys &= ~(1u << button);
  }
  // a frame without the touch went by, or a new touch began
  if (!m_input.wasTouching()) m_claimedTouch = false;
  // a box that went since the last update still showed when the presses taken in now began
  // (answered in this frame's execute, a touch may have begun before or after it)
  if (isHeldThisFrame()) claimPressesDown();
  m_heldSinceUpdate = isHeld();
}

}  // namespace Vesk
