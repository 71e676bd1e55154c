/*
 * Shows the splash view for two updates, then asks for the next state through the value update
 * returns. The view is taken in the constructor and given back in the destructor, while its data
 * comes and goes with load and release. A flag shared by those methods pairs each load of the data
 * with one release. A missing view is allowed: the state then runs its two updates with nothing to
 * show.
 */
#include "frontend/states/GameStateLaunch.h"

#include "framework/device/DeviceMgr.h"
#include "framework/graphics/Graphic.h"
#include "framework/graphics/Matrix4x4.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"
#include "frontend/catalogue/GAMEFileRepository.h"
#include "frontend/catalogue/GAMESubImageTable.h"
#include "frontend/catalogue/GAMETextureRepository.h"

GameStateLaunch::GameStateLaunch() : m_splash(Vesk::createViewForDrawable(kSplashDrawable, nullptr)) {}

const char* GameStateLaunch::splashFileName() {
  const int texture = kGAMESubImages[kSplashDrawable].texture;
  return Vesk::GAMEFileRepository::fileNameOf(GAMETextureRepository::fileIdOf(texture));
}

GameStateLaunch::~GameStateLaunch() {
  // A run can end while this state is still entered: its data goes before its view.
  if (m_splashLoaded) Vesk::Resource::release(m_splash);
  Vesk::Resource::unuse(m_splash);
}

void GameStateLaunch::load() {
  if (m_splash && !m_splashLoaded) {
    Vesk::Resource::loadResource(m_splash);
    m_splashLoaded = true;
  }
  GameState::load();
}

void GameStateLaunch::release() {
  if (m_splashLoaded) {
    Vesk::Resource::release(m_splash);
    m_splashLoaded = false;
  }
  GameState::release();
}

void GameStateLaunch::start() {
  GameState::start();
  // Set again at each start, so a state entered a second time shows the splash for its full two
  // updates.
  m_remainingUpdates = 2;
  if (m_splash) m_splash->start();
}

void GameStateLaunch::stop() {
  GameState::stop();
  if (m_splash) m_splash->stop();
}

// The count is tested before it drops: the first update sees 2 and returns -1, the second sees 1
// and returns 0.
int32_t GameStateLaunch::update(int64_t stepMs) {
  GameState::update(stepMs);
  if (m_splash) m_splash->execute(stepMs);
  // Two updates whatever their length: the splash stays up for the first frame drawn.
  const int32_t next = m_remainingUpdates < 2 ? 0 : -1;
  --m_remainingUpdates;
  return next;
}

void GameStateLaunch::paint(Vesk::Graphic* graphic) {
  if (!graphic || !isVisible()) return;
  const Vesk::DeviceMgr* device = Vesk::DeviceMgr::getSingleton();
  const int width = device->getLogicalWidth();
  const int height = device->getLogicalHeight();
  graphic->setOrthographic(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), -1000.0f,
                           1000.0f);
  graphic->loadMatrix(Vesk::kIdentityMatrix);
  graphic->pushState();
  // Half of 1024 x 768 is taken from the screen's middle. At 1280 x 720 the picture starts at
  // (128, -24), losing 24 units at the top and bottom.
  graphic->translate(static_cast<float>(width / 2 - 512), static_cast<float>(height / 2 - 384), 0.0f);
  if (m_splash) m_splash->paint(graphic);
  graphic->popState();
}
