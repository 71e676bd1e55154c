#pragma once
// ScoreFeed: what the game flow tells the score manager (game events, achievement
// counters) and asks it (whether a score page covers the game). Each call does
// nothing, or answers no, while there is no score manager.

#include <cstdint>

namespace ScoreFeed {

/// A game event to every achievement (1 another level started, 2 the run broken).
void notifyEvent(int32_t event);
/// Adds to an achievement counter of the game's table.
void addToAchievement(int32_t index, int32_t amount);
/// Whether a score page covers the game (touches and buttons are then not the game's).
bool isOverlayShown();

}  // namespace ScoreFeed
