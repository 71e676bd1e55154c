#pragma once
// The game state the shell runs until the main game state exists: a state that
// only fills the screen with one colour.
//
//   IdleState (id 0): runs for ever. It logs the touches and controller buttons
//   the input manager hands it, so a replayed script can be checked from outside.

#include <cstdint>

#include "framework/app/GameState.h"

/// A game state painted as one plain colour.
class PlainColourState : public Vesk::GameState {
 public:
  struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
  };

  explicit PlainColourState(Colour colour) : m_colour(colour) {}

  Colour getColour() const { return m_colour; }

  /// When visible: clears the screen to the colour through the renderer (nothing without one).
  void paint(Vesk::Graphic* graphic) override;

 private:
  Colour m_colour;
};
