/*
 * Builds rectangle outlines and keeps them in one process-wide list that owns them.
 * addDebugRectangle only stores a shape; drawing happens when a caller invokes draw on it.
 */
#include "framework/views/DebugDraw.h"

#include "framework/graphics/Graphic.h"

namespace Vesk::DebugDraw {

DebugRectangle::DebugRectangle(const Vector2& position, const Vector2& size, const ColorRGBA& color,
                               uint64_t word, float angleDeg)
    : m_word(word), m_color(color), m_position(position), m_size(size), m_angle(angleDeg) {}

void DebugRectangle::draw(Graphic* graphic) {
  if (!graphic) return;
  const float x = m_position.x;
  const float y = m_position.y;
  const float w = m_size.x;
  const float h = m_size.y;
  // The first corner comes again as the fifth point, without which the left edge would be missing.
  const float points[10] = {x, y, x + w, y, x + w, y + h, x, y + h, x, y};
  graphic->pushState();
  graphic->setColor(m_color.r, m_color.g, m_color.b);
  graphic->rotateZ(m_angle);
  graphic->drawLineStrip(points, 5, false, 1.0f);
  graphic->popState();
}

std::list<std::unique_ptr<DebugShape>>& getDebugShapes() {
  // Built at the first call, so initialisers of other globals can already add shapes.
  static std::list<std::unique_ptr<DebugShape>> s_shapes;
  return s_shapes;
}

DebugRectangle* addDebugRectangle(const Vector2& position, const Vector2& size, const ColorRGBA& color,
                                  uint64_t word, float angleDeg) {
  auto shape = std::make_unique<DebugRectangle>(position, size, color, word, angleDeg);
  // Taken before the move, which leaves shape null. The list keeps ownership, so callers must not
  // delete the result.
  DebugRectangle* result = shape.get();
  getDebugShapes().push_back(std::move(shape));
  return result;
}

}  // namespace Vesk::DebugDraw
