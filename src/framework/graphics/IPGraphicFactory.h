#pragma once
// IPGraphicFactory: the platform's graphic factory. API level 1 makes the
// OpenGL ES 1.1 renderer and its render targets. Level 2 would make the
// OpenGL ES 2.0 classes, which this build does not have: it answers null (logged
// once), as it does for any other level. Kind 1 (the sprite batcher over a new
// renderer) is not available either and answers null (logged once).

#include "framework/graphics/GraphicFactory.h"

namespace Vesk {

class IPGraphicFactory final : public GraphicFactory {
 public:
  IPGraphicFactory() = default;
  ~IPGraphicFactory() override = default;

  /// Kind 0 at level 1: a new OGLGraphic (owned by the caller); else null.
  Graphic* createGraphic(int kind) override;
  /// Level 1: a new OGLTextureGraphic (owned by the caller); else null.
  TextureGraphic* createTextureGraphic(int width, int height, int depthKind) override;
  /// Kinds 0 and 1 go to createGraphic; any other kind is null.
  Graphic* createGraphicOfKind(int kind) override;
};

}  // namespace Vesk
