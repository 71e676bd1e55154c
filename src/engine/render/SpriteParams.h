#pragma once
// SpriteParams: one textured quad queued on the graphics adapter as a sprite
// primitive and drawn by its sprite operation.

#include <cstdint>

#include "engine/core/ColorRGBA.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

struct SpriteParams {
  /// World position of the quad's centre.
  Vector3 position;
  /// Width and height.
  Vector2 size;
  /// Packed colour 0xAABBGGRR: red in the lowest byte.
  std::uint32_t color = 0;
  /// The colour the sprite is blended toward by its alpha.
  ColorRGBA colorBlend{0.0f, 0.0f, 0.0f, 0.0f};
  /// Adapter blend preset.
  std::uint32_t blendMode = 2;
  /// Rotations about x, y and z, radians.
  float angles[3] = {0.0f, 0.0f, 0.0f};
};

/// Sets the defaults above.
inline void initSpriteParams(SpriteParams& sprite) { sprite = SpriteParams(); }

}  // namespace ORV
