#pragma once
// PlayOptions: how the shell has the game played, handed through the application
// to the main game state when it is made.

#include <string>
#include <vector>

struct PlayOptions {
  /// Without the menus the hub is started and played as a level (the shell's --play-hub).
  bool menusShown = true;
  /// The hosts the main menu's text addresses may open (the setting AllowedWebHosts).
  std::vector<std::string> allowedWebHosts;
  /// The log hears of each flight of the hero's and each Vell he takes but a creature's (the
  /// shell's --log-flights): tests follow his path by them.
  bool logFlights = false;
  /// The sibling application's store page is set (the setting SiblingAppStoreUrl): only then does
  /// the world chooser end with the page that offers it.
  bool siblingAppOffered = false;
};
