/*
 * Draws a rectangle of a texture so that its anchor point falls on the origin. The constructor
 * takes one use of the texture and the destructor gives it back. Painting, bounds and hit tests
 * all work from the same corner-relative anchor, and the views carry no state, forwarding to the
 * shared sub-image.
 */
#include "framework/views/SubImage.h"

#include <cstdlib>

#include "framework/graphics/Graphic.h"
#include "framework/graphics/Texture.h"
#include "framework/graphics/TextureFactory.h"

namespace Vesk {

// The anchor arrives in texture pixels and is stored relative to the corner: x0 100 and anchorX
// 110 give 10.
SubImage::SubImage(int textureIndex, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t anchorX,
                   int32_t anchorY)
    : m_texture(useTexture(textureIndex)),
      m_x0(x0),
      m_y0(y0),
      m_x1(x1),
      m_y1(y1),
      m_anchorX(anchorX - x0),
      m_anchorY(anchorY - y0) {}

SubImage::~SubImage() { Resource::unuseIfManaged(m_texture); }

void SubImage::load() { Resource::loadResource(m_texture); }

void SubImage::release() { Resource::releaseIfManaged(m_texture); }

void SubImage::paint(Graphic* graphic) {
  if (!graphic) return;
  // With width 40, anchor 10 and scale 2, the quad starts at x -20 and is 80 wide.
  graphic->drawQuad(m_texture, static_cast<float>(-m_anchorX) * m_scaleX,
                    static_cast<float>(-m_anchorY) * m_scaleY, static_cast<float>(getWidth()) * m_scaleX,
                    static_cast<float>(getHeight()) * m_scaleY, static_cast<float>(m_x0),
                    static_cast<float>(m_y0), static_cast<float>(m_x1), static_cast<float>(m_y1), 0.0f);
}

AARectangle SubImage::getBoundingAARect() const {
  // The absolute size keeps the right edge correct when x1 is less than x0. Width 40 and anchor 10
  // give -10 to 30.
  const float right = static_cast<float>(std::abs(getWidth()) - m_anchorX);
  const float bottom = static_cast<float>(std::abs(getHeight()) - m_anchorY);
  return AARectangle(Vector2{static_cast<float>(-m_anchorX), static_cast<float>(-m_anchorY)},
                     Vector2{right, bottom});
}

bool SubImage::hitTest(Graphic* graphic, int x, int y) {
  const int right = std::abs(getWidth()) - m_anchorX;
  const int bottom = std::abs(getHeight()) - m_anchorY;
  // Without a graphic the point is compared with the unscaled rectangle, edges included; with one,
  // the scaled rectangle is tested.
  if (!graphic) return -m_anchorX <= x && x <= right && -m_anchorY <= y && y <= bottom;
  return graphic->hitTestRect(static_cast<float>(x), static_cast<float>(y),
                              static_cast<float>(-m_anchorX) * m_scaleX,
                              static_cast<float>(-m_anchorY) * m_scaleY, static_cast<float>(right) * m_scaleX,
                              static_cast<float>(bottom) * m_scaleY);
}

View* SubImage::createView(ViewFactory*) { return new SubImageView(this); }

View* SubImage::createPlayer(ActionPlayerFactory*) { return new SubImageView(this); }

void SubImageView::load() {
  if (m_image->getMemoryMgr()) Resource::loadIfManaged(m_image);
}

void SubImageView::release() {
  if (m_image->getMemoryMgr()) Resource::releaseIfManaged(m_image);
}

void SubImageView::paint(Graphic* graphic) {
  if (isVisible()) m_image->paint(graphic);
}

}  // namespace Vesk
