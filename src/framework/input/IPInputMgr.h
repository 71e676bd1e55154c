#pragma once
// IPInputMgr: the input manager of this host. Its game controllers come from a
// Platform::Gamepads (its own SDL-backed one by default, or one the caller owns,
// such as a virtual-only set driven by a replay script).

#include <memory>

#include "framework/input/InputMgr.h"

namespace Platform {
class Gamepads;
}

namespace Vesk {

class IPInputMgr final : public InputMgr {
 public:
  /// Opens the host's game controllers.
  IPInputMgr();
  /// Uses the given pads, which must outlive the manager.
  explicit IPInputMgr(Platform::Gamepads& pads);
  ~IPInputMgr() override;

  /// The pads the controllers come from (replays inject into them).
  Platform::Gamepads& getGamepads() { return *m_pads; }

 private:
  std::unique_ptr<Platform::Gamepads> m_ownPads;
  Platform::Gamepads* m_pads = nullptr;
};

}  // namespace Vesk
