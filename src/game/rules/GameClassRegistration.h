#pragma once
// registerGameClasses: every game class with a data form, into the engine's
// factory maps (next to registerEngineClasses).
//
// The game's events and stims come from one table (gameEventClasses), entered
// into the event factory by registerGameEvents. Tav_EventSpawnReward is a base
// only and stays out of it: data always names one of its forms.

#include <span>

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

void registerGameClasses(const EngineFactoryMaps& maps);

/// Every game event and stim class, as its factory entry (creator, kind test, id, name).
std::span<const ClassFactoryEntry> gameEventClasses();
/// Writes every entry of gameEventClasses into events (again, when they are there).
void registerGameEvents(ClassFactoryMap& events);

}  // namespace ORV
