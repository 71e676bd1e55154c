#pragma once
// ButtonsNavigator: moves a focus between buttons along explicit links, driven by
// key numbers of the input manager. Every menu owns one and runs it each frame.
// A released key of a direction moves the focus along the focused button's first
// link of that direction; a released key of action 0 releases the focused button.
// Child navigators lose their focus whenever this one's focus is set.

#include <map>
#include <utility>
#include <vector>

#include "framework/elements/GameElement.h"

namespace Vesk {

class Button;

class ButtonsNavigator final : public GameElement {
 public:
  static constexpr int kRight = 1;
  static constexpr int kLeft = 2;
  static constexpr int kDown = 4;
  static constexpr int kUp = 8;

  /// Binds the default keys of the four directions and of action 0.
  ButtonsNavigator();

  /// The old focus loses its pulse, the new one (if any) gets it; children lose theirs.
  void setFocus(Button* button);
  Button* getFocus() const { return m_focused; }
  /// From `from`, a released key of `direction` moves the focus to `to`.
  void addLink(Button* from, int direction, Button* to) { m_links[from].emplace_back(direction, to); }
  void addChild(ButtonsNavigator* child) { m_children.push_back(child); }
  void bindDirectionKey(int direction, int key) { m_directionKeys[direction].push_back(key); }
  void bindActionKey(int action, int key) { m_actionKeys[action].push_back(key); }

  int32_t execute(int64_t stepMs) override;

 private:
  bool wasKeyReleased(const std::vector<int>& keys) const;

  std::map<Button*, std::vector<std::pair<int, Button*>>> m_links;
  std::map<int, std::vector<int>> m_directionKeys;
  std::map<int, std::vector<int>> m_actionKeys;
  Button* m_focused = nullptr;
  std::vector<ButtonsNavigator*> m_children;
};

}  // namespace Vesk
