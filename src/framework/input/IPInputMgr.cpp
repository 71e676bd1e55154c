/*
 * Connects the input manager to its pads, owned or borrowed, by giving it a controller proxy built
 * on them.
 */
#include "framework/input/IPInputMgr.h"

#include "framework/input/GameControllerProxy.h"
#include "platform/input/Gamepads.h"

namespace Vesk {

IPInputMgr::IPInputMgr()
    : m_ownPads(std::make_unique<Platform::Gamepads>(Platform::Gamepads::Source::System)),
      m_pads(m_ownPads.get()) {
  setControllerProxy(std::make_unique<GameControllerProxy>(*this, *m_pads));
}

// m_ownPads stays null here, so the destructor leaves the caller's pads alone.
IPInputMgr::IPInputMgr(Platform::Gamepads& pads) : m_pads(&pads) {
  setControllerProxy(std::make_unique<GameControllerProxy>(*this, *m_pads));
}

IPInputMgr::~IPInputMgr() {
  // The proxy refers to the pads: it goes first.
  setControllerProxy(nullptr);
}

}  // namespace Vesk
