/*
 * Passes steps and paints to one of three receivers: an unfinished transition first, else the
 * effect, else the current view itself. With a transition, changeView only begins the change;
 * m_currentView stays the old view until execute sees the transition finish and takes over its
 * current view through setView.
 */
#include "framework/ui/ViewMgr.h"

#include "framework/ui/GameElementFX.h"
#include "framework/ui/GmElmtTransitionMaker.h"

namespace Vesk {

ViewMgr::~ViewMgr() { Resource::unuseIfManaged(m_currentView); }

void ViewMgr::setView(GameElement* view) {
  // The new view is counted before the old one is given up, so setting the same view again never
  // drops its last count.
  Resource::useIfManaged(view);
  GameElement* old = m_currentView;
  if (m_loaded) Resource::releaseIfManaged(old);
  Resource::unuseIfManaged(old);
  m_currentView = view;
  if (m_loaded) Resource::loadIfManaged(view);
}

void ViewMgr::setEffect(GameElementFX* effect) {
  if (m_effect) m_effect->stop();
  m_effect = effect;
  if (m_effect) {
    m_effect->setTarget(m_currentView);
    m_effect->start();
  }
}

void ViewMgr::setTransition(GmElmtTransitionMaker* transition) {
  m_transition = transition;
  if (m_transition) m_transition->setFrom(m_currentView);
}

void ViewMgr::changeView(GameElement* view) {
  if (m_transition) {
    m_transition->startTo(view);
    // Needed because stop empties the transition and setView does not inform it.
    m_transition->setFrom(m_currentView);
    m_transition->start();
    return;
  }
  if (m_currentView) m_currentView->stop();
  setView(view);
  if (view) view->start();
}

GameElement* ViewMgr::getTransitionTarget() const { return m_transition ? m_transition->getNext() : nullptr; }

bool ViewMgr::isInTransition() const { return m_transition && !m_transition->isFinished(); }

void ViewMgr::load() {
  Resource::loadIfManaged(m_currentView);
  // From here on setView also moves the load count from the old view to the new one.
  m_loaded = true;
}

void ViewMgr::release() {
  Resource::releaseIfManaged(m_currentView);
  m_loaded = false;
}

void ViewMgr::start() {
  setActive(true);
  setVisible(true);
  if (m_currentView) m_currentView->start();
  m_timeScale = 1.0f;
}

void ViewMgr::stop() {
  setActive(false);
  setVisible(false);
  if (m_currentView) m_currentView->stop();
  if (m_transition) {
    m_transition->stop();
    // Only the transition forgets the view; the manager keeps m_currentView, so a later start
    // plays it again.
    m_transition->setFrom(nullptr);
    m_transition->startTo(nullptr);
  }
}

int32_t ViewMgr::execute(int64_t stepMs) {
  if (!m_currentView) return -1;
  if (!m_transition || m_transition->isFinished()) {
    // Truncated toward zero, like the integer clock of every view.
    const auto scaled = static_cast<int64_t>(static_cast<float>(stepMs) * m_timeScale);
    if (m_effect) {
      // The target is renewed at each step and paint, as setView replaces the view without telling
      // the effect.
      m_effect->setTarget(m_currentView);
      // An effect that reports an end is dropped at once, without stop.
      if (m_effect->execute(scaled) >= 0) m_effect = nullptr;
    } else {
      m_currentView->execute(scaled);
    }
    return -1;
  }
  // The transition gets the unscaled step; m_timeScale does not apply during a change of view.
  m_transition->execute(stepMs);
  // Tested in the same call: at the next one the finished transition would be passed over above
  // and its view never taken. A change that was called back ends here too, with the old view.
  if (m_transition->isFinished()) {
    GameElement* view = m_transition->getCurrent();
    setView(view);
    if (m_transitionCallBack) m_transitionCallBack->onViewTransitionFinished(view);
  }
  return -1;
}

void ViewMgr::paint(Graphic* graphic) {
  if (!m_currentView) return;
  if (!m_transition || m_transition->isFinished()) {
    if (m_effect) {
      m_effect->setTarget(m_currentView);
      m_effect->paint(graphic);
    } else {
      m_currentView->paint(graphic);
    }
    return;
  }
  m_transition->paint(graphic);
}

}  // namespace Vesk
