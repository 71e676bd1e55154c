#pragma once
// The game's events and stims, as one table of factory entries (creator, kind
// test, id, name), entered into the event factory by registerGameEvents.
// Tav_EventSpawnReward is a base only and stays out of it: data always names one
// of its forms.

#include <span>

#include "engine/core/ClassFactoryMap.h"

namespace ORV {

/// Every game event and stim class, as its factory entry (creator, kind test, id, name).
std::span<const ClassFactoryEntry> gameEventClasses();
/// Writes every entry of gameEventClasses into events (again, when they are there).
void registerGameEvents(ClassFactoryMap& events);

}  // namespace ORV
