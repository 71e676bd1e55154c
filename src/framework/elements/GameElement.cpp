/*
 * Builds the default life cycle out of the virtual setters and hooks, so a subclass that overrides
 * setActive, setVisible, load or release also changes what start, stop, enter and leave do.
 */
#include "framework/elements/GameElement.h"

#include "framework/Assert.h"
#include "framework/graphics/AARectangle.h"

namespace Vesk {

void GameElement::start() {
  setActive(true);
  setVisible(true);
}

void GameElement::stop() {
  setActive(false);
  setVisible(false);
}

void GameElement::stopNow() { stop(); }

void GameElement::restart() {
  stop();
  start();
}

void GameElement::pause() { setActive(false); }

void GameElement::resume() { setActive(true); }

bool GameElement::isPlaying() const { return isStopped() ? false : !isPaused(); }

bool GameElement::isFinished() const { return isStopped(); }

// Loading comes first so that start can already use the resources; leave undoes both in reverse
// order.
void GameElement::enter() {
  load();
  start();
}

void GameElement::leave() {
  stop();
  release();
}

AARectangle GameElement::getBoundingAARect() const {
  VESK_ASSERT_TEXT(false, "false");
  return AARectangle();
}

}  // namespace Vesk
