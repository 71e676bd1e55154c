#pragma once
// Actor queries over the AI manager's layers and the faction table: an
// actor's faction, the actors of given factions at a depth, the nearest one
// in front of an actor or inside a box around it, the player nearest to an
// actor, and whether a hit stim applies to a receiver. Depths are the
// actors' z rounded to the nearest whole value.
//
// The game tells the engine about its main player through IMainPlayerSource
// and the camera about its modifier zones through setModifierZoneTest; until
// they are installed there is no player and no zone.

#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class Actor;
class HitStim;

/// The game's main player, as the engine's queries see it.
class IMainPlayerSource {
 public:
  virtual ~IMainPlayerSource() = default;
  virtual ObjectHandle getMainPlayerActor() const = 0;
  virtual bool isMainPlayerDead() const = 0;
};
/// Installs the player source (null: none).
void setMainPlayerSource(const IMainPlayerSource* source);
/// The installed player source, or null.
const IMainPlayerSource* getMainPlayerSource();
/// The game manager's event entry, installed by the game (null: none); triggers send to it.
void setGameManagerListener(IEventListener* listener);
IEventListener* getGameManagerListener();
/// True when a camera modifier zone lies at position (depth: the actor's z).
using ModifierZoneTest = bool (*)(Vector2 position, float depth);
void setModifierZoneTest(ModifierZoneTest test);

/// The actor's registered faction at its rounded depth; 0 when unregistered or -1.
std::int32_t lookupActorFaction(const Actor& actor);
/// The live actors of the layer whose faction has mask in row's cells, in handle order.
void collectFactionActorsAtDepth(std::int32_t row, std::uint32_t mask, float depth, std::vector<Actor*>& out);
/// The nearest candidate other than actor: in front of it (unless anyDirection;
/// the facing is its angle, negated when flipped), of the opposite flip when
/// requireOppositeFlip, strictly closer than maxDistance; the first wins ties.
/// count, when given, gets the number of candidates that qualified.
Actor* findNearestActorInList(const std::vector<Actor*>& list, const Actor& actor, bool flipped,
                              bool anyDirection, std::uint32_t* count, bool requireOppositeFlip,
                              float maxDistance);
/// The nearest candidate inside box, given relative to the actor (x mirrored
/// when mirrored; bounds inclusive).
Actor* findNearestActorInBox(const std::vector<Actor*>& list, const Actor& actor, bool mirrored,
                             const BoundingBox2& box, std::uint32_t* count);
Actor* findNearestFactionActor(std::uint32_t mask, const Actor& actor, bool flipped, bool anyDirection,
                               std::uint32_t* count, bool requireOppositeFlip, float maxDistance);
/// findNearestFactionActor with the target bit.
Actor* findNearestTarget(const Actor& actor, bool flipped, bool anyDirection, std::uint32_t* count,
                         bool requireOppositeFlip, float maxDistance);
Actor* findNearestFactionActorInBox(std::uint32_t mask, const Actor& actor, bool mirrored,
                                    const BoundingBox2& box, std::uint32_t* count);
Actor* findNearestTargetInBox(const Actor& actor, bool mirrored, const BoundingBox2& box,
                              std::uint32_t* count);
/// The live main player when alive and its z lies in [depth - 0.5, depth + 0.5).
void collectPlayersAtDepth(float depth, std::vector<Actor*>& out);
Actor* findPlayerNearActor(const Actor& actor);
/// Inside a camera modifier zone: the last player of the layer; else findPlayerNearActor.
Actor* findPlayerForActor(const Actor& actor);
/// Whether the receiver row reacts to the stim's hit (bit 1); hurts gets bit 2.
/// The column is the stim's faction, or its sender's for -1; false without a live sender.
bool queryStimFactionHitBits(const HitStim& stim, std::int32_t row, std::uint32_t* hurts);
/// Whether hits of the stim's faction hurt the receiver row (bit 2).
bool testStimFactionBit2(const HitStim& stim, std::int32_t row);

}  // namespace ORV
