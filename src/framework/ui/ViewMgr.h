#pragma once
// ViewMgr: an element that shows one current view (any game element), with an
// optional effect wrapping that view or an optional transition to the next view.
// Every menu and every actor of the UI toolkit is a view manager.
//
// Counting: the manager holds one allocation count on its current view (and one
// load count while it is loaded), through the if-managed helpers, so views
// without a memory manager are left alone. Effects and transitions are neither
// counted nor owned.
//
// The manager never ends a game state: execute always returns -1.

#include "framework/elements/GameElement.h"

namespace Vesk {

class GameElementFX;
class GmElmtTransitionMaker;

/// Told when a view transition has finished.
class ViewTransitionCallBack {
 public:
  virtual ~ViewTransitionCallBack() = default;
  virtual void onViewTransitionFinished(GameElement* newView) = 0;
};

class ViewMgr : public GameElement {
 public:
  ViewMgr() = default;
  /// Gives up the count on the current view.
  ~ViewMgr() override;

  /// Replaces the current view at once: uses the new one; when loaded, releases the
  /// old one; unuses the old one; when loaded, loads the new one.
  void setView(GameElement* view);
  GameElement* getView() const { return m_currentView; }
  /// Stops the old effect; the new one gets the current view as target and starts.
  void setEffect(GameElementFX* effect);
  GameElementFX* getEffect() const { return m_effect; }
  /// Stores the transition; a non-null one is told the current view.
  void setTransition(GmElmtTransitionMaker* transition);
  GmElmtTransitionMaker* getTransition() const { return m_transition; }
  /// Through the transition when there is one (the view becomes current when it
  /// finishes); else the current view stops and the new one is set and started.
  void changeView(GameElement* view);
  /// The transition's next view, or null.
  GameElement* getTransitionTarget() const;
  /// True while the transition has a change of view in progress (false without one).
  bool isInTransition() const;
  void setTransitionCallBack(ViewTransitionCallBack* callBack) { m_transitionCallBack = callBack; }
  void setTimeScale(float timeScale) { m_timeScale = timeScale; }
  float getTimeScale() const { return m_timeScale; }
  bool isLoaded() const { return m_loaded; }

  /// Loads the current view, then marks the manager loaded.
  void load() override;
  /// Releases the current view, then marks the manager unloaded.
  void release() override;
  /// Active and visible, the current view started, time scale back to 1.
  void start() override;
  /// Inactive and invisible, the current view stopped; a transition is stopped and emptied.
  void stop() override;
  int32_t execute(int64_t stepMs) override;
  /// The effect, the running transition or the current view; the visible flag is
  /// not tested here (subclasses and owners decide).
  void paint(Graphic* graphic) override;

 private:
  bool m_loaded = false;
  GameElement* m_currentView = nullptr;
  GameElementFX* m_effect = nullptr;
  GmElmtTransitionMaker* m_transition = nullptr;
  ViewTransitionCallBack* m_transitionCallBack = nullptr;
  float m_timeScale = 1.0f;
};

}  // namespace Vesk
