#pragma once
// Tav_HeroRegions: where the hero is this frame. The regions his place lies in
// (found again each update at his rounded depth: death, water, a current, the
// special region that holds his pose, the marked region, ...) and the force
// fields that push him there.
//
// His controller owns it and finds them again at the start of every update.
// It stands on the floor around him (Tav_HeroRig.h), on the rig alone.

#include <cstdint>
#include <vector>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysForceField.h"

namespace ORV {

class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroRegions final {
 public:
  /// One region the hero is in.
  struct RegionEntry {
    NameId type;
    ObjectHandle polyline{0u};
  };
  /// Region types: death, a current (a flow that carries the hero along its owner's angle), the
  /// special region that holds his pose, and the marked region.
  static constexpr std::uint32_t kDeathRegion = 0x7fb201e3u;
  static constexpr std::uint32_t kCurrentRegion = 0x914cedebu;
  static constexpr std::uint32_t kSpecialRegion = 0x549524dau;
  static constexpr std::uint32_t kMarkedRegion = 0x25ed6a3cu;

  explicit Tav_HeroRegions(Tav_HeroRig& rig) : m_rig(rig) {}
  Tav_HeroRegions(const Tav_HeroRegions&) = delete;
  Tav_HeroRegions& operator=(const Tav_HeroRegions&) = delete;

  /// The regions he is in, found again (none without a regions manager).
  void collect();
  /// The regions, then the force fields at his place and the step's speed.
  void update(const Tav_HeroStep& step);
  const std::vector<RegionEntry>& getRegions() const { return m_regions; }
  /// The list holds a region of that type.
  bool isIn(std::uint32_t type) const;
  bool isInDeathRegion() const { return isIn(kDeathRegion); }
  bool isInMarkedRegion() const { return isIn(kMarkedRegion); }
  /// He is in the special region that holds his pose (as found by the last update).
  bool isInSpecialRegion() const { return m_inSpecialRegion; }
  /// The force fields he is in this frame.
  const PhysForceFieldHitList& getForceFields() const { return m_forceFields; }
  /// The sum of their pushes (the camera reads it).
  Vector2 sumForceFieldPush() const;

 private:
  Tav_HeroRig& m_rig;
  std::vector<RegionEntry> m_regions;
  PhysForceFieldHitList m_forceFields;
  bool m_inSpecialRegion = false;
};

}  // namespace ORV
