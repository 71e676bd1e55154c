/*
 * Supplies default bodies, so none of the calls is pure virtual and an implementer overrides just
 * those it needs.
 */
#include "frontend/menus/LevelControl.h"

void LevelControl::restartLevel() {}

void LevelControl::continuePlay() {}

void LevelControl::quitLevel() {}

void LevelControl::setReturnToMenus(bool) {}

bool LevelControl::isSelectedHeroInScene() const { return true; }

void LevelControl::respawnHero() {}

void LevelControl::playHeroAnimation(int) {}

void LevelControl::faceHeroToTheMenus() {}
