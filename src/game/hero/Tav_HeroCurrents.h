#pragma once
// Tav_HeroCurrents: the flows that carry the hero. A "current" region moves
// him each frame along its owner's angle at its material's speed (along his
// edge on the ground, by a teleport of his own in the air); leaving one hands
// its push to his physics' speed, so he keeps the way it took him.
//
// His controller owns it and runs it every update after the regions are found.
// It stands on the floor around him (Tav_HeroRig.h), on the regions; it moves
// him only through his actor and physics.

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class CharacterPhysics;
class Tav_HeroRegions;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroCurrents final {
 public:
  Tav_HeroCurrents(Tav_HeroRig& rig, const Tav_HeroRegions& regions) : m_rig(rig), m_regions(regions) {}
  Tav_HeroCurrents(const Tav_HeroCurrents&) = delete;
  Tav_HeroCurrents& operator=(const Tav_HeroCurrents&) = delete;

  /// The first current of his regions carries him over the step's time (none while dead or disabled).
  void update(const Tav_HeroStep& step);
  /// A teleport: he is in no current until the next update finds one.
  void forget();
  /// The current region he is in (0: none) and its push (units a second).
  ObjectHandle getRegion() const { return m_region; }
  Vector2 getPush() const { return m_push; }

 private:
  /// Moves the actor by offset: along his edge on the ground, else through a teleport at his depth and angle.
  void moveBy(CharacterPhysics* physics, Vector2 offset);

  Tav_HeroRig& m_rig;
  const Tav_HeroRegions& m_regions;
  ObjectHandle m_region{0u};
  Vector2 m_push;
};

}  // namespace ORV
