/*
 * Passes each request straight to the manager or renderer that does the work and keeps no state of
 * its own. Managers are looked up on each call, so none is cached between frames. Input, file and
 * device managers are used unchecked, while audio calls do nothing without an AudioMgr.
 */
#include "framework/app/FrameworkServices.h"

#include "framework/audio/AudioMgr.h"
#include "framework/device/DeviceMgr.h"
#include "framework/files/FileMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Painter.h"
#include "framework/input/InputMgr.h"

namespace Vesk {

FrameworkServices& FrameworkServices::instance() {
  // Built on the first call, which avoids depending on the order of static initialisation across
  // files.
  static FrameworkServices s_services;
  return s_services;
}

void FrameworkServices::initInput() { InputMgr::getSingleton()->init(); }

void FrameworkServices::updateInput(int64_t stepMs) { InputMgr::getSingleton()->update(stepMs); }

void FrameworkServices::terminateInput() { InputMgr::getSingleton()->terminate(); }

void FrameworkServices::initFiles() { FileMgr::getSingleton()->init(); }

void FrameworkServices::terminateFiles() { FileMgr::getSingleton()->terminate(); }

void FrameworkServices::updateAudio(int64_t stepMs) {
  if (AudioMgr* audio = AudioMgr::getInstance()) audio->update(stepMs);
}

void FrameworkServices::pauseAudio() {
  if (AudioMgr* audio = AudioMgr::getInstance()) audio->pause();
}

void FrameworkServices::resumeAudio() {
  if (AudioMgr* audio = AudioMgr::getInstance()) audio->resume();
}

ViewportRect FrameworkServices::getPixelSurface() {
  DeviceMgr* device = DeviceMgr::getSingleton();
  // Read again each frame, so a changed surface size takes effect in the next runFrame.
  return {0, 0, device->getPixelWidth(), device->getPixelHeight()};
}

ViewportRect FrameworkServices::getLetterboxedViewport() {
  DeviceMgr* device = DeviceMgr::getSingleton();
  return {device->getViewportX(), device->getViewportY(), device->getViewportWidth(),
          device->getViewportHeight()};
}

void FrameworkServices::setViewport(Graphic& graphic, const ViewportRect& rect) {
  graphic.setViewport(rect.x, rect.y, rect.width, rect.height);
}

// The painter may be paintWith's stack object, so the renderer must be done with it on return.
void FrameworkServices::paint(Graphic& graphic, Painter& painter) { graphic.paint(&painter); }

void FrameworkServices::attachGraphic(Graphic& graphic) { graphic.onAttach(); }

void FrameworkServices::detachGraphic(Graphic& graphic) { graphic.onDetach(); }

}  // namespace Vesk
