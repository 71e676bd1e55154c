#pragma once
// GameElementWrapper and GameElementFX: elements that wrap another element, their
// target, and change how it is executed or painted. A view manager applies at most
// one effect to its current view (ViewMgr::setEffect) and tells the effect its
// target again before every execute and paint. The target is neither counted nor
// owned by the wrapper.
//
// Unless an effect says otherwise: created visible and active without a target;
// load, release, stop and stopNow do nothing.

#include "framework/elements/GameElement.h"

namespace Vesk {

class GameElementWrapper : public GameElement {
 public:
  GameElementWrapper() = default;
  ~GameElementWrapper() override = default;

  /// The element to wrap; null detaches it. Not counted.
  virtual void setTarget(GameElement* target) { m_target = target; }
  GameElement* getTarget() const { return m_target; }

  void load() override {}
  void release() override {}
  void stop() override {}
  void stopNow() override {}

 protected:
  GameElement* m_target = nullptr;
};

/// The type a view manager accepts as its effect.
class GameElementFX : public GameElementWrapper {};

}  // namespace Vesk
