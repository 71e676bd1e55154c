// The hero controller's flags word: the bits that change his shape or lock
// his input, his phantom shape by those bits, and his animation's markers.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

// ---- the flags word and his shape ----------------------------------------------------

namespace {

// Returns a new word and leaves the argument untouched. The cast is needed because | and & work on
// promoted ints. With flags 0b0101 and bit 0b0100, off gives 0b0001 and on gives 0b0101 again.
std::uint16_t withBit(std::uint16_t flags, std::uint16_t bit, bool on) {
  return static_cast<std::uint16_t>(on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

void Tav_PlayerControllerComponent::setAltShapeBit(bool on) {
  // A repeated request stops here, so the phantom shape is refreshed only when the bit really
  // changes.
  if (on == ((m_stateFlags & kFlagAltShape) != 0)) return;
  m_stateFlags = withBit(m_stateFlags, kFlagAltShape, on);
  refreshPhantomShape();
}

void Tav_PlayerControllerComponent::setInputLock(bool on) {
  if (on == ((m_stateFlags & kFlagInputLock) != 0)) return;
  m_stateFlags = withBit(m_stateFlags, kFlagInputLock, on);
  // Move input gathered before the lock is dropped once, as the lock starts. Unlocking brings
  // nothing back.
  if (on) m_inputRoad.clearMoveInput();
}

void Tav_PlayerControllerComponent::setAnimVariantBit(bool on) {
  m_stateFlags = withBit(m_stateFlags, kFlagAnimVariant, on);
}

// Picks one shape by priority: swim, then compact, then the normal one. A swim mode without a swim
// shape still falls through to the compact test, and a missing compact shape leaves the normal one
// in place.
void Tav_PlayerControllerComponent::refreshPhantomShape() {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const PhysShape* shape = data->m_phantomShape;
  if (m_movementMode == kModeSwim && data->m_swimPhantomShape != nullptr) {
    shape = data->m_swimPhantomShape;
  } else if ((m_stateFlags & (kFlagCompact | kFlagAltShape)) != 0 && data->m_compactPhantomShape != nullptr) {
    shape = data->m_compactPhantomShape;
  }
  if (shape != nullptr && m_actor != nullptr) setPhantomShape(shape);
}

void Tav_PlayerControllerComponent::onAnimGameplayEvent(NameId event) {
  // The landing marker ends what startFallLanding began. Other markers are passed on as turn
  // markers.
  if (event == NameId(kLandingOverMarker)) {
    m_fallLanding = false;
    m_ground.resetFacingRequest();
  } else {
    m_ground.onTurnMarker(event);
  }
}

}  // namespace ORV
