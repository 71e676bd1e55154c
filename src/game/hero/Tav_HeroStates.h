#pragma once
// The hero's 22 states, all families (see Tav_HeroState.h); which state follows
// which, and who else enters one: docs/hero-states.md.

#include "game/hero/Tav_HeroAttackStates.h"
#include "game/hero/Tav_HeroDeathStates.h"
#include "game/hero/Tav_HeroGroundAirStates.h"
#include "game/hero/Tav_HeroHangStates.h"
#include "game/hero/Tav_HeroHitStates.h"
#include "game/hero/Tav_HeroState.h"
#include "game/hero/Tav_HeroSwimState.h"
#include "game/hero/Tav_HeroWallSwingStates.h"
