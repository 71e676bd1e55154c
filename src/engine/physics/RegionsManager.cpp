/*
 * Keeps region polylines in layers by depth and answers which of them contain a point. Entries
 * hold handles that the queries resolve when asked, so a destroyed polyline gives no hit. Layers
 * are found by exact float comparison, so adding and asking must use the same depth value.
 */
#include "engine/physics/RegionsManager.h"

#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"

namespace ORV {

void RegionsManager::addRegion(ObjectHandle polyline, NameId type, float depth) {
  for (Layer& layer : m_layers) {
    if (layer.depth == depth) {
      layer.regions.push({polyline, type});
      return;
    }
  }
  m_layers.emplace_back();
  m_layers.back().depth = depth;
  m_layers.back().regions.push({polyline, type});
}

void RegionsManager::removeRegion(ObjectHandle polyline) {
  for (Layer& layer : m_layers) {
    for (std::uint32_t i = 0; i < layer.regions.size(); ++i) {
      if (layer.regions[i].polyline == polyline) {
        // The last entry fills the gap, so the order changes: removing A from A, B, C leaves C, B,
        // and findRegionOfType then tries C first.
        layer.regions.removeIndexBySwap(i);
        return;
      }
    }
  }
}

const RegionsManager::RegionArray* RegionsManager::regionsAtDepth(float depth) const {
  for (const Layer& layer : m_layers) {
    if (layer.depth == depth) return &layer.regions;
  }
  return nullptr;
}

namespace {

// A missing manager reads like an unknown depth: the queries find nothing.
const RegionsManager::RegionArray* layerAt(float depth) {
  const RegionsManager* regions = RegionsManager::instance();
  return regions != nullptr ? regions->regionsAtDepth(depth) : nullptr;
}

}  // namespace

PolyLine* findRegionOfType(float depth, NameId type, Vector2 point) {
  const RegionsManager::RegionArray* regions = layerAt(depth);
  if (regions == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < regions->size(); ++i) {
    const RegionEntry& entry = (*regions)[i];
    if (entry.type != type) continue;
    PolyLine* polyline = resolvePolylineHandle(entry.polyline);
    if (polyline != nullptr && polyline->containsPoint(point)) return polyline;
  }
  return nullptr;
}

void collectRegionsAt(float depth, Vector2 point, RegionHitList& out) {
  const RegionsManager::RegionArray* regions = layerAt(depth);
  if (regions == nullptr) return;
  // Counting goes on from the caller's value: a list that arrives with 8 hits takes two more.
  for (std::uint32_t i = 0; i < regions->size() && out.count < RegionHitList::kCapacity; ++i) {
    const RegionEntry& entry = (*regions)[i];
    PolyLine* polyline = resolvePolylineHandle(entry.polyline);
    if (polyline != nullptr && polyline->containsPoint(point)) out.hits[out.count++] = {polyline, entry.type};
  }
}

}  // namespace ORV
