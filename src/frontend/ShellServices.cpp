/*
 * Passes the application's requests on to the framework's managers and to the graphic it is given.
 * It keeps no pointers of its own, so it has no state to go stale when the shell deletes a
 * manager.
 */
#include "frontend/ShellServices.h"

#include "framework/audio/AudioMgr.h"
#include "framework/device/DeviceMgr.h"
#include "framework/files/FileMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/input/InputMgr.h"

// Input, files and device are used without a null test: the shell must have created those managers
// before any of these calls.
void ShellServices::initInput() { Vesk::InputMgr::getSingleton()->init(); }
void ShellServices::updateInput(int64_t stepMs) { Vesk::InputMgr::getSingleton()->update(stepMs); }
void ShellServices::terminateInput() { Vesk::InputMgr::getSingleton()->terminate(); }

void ShellServices::initFiles() { Vesk::FileMgr::getSingleton()->init(); }
void ShellServices::terminateFiles() { Vesk::FileMgr::getSingleton()->terminate(); }

void ShellServices::updateAudio(int64_t stepMs) {
  // Looked up and tested on each call, so a missing audio manager turns update, pause and resume
  // into no-ops.
  if (Vesk::AudioMgr* audio = Vesk::AudioMgr::getInstance()) audio->update(stepMs);
}

void ShellServices::pauseAudio() {
  if (Vesk::AudioMgr* audio = Vesk::AudioMgr::getInstance()) audio->pause();
}

void ShellServices::resumeAudio() {
  if (Vesk::AudioMgr* audio = Vesk::AudioMgr::getInstance()) audio->resume();
}

// The whole drawable in pixels, from its origin, including any bars around the game's picture.
Vesk::ViewportRect ShellServices::getPixelSurface() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  return {0, 0, device->getPixelWidth(), device->getPixelHeight()};
}

// The part of that surface that the screen metrics assign to the game.
Vesk::ViewportRect ShellServices::getLetterboxedViewport() {
  Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  return {device->getViewportX(), device->getViewportY(), device->getViewportWidth(),
          device->getViewportHeight()};
}

void ShellServices::setViewport(Vesk::Graphic& graphic, const Vesk::ViewportRect& rect) {
  graphic.setViewport(rect.x, rect.y, rect.width, rect.height);
}

void ShellServices::paint(Vesk::Graphic& graphic, Vesk::Painter& painter) { graphic.paint(&painter); }
void ShellServices::attachGraphic(Vesk::Graphic& graphic) { graphic.onAttach(); }
void ShellServices::detachGraphic(Vesk::Graphic& graphic) { graphic.onDetach(); }
