// MainGameState: the play menus (levels, results, tooth, pause): their part of
// building the menus and the routing of their buttons.
#include "frontend/MainGameState.h"

void MainGameState::createPlayMenus() {}

void MainGameState::createInGameMenus() {}

void MainGameState::destroyPlayMenus() {}

Vesk::GameElement* MainGameState::getLevelsMenuView() { return nullptr; }

bool MainGameState::routePauseButtons(Vesk::Button* /*button*/) { return false; }

bool MainGameState::routeLevelButtons(Vesk::Button* /*button*/) { return false; }

bool MainGameState::routeToothButtons(Vesk::Button* /*button*/) { return false; }

bool MainGameState::routeResultsButtons(Vesk::Button* /*button*/) { return false; }
