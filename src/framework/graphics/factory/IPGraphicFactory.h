#pragma once
// IPGraphicFactory: the platform's graphic factory. API level 1 makes the
// OpenGL ES 1.1 renderer (kind 0), the sprite batcher over a new one (kind 1,
// capacity 5000) and render targets. Level 2 would make the OpenGL ES 2.0
// classes, which this build does not have: it answers null (logged once), as it
// does for any other level.

#include "framework/graphics/GraphicFactory.h"

namespace Vesk {

class IPGraphicFactory final : public GraphicFactory {
 public:
  IPGraphicFactory() = default;
  ~IPGraphicFactory() override = default;

  /// At level 1, kind 0: a new OGLGraphic; kind 1: a new VertexBufferSpritesGraphic over a
  /// new OGLGraphic (needs a current GL context for its buffers). Owned by the caller; else null.
  Graphic* createGraphic(int kind) override;
  /// Level 1: a new OGLTextureGraphic (owned by the caller); else null.
  TextureGraphic* createTextureGraphic(int width, int height, int depthKind) override;
  /// Kinds 0 and 1 go to createGraphic; any other kind is null.
  Graphic* createGraphicOfKind(int kind) override;
};

}  // namespace Vesk
