/*
 * Joins a list of children to the view manager it derives from; enter loads before it starts,
 * leave stops before it releases, and start and stop switch visibility and activity together.
 */
#include "framework/ui/Menu.h"

#include "framework/graphics/AARectangle.h"
#include "framework/graphics/Graphic.h"
#include "framework/ui/ButtonsNavigator.h"

namespace Vesk {

Menu::Menu() : m_navigator(std::make_unique<ButtonsNavigator>()) {
  setView(&m_content);
  setVisible(false);
  setActive(false);
}

// Members are destroyed before the base class, so the view is detached here, while m_content still
// exists.
Menu::~Menu() { setView(nullptr); }

void Menu::load() {
  m_content.load();
  ViewMgr::load();
}

void Menu::release() {
  ViewMgr::release();
  m_content.release();
}

void Menu::start() {
  setVisible(true);
  setActive(true);
  ViewMgr::start();
}

void Menu::stop() {
  setVisible(false);
  setActive(false);
  ViewMgr::stop();
}

void Menu::stopNow() {
  setVisible(false);
  setActive(false);
  // A virtual call: a derived menu's own stop runs here too.
  stop();
}

void Menu::enter() {
  load();
  start();
}

void Menu::leave() {
  stop();
  release();
}

int32_t Menu::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  m_navigator->execute(stepMs);
  return ViewMgr::execute(stepMs);
}

void Menu::paint(Graphic* graphic) {
  graphic->pushState();
  graphic->translate(m_offsetX, m_offsetY, 0.0f);
  ViewMgr::paint(graphic);
  graphic->popState();
}

AARectangle Menu::getBoundingAARect() const { return m_content.getBoundingAARect(); }

}  // namespace Vesk
