/*
 * Registers the most recently constructed factory as the process-wide one; destroying an older
 * factory leaves the newer one's registration in place.
 */
#include "framework/graphics/GraphicFactory.h"

#include "framework/Assert.h"

namespace Vesk {

GraphicFactory::GraphicFactory() { s_instance = this; }

GraphicFactory::~GraphicFactory() {
  if (s_instance == this) s_instance = nullptr;
}

Graphic* GraphicFactory::createGraphic(int) {
  VESK_ASSERT_TEXT(false, "false");
  return nullptr;
}

Graphic* GraphicFactory::createGraphicOfKind(int kind) { return createGraphic(kind); }

}  // namespace Vesk
