#pragma once
// PlayerData: the player's progress model. Only the selected hero is kept here
// so far: the heroes menu writes it, the front end's hero animations read it.

#include <cstdint>

struct PlayerData {
  /// The selected hero, 0 to 5.
  static inline int32_t currentHero = 0;
};
