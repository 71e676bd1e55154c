#pragma once
// The heroes a player can choose from in the heroes menu.

struct Heroes {
  static constexpr int HERO_COUNT = 6;
};
