/*
 * Collects engine actors while the menus paint and draws them together once the wrapped graphic's
 * frame has ended. The order is beginActors, any number of queueActor calls, then drawActors; the
 * queue holds bare pointers and is emptied only by the next beginActors.
 */
#include "frontend/host/TQGraphicWrapper.h"

#include "engine/actors/Actor.h"
#include "engine/render/CameraRegistry.h"
#include "engine/render/GFXAdapter.h"
#include "framework/graphics/Matrix4x4.h"

namespace {

void applyCurrentCamera() {
  if (ORV::Camera* camera = ORV::cameraRegistry().getCurrentCamera()) camera->applyToGfx();
}

}  // namespace

TQGraphicWrapper::TQGraphicWrapper(Vesk::Graphic* wrapped) : GraphicWrapper(wrapped) { m_actors.reserve(20); }

void TQGraphicWrapper::beginFrame() {
  GraphicWrapper::beginFrame();
  beginActors();
}

void TQGraphicWrapper::endFrame() {
  // The wrapped frame ends first, so the actors are drawn after what the menus painted.
  GraphicWrapper::endFrame();
  drawActors();
}

void TQGraphicWrapper::beginActors() {
  m_actors.clear();
  applyCurrentCamera();
}

void TQGraphicWrapper::drawActors() {
  if (m_actors.empty()) return;
  Vesk::Graphic* wrapped = getWrapped();
  // The three matrices are copied before the first actor draws and put back only after
  // drawPrimitiveList, since both steps may replace them.
  const Vesk::Matrix4x4 modelView = wrapped->getModelViewMatrix();
  const Vesk::Matrix4x4 projection = wrapped->getProjectionMatrix();
  const Vesk::Matrix4x4 texture = wrapped->getTextureMatrix();
  for (ORV::Actor* actor : m_actors) {
    // drawn only here: the actor's world leaves it out of its own draw
    actor->setDrawnByOverlay(false);
    actor->draw();
    actor->setDrawnByOverlay(true);
  }
  if (ORV::GFXAdapter* adapter = ORV::GFXAdapter::instance()) adapter->drawPrimitiveList();
  wrapped->loadMatrix(modelView);
  wrapped->setProjectionMatrix(projection);
  wrapped->setTextureMatrix(texture);
}
