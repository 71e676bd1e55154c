/*
 * Moves a focus from button to button by polling for key releases. Each execute first follows the
 * focused button's links and may hand the focus on, then checks the action keys, so an action key
 * released in the same frame falls on the newly focused button.
 */
#include "framework/ui/ButtonsNavigator.h"

#include "framework/input/InputMgr.h"
#include "framework/ui/Button.h"

namespace Vesk {

ButtonsNavigator::ButtonsNavigator() {
  m_directionKeys[kDown] = {3, 56};
  m_directionKeys[kUp] = {1, 54};
  m_directionKeys[kRight] = {0, 53};
  m_directionKeys[kLeft] = {2, 55};
  m_actionKeys[0] = {10, 88};
}

void ButtonsNavigator::setFocus(Button* button) {
  // The old button is told before the new one, so setting the focus to the button that already has
  // it leaves it focused.
  if (m_focused) m_focused->setFocused(false);
  m_focused = button;
  if (m_focused) m_focused->setFocused(true);
  for (ButtonsNavigator* child : m_children) child->setFocus(nullptr);
}

bool ButtonsNavigator::wasKeyReleased(const std::vector<int>& keys) const {
  const InputMgr* input = InputMgr::getSingleton();
  for (int key : keys) {
    if (input->wasButtonDown(key) && !input->isButtonDown(key)) return true;
  }
  return false;
}

int32_t ButtonsNavigator::execute(int64_t) {
  if (m_focused) {
    auto links = m_links.find(m_focused);
    if (links != m_links.end()) {
      for (const auto& [direction, target] : links->second) {
        auto keys = m_directionKeys.find(direction);
        if (keys != m_directionKeys.end() && wasKeyReleased(keys->second)) {
          setFocus(target);
          break;
        }
      }
    }
  }
  for (int action = 0; action < 3; ++action) {
    auto keys = m_actionKeys.find(action);
    if (keys == m_actionKeys.end() || !wasKeyReleased(keys->second)) continue;
    // Only action 0 has a meaning: the focused button is released.
    if (action == 0 && m_focused) m_focused->onReleased();
  }
  return -1;
}

}  // namespace Vesk
