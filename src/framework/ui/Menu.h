#pragma once
// Menu: the container of the front end. A view manager whose current view is its
// own list of children (buttons, labels, sub-views), painted at an offset, with a
// buttons navigator that runs every frame before the children. Every menu and
// page of the front end derives from it.
//
// A menu is created invisible and inactive. An inactive menu does not run (a
// confirm popup deactivates its parent menu while it is shown); painting is left
// to the owner, which decides what to paint.

#include <memory>

#include "framework/elements/GameElementAggregate.h"
#include "framework/ui/ViewMgr.h"

namespace Vesk {

class ButtonsNavigator;

class Menu : public ViewMgr {
 public:
  Menu();
  ~Menu() override;

  /// Appends a child (not counted, not owned).
  void addChild(GameElement* child) { m_content.addElement(child); }
  void removeChild(GameElement* child) { m_content.removeElement(child); }
  GameElementAggregate& getContent() { return m_content; }
  ButtonsNavigator& getNavigator() { return *m_navigator; }
  void setOffset(float x, float y) {
    m_offsetX = x;
    m_offsetY = y;
  }
  float getOffsetX() const { return m_offsetX; }
  float getOffsetY() const { return m_offsetY; }

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  void stopNow() override;
  bool isStopped() const override { return !isActive(); }
  bool isFinished() const override { return !isActive(); }
  void enter() override;
  void leave() override;
  /// Not active: -1. The navigator, then the view manager.
  int32_t execute(int64_t stepMs) override;
  /// The view manager's paint translated by the offset.
  void paint(Graphic* graphic) override;
  AARectangle getBoundingAARect() const override;

 private:
  float m_offsetX = 0.0f;
  float m_offsetY = 0.0f;
  std::unique_ptr<ButtonsNavigator> m_navigator;
  GameElementAggregate m_content{false};
};

}  // namespace Vesk
