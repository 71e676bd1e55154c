/*
 * Forwards life-cycle calls, frame steps and painting to the children in array order, so the first
 * child runs first and is painted beneath the later ones. In managing mode, load and release go
 * through the counted Resource helpers; otherwise the children's own methods are called directly.
 * The loaded flag links the two halves: it tells a later add or remove whether the child must also
 * gain or lose a load.
 */
#include "framework/elements/GameElementAggregate.h"

#include "framework/graphics/AARectangle.h"

namespace Vesk {

GameElementAggregate::GameElementAggregate(bool managesResources) : m_managesResources(managesResources) {}

GameElementAggregate::~GameElementAggregate() {
  if (!m_managesResources) return;
  for (uint16_t i = 0; i < m_children.getCount(); ++i) Resource::unuseIfManaged(m_children.get(i));
}

// The use count is taken before any load, so the child is held by the time its resources come in.
// A child that joins a loaded aggregate catches up here, since load has already passed.
void GameElementAggregate::countNewChild(GameElement* element) {
  if (!m_managesResources) return;
  Resource::useIfManaged(element);
  if (m_loaded) Resource::loadIfManaged(element);
}

void GameElementAggregate::addElement(GameElement* element) {
  m_children.append(element);
  countNewChild(element);
}

void GameElementAggregate::addElementFirst(GameElement* element) {
  m_children.insert(0, element);
  countNewChild(element);
}

void GameElementAggregate::removeElement(GameElement* element) {
  GameElement* removed = m_children.remove(element);
  // A null result means the element was not a child, so no counts were taken for it and none may
  // be given back.
  if (!removed || !m_managesResources) return;
  if (m_loaded) Resource::releaseIfManaged(removed);
  Resource::unuseIfManaged(removed);
}

void GameElementAggregate::load() {
  m_loaded = true;
  for (uint16_t i = 0; i < m_children.getCount(); ++i) {
    GameElement* child = m_children.get(i);
    if (m_managesResources) {
      Resource::loadIfManaged(child);
    } else {
      child->load();
    }
  }
}

void GameElementAggregate::release() {
  for (uint16_t i = 0; i < m_children.getCount(); ++i) {
    GameElement* child = m_children.get(i);
    if (m_managesResources) {
      Resource::releaseIfManaged(child);
    } else {
      child->release();
    }
  }
  m_loaded = false;
}

void GameElementAggregate::start() {
  setActive(true);
  setVisible(true);
  for (uint16_t i = 0; i < m_children.getCount(); ++i) m_children.get(i)->start();
}

void GameElementAggregate::stop() {
  setActive(false);
  setVisible(false);
  for (uint16_t i = 0; i < m_children.getCount(); ++i) m_children.get(i)->stop();
}

void GameElementAggregate::stopNow() {
  stop();
  for (uint16_t i = 0; i < m_children.getCount(); ++i) m_children.get(i)->stopNow();
}

void GameElementAggregate::restart() {
  for (uint16_t i = 0; i < m_children.getCount(); ++i) m_children.get(i)->restart();
}

void GameElementAggregate::enter() {
  m_loaded = true;
  for (uint16_t i = 0; i < m_children.getCount(); ++i) m_children.get(i)->enter();
}

void GameElementAggregate::leave() {
  m_loaded = false;
  for (uint16_t i = 0; i < m_children.getCount(); ++i) m_children.get(i)->leave();
}

int32_t GameElementAggregate::execute(int64_t stepMs) {
  // Only this element's own flag is tested: pause stops the stepping of the children without
  // changing their flags, and paint goes on drawing them while the aggregate is visible.
  if (!isActive() || m_children.getCount() == 0) return -1;
  int32_t result = -1;
  for (uint16_t i = 0; i < m_children.getCount(); ++i) {
    const int32_t childResult = m_children.get(i)->execute(stepMs);
    // Children returning -1, 4 and 7 give 4, and the third still runs. The count is read again on
    // each pass, so a child appended during the loop runs in the same frame.
    if (result < 0 && childResult >= 0) result = childResult;
  }
  return result;
}

void GameElementAggregate::paint(Graphic* graphic) {
  if (!isVisible()) return;
  for (uint16_t i = 0; i < m_children.getCount(); ++i) m_children.get(i)->paint(graphic);
}

AARectangle GameElementAggregate::getBoundingAARect() const {
  AARectangle bounds;
  // Each child must override getBoundingAARect, because the base version asserts.
  for (uint16_t i = 0; i < m_children.getCount(); ++i) bounds.merge(m_children.get(i)->getBoundingAARect());
  return bounds;
}

}  // namespace Vesk
