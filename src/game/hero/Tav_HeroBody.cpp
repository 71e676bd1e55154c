// The hero's flags word, his phantom and query shapes, and his size.

#include "game/hero/Tav_HeroBody.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;

// The complement is computed as an int, so the result is cast back to the 16-bit flags word.
// Clearing 0x4 in 0x5 leaves 0x1, and other bits stay as they were.
std::uint16_t withBit(std::uint16_t flags, std::uint16_t bit, bool on) {
  return static_cast<std::uint16_t>(on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

Tav_HeroBody::Tav_HeroBody(Tav_HeroRig& rig, const Tav_HeroModes& modes, Tav_HeroInputRoad& input)
    : m_rig(rig), m_modes(modes), m_input(input) {}

Tav_HeroBody::~Tav_HeroBody() = default;

// ---- the flags word ------------------------------------------------------------------

void Tav_HeroBody::setAltShapeBit(bool on) {
  // Returning on an unchanged bit avoids setting the phantom shape again for nothing.
  if (on == hasFlag(Hero::kFlagAltShape)) return;
  m_flags = withBit(m_flags, Hero::kFlagAltShape, on);
  refreshPhantomShape();
}

void Tav_HeroBody::setInputLock(bool on) {
  if (on == hasFlag(Hero::kFlagInputLock)) return;
  m_flags = withBit(m_flags, Hero::kFlagInputLock, on);
  // The move input is dropped only on the change to locked. Locking twice clears it once, and
  // unlocking brings nothing back.
  if (on) m_input.clearMoveInput();
}

void Tav_HeroBody::setAnimVariantBit(bool on) { m_flags = withBit(m_flags, Hero::kFlagAnimVariant, on); }

// Swimming wins over the compact bits, but if the template has no swim shape, the compact test
// still runs. setFlags does not call this, so a caller that changes the compact bit through it
// must refresh the shape itself.
void Tav_HeroBody::refreshPhantomShape() {
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  const PhysShape* shape = data->m_phantomShape;
  if (m_modes.get() == Hero::kModeSwim && data->m_swimPhantomShape != nullptr) {
    shape = data->m_swimPhantomShape;
  } else if ((m_flags & (Hero::kFlagCompact | Hero::kFlagAltShape)) != 0 &&
             data->m_compactPhantomShape != nullptr) {
    shape = data->m_compactPhantomShape;
  }
  if (shape != nullptr && m_rig.actor() != nullptr) m_rig.setPhantomShape(shape);
}

// ---- his size ------------------------------------------------------------------------

void Tav_HeroBody::applyActorScale() {
  const Actor* actor = m_rig.actor();
  if (actor == nullptr) return;
  const float s = actor->getScale().x;
  const Tav_PlayerControllerComponent_Template& data = m_rig.tuning();
  // The boxes are sized from the template's values, not their current ones, so repeated calls do
  // not compound the scale.
  m_hangClearanceBox.setHalfExtents(data.m_hangClearanceBoxSize * s);
  m_actorHangClearanceBox.setHalfExtents(data.m_actorHangClearanceBoxSize * s);
  m_ropeGrabBox.setHalfExtents(data.m_ropeGrabBoxSize * s);
  refreshPhantomShape();
  refreshQueryShape();
  // a hero of a player keeps his size against his placed one for the checkpoint reloads
  const float initial = actor->getWorldInitialScale().x;
  // A scale of 1 against a placed 2 keeps 0.5. A placed scale of zero, or a hero without a player,
  // leaves the earlier ratio.
  if (m_rig.playerIndex() != -1 && initial != 0.0f) m_scaleRatio = s / initial;
}

void Tav_HeroBody::refreshQueryShape() {
  const PhysShape* source = m_rig.tuning().m_phantomShape;
  if (source == nullptr || m_rig.actor() == nullptr) {
    m_queryShape.reset();
    return;
  }
  // A held shape is reused only while its class matches the template's, since the copy below
  // writes into it.
  if (m_queryShape != nullptr && m_queryShape->getClassId() != source->getClassId()) m_queryShape.reset();
  if (m_queryShape == nullptr) {
    PhysWorld* world = PhysWorld::instance();
    if (world == nullptr) return;
    m_queryShape.reset(createPhysShapeById(world->getShapeFactory(), source->getClassId()));
    if (m_queryShape == nullptr) return;
  }
  copyShapeScaled(*source, *m_queryShape, m_rig.actor()->getScale());
}

void Tav_HeroBody::releaseQueryShape() { m_queryShape.reset(); }

// Without an actor he counts as his placed size, so isShrunk is false. With a placed scale of 1,
// 0.5 gives 0 and 1.0005 still gives 1.
std::int32_t Tav_HeroBody::compareScaleToInitial() const {
  const Actor* actor = m_rig.actor();
  if (actor == nullptr) return 1;
  const float scale = actor->getScale().x;
  const float initial = actor->getWorldInitialScale().x;
  if (std::fabs(scale - initial) <= 1e-3f) return 1;
  return scale < initial ? 0 : 2;
}

void Tav_HeroBody::restoreScale() {
  Actor* actor = m_rig.actor();
  if (actor == nullptr) return;
  // applyActorScale has to follow, because boxes and shapes still have the old size. For a
  // player's hero it also derives the ratio again from the new scale, which gives the same value.
  actor->setScale(actor->getWorldInitialScale() * m_scaleRatio);
  applyActorScale();
}

}  // namespace ORV
