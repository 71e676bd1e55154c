/*
 * Hands the texture graphic component and its template to the shared registration helper as one
 * pair.
 */
#include "engine/render/RenderClassRegistration.h"

#include "engine/render/TextureGraphicComponent.h"

namespace ORV {

void registerRenderClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<TextureGraphicComponent, TextureGraphicComponent_Template>(maps);
}

}  // namespace ORV
