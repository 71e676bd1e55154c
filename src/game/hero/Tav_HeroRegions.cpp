// The regions the hero is in and the force fields that push him there.

#include "game/hero/Tav_HeroRegions.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"

namespace ORV {

// The list is emptied before the manager is looked for, so without a regions manager he counts as
// being in none, not in last frame's.
void Tav_HeroRegions::collect() {
  m_regions.clear();
  if (RegionsManager::instance() == nullptr) return;
  const Vector3 pos = m_rig.actor()->getPos();
  RegionHitList hits;
  // The depth is rounded to the nearest whole number, halves going up: 2.5 gives 3 and -0.5 gives
  // 0.
  collectRegionsAt(std::floor(pos.z + 0.5f), Vector2(pos.x, pos.y), hits);
  for (std::uint32_t i = 0; i < hits.count; ++i) {
    const RegionHit& hit = hits.hits[i];
    m_regions.push_back({hit.type, hit.polyline != nullptr ? hit.polyline->getHandle() : ObjectHandle(0u)});
  }
}

void Tav_HeroRegions::update(const Tav_HeroStep& step) {
  collect();
  // Emptied outside the guard below, so a frame without a world or a motion sums to no push rather
  // than repeating the last one.
  m_forceFields.clear();
  const Actor& actor = *m_rig.actor();
  if (PhysWorld* world = PhysWorld::instance(); world != nullptr && step.motion != nullptr) {
    world->getForceFieldsAt(Vector2(actor.getPos().x, actor.getPos().y), step.motion->getSpeed(),
                            m_forceFields, actor.getPos().z);
  }
  // This answer is kept until the next update, while isInDeathRegion and isInMarkedRegion search
  // the list as it stands.
  m_inSpecialRegion = isIn(kSpecialRegion);
}

bool Tav_HeroRegions::isIn(std::uint32_t type) const {
  return std::any_of(m_regions.begin(), m_regions.end(),
                     [type](const RegionEntry& region) { return region.type == NameId(type); });
}

Vector2 Tav_HeroRegions::sumForceFieldPush() const {
  Vector2 sum;
  for (std::uint32_t i = 0; i < m_forceFields.m_count; ++i) sum = sum + m_forceFields.m_hits[i].m_force;
  return sum;
}

}  // namespace ORV
