/*
 * Forwards life cycle calls and frame steps to a list of behaviours first and to the view manager
 * after them. The list changes through setBehaviour, removeBehaviour and clearBehaviours, which
 * keep the allocation counts in step, and execute drops the behaviours that have finished.
 * playAction builds a player for an action and passes it to setBehaviour. Painting involves the
 * view only.
 */
#include "framework/ui/Actor.h"

#include "framework/Assert.h"
#include "framework/graphics/Graphic.h"
#include "framework/views/Drawable.h"
#include "framework/views/View.h"

namespace Vesk {

Actor::~Actor() { clearBehaviours(); }

void Actor::setBehaviour(int index, GameElement* behaviour) {
  if (index < 0) return;
  // Index 3 on an empty list makes four entries, the first three null, which is why the loops
  // below test for null.
  if (static_cast<size_t>(index) >= m_behaviours.size())
    m_behaviours.resize(static_cast<size_t>(index) + 1, nullptr);
  GameElement* old = m_behaviours[static_cast<size_t>(index)];
  Resource::unuseIfManaged(old);
  Resource::useIfManaged(behaviour);
  m_behaviours[static_cast<size_t>(index)] = behaviour;
  if (behaviour) behaviour->start();
}

void Actor::removeBehaviour(GameElement* behaviour) {
  int num = -1;
  for (size_t i = 0; i < m_behaviours.size(); ++i) {
    if (m_behaviours[i] == behaviour) {
      num = static_cast<int>(i);
      break;
    }
  }
  VESK_ASSERT(num != -1);
  Resource::unuseIfManaged(behaviour);
  m_behaviours[static_cast<size_t>(num)] = nullptr;
}

void Actor::clearBehaviours() {
  std::vector<GameElement*> old;
  // The list is emptied before a count is given up, so code run by a behaviour's destruction finds
  // no entries here.
  old.swap(m_behaviours);
  for (GameElement* behaviour : old) Resource::unuseIfManaged(behaviour);
}

void Actor::playAction(int index, Action* action, ActionPlayerFactory* factory) {
  if (!action) {
    setBehaviour(index, nullptr);
    return;
  }
  ActionPlayerFactory* maker = factory ? factory : this;
  GameElement* player = maker->createActionPlayer(this, action);
  // The entry's count becomes the player's only one.
  Resource::useResource(player);
  // The count taken above keeps the player alive until the entry holds its own; it is then handed
  // back.
  setBehaviour(index, player);
  Resource::unuse(player);
}

View* Actor::createPlayer(Drawable* drawable) { return drawable ? drawable->createPlayer(this) : nullptr; }

void Actor::load() {
  for (GameElement* behaviour : m_behaviours) {
    if (behaviour) behaviour->load();
  }
  ViewMgr::load();
}

void Actor::release() {
  for (GameElement* behaviour : m_behaviours) {
    if (behaviour) behaviour->release();
  }
  ViewMgr::release();
}

void Actor::start() {
  for (GameElement* behaviour : m_behaviours) {
    if (behaviour) behaviour->start();
  }
  ViewMgr::start();
}

void Actor::stop() {
  for (GameElement* behaviour : m_behaviours) {
    if (behaviour) behaviour->stop();
  }
  ViewMgr::stop();
}

int32_t Actor::execute(int64_t stepMs) {
  if (!isActive()) return -1;
  // Backwards, so removing a finished behaviour skips no other.
  for (size_t i = m_behaviours.size(); i > 0; --i) {
    // A behaviour may have emptied the list from its own execute.
    if (i > m_behaviours.size()) continue;
    GameElement* behaviour = m_behaviours[i - 1];
    if (!behaviour) continue;
    behaviour->execute(stepMs);
    if (behaviour->isFinished()) {
      // The entry is emptied rather than erased, so the other behaviours keep their indices.
      m_behaviours[i - 1] = nullptr;
      Resource::unuseIfManaged(behaviour);
    }
  }
  return ViewMgr::execute(stepMs);
}

void Actor::paint(Graphic* graphic) {
  if (!isVisible()) return;
  graphic->pushState();
  graphic->multMatrix(getMatrix());
  ViewMgr::paint(graphic);
  graphic->popState();
}

}  // namespace Vesk
