/*
 * Samples the hero's place once per update while he is airborne and joins the samples into one log
 * line when the flight ends. update checks for an end first (death, then water, then an edge under
 * him) and only then adds a point, so the frame that ends a flight adds none. For each point a
 * downward ray finds the drop to the nearest edge, and region lookups along that drop decide
 * whether it hurts. m_flying and m_points carry the flight from frame to frame; finish writes and
 * clears them, while reset clears them without writing.
 */
#include "frontend/level/HeroFlightLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actors/Actor.h"
#include "engine/core/PhysContact.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroSwimming.h"
#include "game/rules/Tav_GameMaterial_Template.h"
#include "platform/Log.h"

namespace {

constexpr std::uint32_t kAnyBody = 0xffffffffu;
/// How far under an edge a point is taken to lie inside what the edge bounds.
constexpr float kInside = 0.1f;

// Reads the regions at one point and compares type ids, so overlapping regions are all considered
// and one match is enough.
bool isInRegion(float depth, ORV::Vector2 point, std::uint32_t type) {
  ORV::RegionHitList hits;
  ORV::collectRegionsAt(depth, point, hits);
  for (std::uint32_t i = 0; i < hits.count; ++i)
    if (hits.hits[i].type == ORV::NameId(type)) return true;
  return false;
}

}  // namespace

void HeroFlightLog::reset() {
  m_flying = false;
  m_points.clear();
}

void HeroFlightLog::update(const ORV::Actor* hero, const ORV::StickToPolylinePhysComponent* physics,
                           bool dead, std::int64_t chronoMs) {
  if (hero == nullptr || physics == nullptr) return;
  const ORV::Vector3 pos = hero->getPos();
  const ORV::Vector2 place(pos.x, pos.y);
  // Region lookups take the depth rounded to the nearest whole number, so 2.6 becomes 3; the ray
  // cast further down uses the unrounded z.
  const float depth = std::floor(pos.z + 0.5f);
  if (dead) {
    if (m_flying) finish("died");
    return;
  }
  if (isInRegion(depth, place, ORV::Tav_HeroSwimming::kWaterRegion)) {
    if (m_flying) finish("water");
    return;
  }
  if (physics->isStuck()) {
    if (m_flying) finish("landed");
    return;
  }
  if (!m_flying) {
    m_flying = true;
    // Starts from the first airborne speed rather than 0, so a flight that only falls reports a
    // negative rise speed.
    m_riseSpeed = physics->getSpeed().y;
    m_startMs = chronoMs;
    m_points.clear();
  } else {
    m_riseSpeed = std::max(m_riseSpeed, physics->getSpeed().y);
  }
  Point point;
  point.x = place.x;
  point.y = place.y;
  // the first edge straight below him, and what it is made of
  if (ORV::PhysWorld* world = ORV::PhysWorld::instance()) {
    ORV::PhysRayHitList hits;
    const ORV::Vector2 below = place - ORV::Vector2(0.0f, kProbeDepth);
    if (world->rayCastBodies(place, below, kAnyBody, hits, pos.z)) {
      // Hits are compared by their fraction along the ray, so a start value above 1 lets the first
      // usable hit win.
      float nearest = 2.0f;
      const ORV::PolyLineEdge* ground = nullptr;
      for (std::uint32_t i = 0; i < hits.m_count; ++i) {
        const ORV::PhysRayHit& hit = hits.m_hits[i];
        ORV::PolyLine* polyline = nullptr;
        const ORV::PolyLineEdge* edge = nullptr;
        ORV::resolvePolylineEdge(ORV::ObjectHandle(hit.m_ownerId), hit.m_firstEdge, polyline, edge);
        // Bodies that resolve to no polyline edge are passed over and cannot count as ground.
        if (edge == nullptr || hit.m_tEnter >= nearest) continue;
        nearest = hit.m_tEnter;
        ground = edge;
      }
      if (ground != nullptr) {
        // The fraction times the ray's length gives the drop: 0.25 of 12 units is 3.
        point.drop = nearest * kProbeDepth;
        const auto* material = ORV::Tav_GameMaterial_Template::findGameMaterial(ground->m_gameMaterial);
        point.hurts = material != nullptr && !material->isHarmless();
      }
    }
  }
  // a death region under him, down to just inside that ground (a death zone's own edge is
  // such ground) or to the probe's depth, a unit at a time
  const float reach = point.drop >= 0.0f ? point.drop + kInside : kProbeDepth;
  // With a drop of 2.5 the reach is 2.6 and the depths tested are 0, 1, 2 and 2.6. The clamp makes
  // the last test land exactly on the reach, which is also what ends the loop. Ground that already
  // hurts skips it.
  for (float down = 0.0f; !point.hurts; down = std::min(down + 1.0f, reach)) {
    point.hurts = isInRegion(depth, place - ORV::Vector2(0.0f, down), ORV::Tav_HeroRegions::kDeathRegion);
    if (down >= reach) break;
  }
  m_points.push_back(point);
}

void HeroFlightLog::finish(const char* ended) {
  m_flying = false;
  if (m_points.empty()) return;
  // Rounds up, so 90 points keep every one, 91 every second and 200 every third.
  const std::size_t every = (m_points.size() + kMaxPoints - 1) / kMaxPoints;
  std::string path;
  char text[48];
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    // The last point is kept even when it falls between steps, so the line shows where the flight
    // ended.
    if (i % every != 0 && i + 1 != m_points.size()) continue;
    const Point& p = m_points[i];
    std::snprintf(text, sizeof(text), " %.1f %.1f %.1f%s", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.drop), p.hurts ? "!" : "");
    path += text;
  }
  Platform::logLine("GAME", "hero flight at %lld ms, rise speed %.1f, %s:%s",
                    static_cast<long long>(m_startMs), static_cast<double>(m_riseSpeed), ended, path.c_str());
  m_points.clear();
}
