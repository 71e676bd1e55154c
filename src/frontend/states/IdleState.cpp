/*
 * Registers itself with the input manager on construction and writes a log line for each touch,
 * button change or controller connection it is handed. Nothing is stored between calls. The input
 * manager has to exist both when this state is made and when it is destroyed.
 */
#include "frontend/states/IdleState.h"

#include "framework/input/InputMgr.h"
#include "platform/Log.h"

IdleState::IdleState() : PlainColourState(kColour) {
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  input->setTouchListener(this);
  input->setControllerListener(this);
}

IdleState::~IdleState() {
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  // Another listener may have taken the place since; clearing it without this test would cut that
  // one off.
  if (input->getTouchListener() == this) input->setTouchListener(nullptr);
  if (input->getControllerListener() == this) input->setControllerListener(nullptr);
}

void IdleState::touchBegan(int16_t x, int16_t y) { Platform::logLine("INPUT", "touch began %d %d", x, y); }

void IdleState::touchMoved(int16_t previousX, int16_t previousY, int16_t x, int16_t y) {
  Platform::logLine("INPUT", "touch moved %d %d -> %d %d", previousX, previousY, x, y);
}

void IdleState::touchEnded(int16_t x, int16_t y) { Platform::logLine("INPUT", "touch ended %d %d", x, y); }

void IdleState::onButtonPressed(int player, int button) {
  Platform::logLine("INPUT", "player %d pressed button %d", player, button);
}

void IdleState::onButtonReleased(int player, int button) {
  Platform::logLine("INPUT", "player %d released button %d", player, button);
}

void IdleState::onControllerConnected(const std::string& vendorName) {
  Platform::logLine("INPUT", "controller connected: %s", vendorName.c_str());
}
