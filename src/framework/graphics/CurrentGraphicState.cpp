/*
 * Looks up the current Graphic anew on each call and passes the request on, so no renderer pointer
 * is kept here and a request made while there is none is dropped, not queued.
 */
#include "framework/graphics/CurrentGraphicState.h"

#include "framework/graphics/Graphic.h"

namespace Vesk {

void commitCurrentState() {
  if (Graphic* graphic = Graphic::getCurrentGraphic()) graphic->commitState();
}

void applyCurrentTexture(int unit, Texture* texture, bool applyParameters) {
  if (Graphic* graphic = Graphic::getCurrentGraphic()) graphic->applyTexture(unit, texture, applyParameters);
}

void applyCurrentRenderTarget(TextureGraphic* target) {
  if (Graphic* graphic = Graphic::getCurrentGraphic()) graphic->applyRenderTarget(target);
}

void applyCurrentIndexBuffer(IndexBuffer* buffer) {
  if (Graphic* graphic = Graphic::getCurrentGraphic()) graphic->applyIndexBuffer(buffer);
}

}  // namespace Vesk
