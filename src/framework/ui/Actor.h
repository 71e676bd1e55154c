#pragma once
// Actor: a view manager that is placed (its current view is painted under its own
// transform) and carries behaviours, elements that run beside its view and act on
// it. Buttons, labels and the controller cursor derive from it.
//
// Each behaviour entry holds one allocation count (through the counting helpers,
// so elements without a memory manager are left alone); entries may be empty.
// Behaviours run from the last entry to the first and one that reports finished
// after its execute is removed in the same frame.

#include <vector>

#include "framework/ui/SmartLocated.h"
#include "framework/ui/ViewMgr.h"
#include "framework/views/ActionPlayerFactory.h"

namespace Vesk {

class Actor : public ViewMgr, public SmartLocated, public ActionPlayerFactory {
 public:
  Actor() = default;
  /// clearBehaviours, then the view manager's destruction.
  ~Actor() override;

  /// Grows the list to index + 1 when needed; the old entry gives up its count, the
  /// new element is used, stored and, when not null, started.
  virtual void setBehaviour(int index, GameElement* behaviour);
  /// Empties the element's entry and gives up its count; the element must be present.
  virtual void removeBehaviour(GameElement* behaviour);
  /// Every entry gives up its count; the list becomes empty.
  virtual void clearBehaviours();
  virtual void setMainBehaviour(GameElement* behaviour) { setBehaviour(0, behaviour); }
  virtual void playMainAction(Action* action, ActionPlayerFactory* factory) {
    playAction(0, action, factory);
  }
  /// A null action empties the entry; else the player made by the factory (this actor
  /// when null) becomes behaviour index, the entry holding its only count.
  virtual void playAction(int index, Action* action, ActionPlayerFactory* factory);

  /// The drawable's player, with this actor as the factory of its inner views.
  View* createPlayer(Drawable* drawable) override;

  const std::vector<GameElement*>& getBehaviours() const { return m_behaviours; }

  void load() override;
  void release() override;
  void start() override;
  void stop() override;
  /// Not active: -1. The behaviours, then the view manager.
  int32_t execute(int64_t stepMs) override;
  /// Not visible: nothing. The view manager's paint under the actor's matrix.
  void paint(Graphic* graphic) override;

 private:
  std::vector<GameElement*> m_behaviours;
};

}  // namespace Vesk
