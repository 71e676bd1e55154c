#pragma once
// registerGameClasses: every game class with a data form, into the engine's
// factory maps, after the engine's own (registerEngineClasses runs first, so a
// caller that registers only the game's classes gets the engine's too).
//
// By map, in this order: components, events and stims, the swing animation
// node, component templates, AI behaviour templates, AI action templates,
// stand-alone templates (the game material and the game configuration). A
// class joins here when it is built: data naming a class that is not
// registered drops that element.
//
// The game's events and stims come from one table (gameEventClasses), entered
// into the event factory by registerGameEvents. Tav_EventSpawnReward is a base
// only and stays out of it: data always names one of its forms.

#include <span>

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/EngineFactoryMaps.h"

namespace ORV {

/// Registers the engine's classes and then the game's into maps (a null map is skipped).
void registerGameClasses(const EngineFactoryMaps& maps);

/// Every game event and stim class, as its factory entry (creator, kind test, id, name).
std::span<const ClassFactoryEntry> gameEventClasses();
/// Writes every entry of gameEventClasses into events (again, when they are there).
void registerGameEvents(ClassFactoryMap& events);

}  // namespace ORV
