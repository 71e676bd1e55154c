#pragma once
// RegionsManager: the closed polylines that mark typed areas of a level, per
// depth layer. Terrain pieces and point-collision components register their
// polyline here (at their rounded depth) while active; gameplay and physics
// ask which regions contain a point. Layers are matched by exact depth and
// are never removed while the manager lives.
//
// A region whose polyline was destroyed without being removed stays
// registered; the queries skip it.

#include <cstdint>
#include <vector>

#include "engine/core/EngineArray.h"
#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector2.h"

namespace ORV {

class PolyLine;

struct RegionEntry {
  ObjectHandle polyline;
  NameId type;
};

struct RegionHit {
  PolyLine* polyline = nullptr;
  NameId type;
};

/// The caller's fixed result list of collectRegionsAt.
struct RegionHitList {
  static constexpr std::uint32_t kCapacity = 10;
  RegionHit hits[kCapacity];
  std::uint32_t count = 0;
};

class RegionsManager final : public TemplateSingleton<RegionsManager> {
 public:
  using RegionArray = EngineArray<RegionEntry>;

  RegionsManager() = default;
  ~RegionsManager() override = default;

  /// Appends {polyline, type} to the layer of exactly depth (made at the end when missing).
  void addRegion(ObjectHandle polyline, NameId type, float depth);
  /// The first entry of polyline, layer by layer: overwritten by its layer's
  /// last entry, the layer shrinking by one. Nothing when not registered.
  void removeRegion(ObjectHandle polyline);
  /// The regions of the layer of exactly depth, or null.
  const RegionArray* regionsAtDepth(float depth) const;
  std::size_t getLayerCount() const { return m_layers.size(); }

 private:
  struct Layer {
    float depth = 0.0f;
    RegionArray regions;
  };
  std::vector<Layer> m_layers;
};

/// The first region of depth of that type whose live polyline contains point; null when none.
PolyLine* findRegionOfType(float depth, NameId type, Vector2 point);
/// Appends every region of depth whose live polyline contains point, in order,
/// whatever its type. The list is not cleared first; once full, further
/// regions are left out.
void collectRegionsAt(float depth, Vector2 point, RegionHitList& out);

}  // namespace ORV
