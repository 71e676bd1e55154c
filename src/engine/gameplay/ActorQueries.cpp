/*
 * Finds actors by faction, distance, facing or box, and decides whether a hit stim applies to a
 * receiver. Faction searches take the layer at the actor's rounded z, filter it by the faction
 * table and hand the rest to one of two nearest-actor scans. Player searches bypass the layers and
 * ask the installed player source instead. The installed source, listener and zone test are shared
 * by all callers and may be null.
 */
#include "engine/gameplay/ActorQueries.h"

#include <cfloat>

#include "engine/actors/Actor.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/EventStim.h"
#include "engine/gameplay/AIManager.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

namespace {

// These are plain pointers that nothing here deletes: whoever installs an object must install null
// or another one before destroying it.
const IMainPlayerSource* s_playerSource = nullptr;
IEventListener* s_gameManagerListener = nullptr;
ModifierZoneTest s_modifierZoneTest = nullptr;

// Layers match by exact depth, so lookups and registration must round alike to meet in the same
// layer.
float depthKey(const Actor& actor) { return roundToNearest(actor.getPos().z); }

Vector2 position2D(const Actor& actor) {
  const Vector3 pos = actor.getPos();
  return {pos.x, pos.y};
}

/// The faction a stim hits with: its own, or its sender's for -1; false without a live sender.
bool stimColumn(const HitStim& stim, std::int32_t& column) {
  Actor* sender = resolveActorHandle(stim.getSender());
  if (sender == nullptr) return false;
  // Only -1 defers to the sender, whose faction is read now and not when the stim was made. A live
  // sender is required even when the stim names its own faction.
  column = stim.m_faction != -1 ? stim.m_faction : lookupActorFaction(*sender);
  return true;
}

}  // namespace

void setMainPlayerSource(const IMainPlayerSource* source) { s_playerSource = source; }

const IMainPlayerSource* getMainPlayerSource() { return s_playerSource; }

void setGameManagerListener(IEventListener* listener) { s_gameManagerListener = listener; }

IEventListener* getGameManagerListener() { return s_gameManagerListener; }

void setModifierZoneTest(ModifierZoneTest test) { s_modifierZoneTest = test; }

std::int32_t lookupActorFaction(const Actor& actor) {
  const AIManager* ai = AIManager::instance();
  if (ai == nullptr) return 0;
  const AIData* data = ai->findActorData(actor.getHandle().value(), depthKey(actor));
  // Unregistered, -1 and a real faction 0 all come out as 0, so callers can't tell them apart.
  if (data == nullptr || data->faction == -1) return 0;
  return data->faction;
}

void collectFactionActorsAtDepth(std::int32_t row, std::uint32_t mask, float depth,
                                 std::vector<Actor*>& out) {
  const AIManager* ai = AIManager::instance();
  const FactionManager* factions = FactionManager::instance();
  if (ai == nullptr || factions == nullptr) return;
  std::vector<Actor*> all;
  ai->collectActorsAtDepth(depth, all);
  for (Actor* candidate : all) {
    // The row is the asking side and the column the candidate's faction. That faction is looked up
    // at the candidate's own current z, not at depth, so a candidate must be moved between layers
    // as its z changes or it counts as faction 0.
    if (factions->hasInteractionBits(std::uint32_t(row), std::uint32_t(lookupActorFaction(*candidate)),
                                     mask)) {
      out.push_back(candidate);
    }
  }
}

Actor* findNearestActorInList(const std::vector<Actor*>& list, const Actor& actor, bool flipped,
                              bool anyDirection, std::uint32_t* count, bool requireOppositeFlip,
                              float maxDistance) {
  const Vector2 facing = lookDirectionFromAngle(flipped, actor.getAngle());
  const Vector2 origin = position2D(actor);
  // Squared distances avoid a square root per candidate. FLT_MAX squared overflows to infinity,
  // which no finite distance reaches, so passing FLT_MAX means no limit.
  const float maxDistance2 = maxDistance * maxDistance;
  Actor* best = nullptr;
  float bestDistance2 = FLT_MAX;
  std::uint32_t qualified = 0;
  for (Actor* candidate : list) {
    if (candidate == nullptr || candidate == &actor) continue;
    // The comparison uses the flipped argument, which need not equal the actor's own flip.
    if (requireOppositeFlip && candidate->isFlipped() == flipped) continue;
    const Vector2 d = position2D(*candidate) - origin;
    // A zero dot product fails too: a candidate exactly at right angles to the facing, or on the
    // same spot, counts only with anyDirection.
    if (!anyDirection && facing.dot(d) <= 0.0f) continue;
    const float distance2 = d.lengthSquared();
    if (distance2 >= maxDistance2) continue;
    ++qualified;
    if (distance2 < bestDistance2) {
      bestDistance2 = distance2;
      best = candidate;
    }
  }
  // Written even when nothing qualified, so the caller gets 0 along with the null result.
  if (count != nullptr) *count = qualified;
  return best;
}

Actor* findNearestActorInBox(const std::vector<Actor*>& list, const Actor& actor, bool mirrored,
                             const BoundingBox2& box, std::uint32_t* count) {
  const Vector2 origin = position2D(actor);
  // Mirroring negates and swaps the x bounds so that left stays below right: a box from 1 to 3
  // around x = 10 covers 11 to 13, mirrored 7 to 9.
  const float left = (mirrored ? -box.max.x : box.min.x) + origin.x;
  const float right = (mirrored ? -box.min.x : box.max.x) + origin.x;
  const float bottom = box.min.y + origin.y;
  const float top = box.max.y + origin.y;
  Actor* best = nullptr;
  float bestDistance2 = FLT_MAX;
  std::uint32_t inside = 0;
  for (Actor* candidate : list) {
    if (candidate == nullptr || candidate == &actor) continue;
    const Vector2 p = position2D(*candidate);
    // The candidate's position is tested, not its world box, so an actor that merely reaches into
    // the box is left out.
    if (p.x < left || p.x > right || p.y < bottom || p.y > top) continue;
    ++inside;
    const float distance2 = (p - origin).lengthSquared();
    if (distance2 < bestDistance2) {
      bestDistance2 = distance2;
      best = candidate;
    }
  }
  if (count != nullptr) *count = inside;
  return best;
}

Actor* findNearestFactionActor(std::uint32_t mask, const Actor& actor, bool flipped, bool anyDirection,
                               std::uint32_t* count, bool requireOppositeFlip, float maxDistance) {
  std::vector<Actor*> candidates;
  // The actor itself may be among the candidates when the table relates its faction to itself; the
  // scan skips it.
  collectFactionActorsAtDepth(lookupActorFaction(actor), mask, depthKey(actor), candidates);
  return findNearestActorInList(candidates, actor, flipped, anyDirection, count, requireOppositeFlip,
                                maxDistance);
}

Actor* findNearestTarget(const Actor& actor, bool flipped, bool anyDirection, std::uint32_t* count,
                         bool requireOppositeFlip, float maxDistance) {
  return findNearestFactionActor(FactionManager::kTargetBit, actor, flipped, anyDirection, count,
                                 requireOppositeFlip, maxDistance);
}

Actor* findNearestFactionActorInBox(std::uint32_t mask, const Actor& actor, bool mirrored,
                                    const BoundingBox2& box, std::uint32_t* count) {
  std::vector<Actor*> candidates;
  collectFactionActorsAtDepth(lookupActorFaction(actor), mask, depthKey(actor), candidates);
  return findNearestActorInBox(candidates, actor, mirrored, box, count);
}

Actor* findNearestTargetInBox(const Actor& actor, bool mirrored, const BoundingBox2& box,
                              std::uint32_t* count) {
  return findNearestFactionActorInBox(FactionManager::kTargetBit, actor, mirrored, box, count);
}

void collectPlayersAtDepth(float depth, std::vector<Actor*>& out) {
  if (s_playerSource == nullptr || s_playerSource->isMainPlayerDead()) return;
  Actor* player = resolveActorHandle(s_playerSource->getMainPlayerActor());
  if (player == nullptr) return;
  const float z = player->getPos().z;
  // The half-open range gives each z one whole depth: at depth 2, 1.5 is in and 2.5 is out.
  if (z >= depth - 0.5f && z < depth + 0.5f) out.push_back(player);
}

Actor* findPlayerNearActor(const Actor& actor) {
  std::vector<Actor*> players;
  collectPlayersAtDepth(depthKey(actor), players);
  // With any direction allowed and no distance limit, this returns the collected player unless it
  // is the actor itself.
  return findNearestActorInList(players, actor, false, true, nullptr, false, FLT_MAX);
}

Actor* findPlayerForActor(const Actor& actor) {
  std::vector<Actor*> players;
  collectPlayersAtDepth(depthKey(actor), players);
  if (players.empty()) return nullptr;
  // The list holds at most one player, so the zone matters chiefly when actor is that player: here
  // it is returned, while the search below would skip it.
  if (s_modifierZoneTest != nullptr && s_modifierZoneTest(position2D(actor), actor.getPos().z))
    return players.back();
  return findNearestActorInList(players, actor, false, true, nullptr, false, FLT_MAX);
}

bool queryStimFactionHitBits(const HitStim& stim, std::int32_t row, std::uint32_t* hurts) {
  std::int32_t column = 0;
  if (!stimColumn(stim, column)) return false;
  const FactionManager* factions = FactionManager::instance();
  // Without a faction table the cell is 0, so nothing hits or hurts.
  const std::uint32_t cell =
      factions != nullptr ? factions->interactionFlags(std::uint32_t(row), std::uint32_t(column)) : 0u;
  // Set whenever the sender is live, even if the result is false for want of the hit bit; without
  // a live sender it keeps the caller's value.
  if (hurts != nullptr) *hurts = (cell >> 2) & 1u;
  return (cell & FactionManager::kHitBit) != 0;
}

bool testStimFactionBit2(const HitStim& stim, std::int32_t row) {
  std::int32_t column = 0;
  if (!stimColumn(stim, column)) return false;
  const FactionManager* factions = FactionManager::instance();
  return factions != nullptr &&
         factions->hasInteractionBits(std::uint32_t(row), std::uint32_t(column), FactionManager::kHurtBit);
}

}  // namespace ORV
