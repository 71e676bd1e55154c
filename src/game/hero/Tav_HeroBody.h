#pragma once
// Tav_HeroBody: the hero's shape and size. It keeps his flags word (the
// compact shape, the slide and the power run the front end tests, the sprint,
// the alternative shape, the pedestal, the input lock, the animation variant),
// the phantom shape those bits and swimming choose, the scaled copy of his
// phantom shape his queries use, the three boxes his hold searches with, and
// his scale against the one he was placed with, which a checkpoint reload
// gives back to him.
//
// It stands at the bottom of his floors (Tav_HeroRig.h), on the movement modes
// (the swim shape) and the input road (the lock drops his move input); it sets
// his shapes through the engine's player controller.

#include <cstdint>
#include <memory>

#include "engine/physics/PhysShape.h"

namespace ORV {

class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroRig;

class Tav_HeroBody final {
 public:
  Tav_HeroBody(Tav_HeroRig& rig, const Tav_HeroModes& modes, Tav_HeroInputRoad& input);
  ~Tav_HeroBody();
  Tav_HeroBody(const Tav_HeroBody&) = delete;
  Tav_HeroBody& operator=(const Tav_HeroBody&) = delete;

  // ---- the flags word (the bits are Tav_HeroNumbers::kFlag...)
  std::uint16_t getFlags() const { return m_flags; }
  void setFlags(std::uint16_t flags) { m_flags = flags; }
  /// Any of the bits is set.
  bool hasFlag(std::uint16_t bits) const { return (m_flags & bits) != 0; }
  /// The input lock; locking drops his move input.
  void setInputLock(bool on);
  void setAnimVariantBit(bool on);
  /// The alternative shape; a change refreshes his phantom shape.
  void setAltShapeBit(bool on);
  /// The phantom shape of his bits: the swim shape in water, the compact one for the compact or
  /// alternative shape, else the full one (each when the template has it).
  void refreshPhantomShape();

  // ---- his size
  /// Sizes the hold's query boxes and both shapes by the actor's scale; a hero of a player keeps
  /// his scale ratio for the checkpoint reloads.
  void applyActorScale();
  /// The boxes his hold searches with, sized with him: the room a ledge hang needs, the room under
  /// an actor he hangs on, and the room a rope grab needs.
  PhysShapeBox& hangClearanceBox() { return m_hangClearanceBox; }
  PhysShapeBox& actorHangClearanceBox() { return m_actorHangClearanceBox; }
  PhysShapeBox& ropeGrabBox() { return m_ropeGrabBox; }
  /// The query shape: a copy of the template's phantom shape scaled by the actor's scale.
  void refreshQueryShape();
  /// The query shape goes (his actor's components are cleared).
  void releaseQueryShape();
  /// The scaled copy of his phantom shape his queries use (null without one).
  const PhysShape* getQueryShape() const { return m_queryShape.get(); }
  PhysShape* queryShape() { return m_queryShape.get(); }
  /// 0 shrunk, 1 his placed size, 2 grown.
  std::int32_t compareScaleToInitial() const;
  /// Shrunk: his scale is below the one he was placed with.
  bool isShrunk() const { return compareScaleToInitial() == 0; }
  /// His scale against the one he was placed with, as last applied (1 until then).
  float getScaleRatio() const { return m_scaleRatio; }
  /// After a checkpoint reload: his scale := the placed one times the kept ratio, and applied.
  void restoreScale();

 private:
  Tav_HeroRig& m_rig;
  const Tav_HeroModes& m_modes;
  Tav_HeroInputRoad& m_input;
  std::uint16_t m_flags = 0;
  std::unique_ptr<PhysShape> m_queryShape;
  PhysShapeBox m_hangClearanceBox;
  PhysShapeBox m_actorHangClearanceBox;
  PhysShapeBox m_ropeGrabBox;
  float m_scaleRatio = 1.0f;
};

}  // namespace ORV
