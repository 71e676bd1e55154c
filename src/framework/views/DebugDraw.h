#pragma once
// DebugDraw: a minimal collector of debug outlines. The engine's graphics
// bridge turns its debug-box requests into DebugRectangles appended to one
// global list, which lives from start-up to exit and only grows. Nothing in
// the framework walks or empties it; each shape knows how to draw itself.

#include <cstdint>
#include <list>
#include <memory>

#include "framework/graphics/Color.h"
#include "framework/graphics/GeoVectors.h"

namespace Vesk {

class Graphic;

namespace DebugDraw {

class DebugShape {
 public:
  virtual ~DebugShape() = default;
  virtual void draw(Graphic* graphic) = 0;
};

class DebugRectangle final : public DebugShape {
 public:
  DebugRectangle(const Vector2& position, const Vector2& size, const ColorRGBA& color, uint64_t word,
                 float angleDeg);

  /// pushState, setColor, rotateZ(angle), the outline as a closed line strip of width 1, popState.
  void draw(Graphic* graphic) override;

  uint64_t getWord() const { return m_word; }
  const ColorRGBA& getColor() const { return m_color; }
  const Vector2& getPosition() const { return m_position; }
  const Vector2& getSize() const { return m_size; }
  float getAngle() const { return m_angle; }

 private:
  /// Given by the creator; stored, not read.
  uint64_t m_word;
  ColorRGBA m_color{1.0f, 1.0f, 1.0f, 1.0f};
  Vector2 m_position;
  Vector2 m_size;
  /// Degrees.
  float m_angle;
};

/// The global shape list in insertion order (freed at exit).
std::list<std::unique_ptr<DebugShape>>& getDebugShapes();

/// Makes a DebugRectangle, appends it to the end of the list and returns it.
DebugRectangle* addDebugRectangle(const Vector2& position, const Vector2& size, const ColorRGBA& color,
                                  uint64_t word, float angleDeg);

}  // namespace DebugDraw
}  // namespace Vesk
