#pragma once
// SubImage: a rectangle cut from a texture, drawn around an anchor point that
// lands on the view's origin. SubImageView: one view of it (it has no state of
// its own and paints the sub-image while visible).

#include <cstdint>

#include "framework/views/Drawable.h"
#include "framework/views/View.h"

namespace Vesk {

class Texture;

class SubImage : public Drawable {
 public:
  /// Cuts (x0, y0)-(x1, y1) (texture pixels) from the texture repository's texture of the
  /// index (used, not loaded); (anchorX, anchorY) is drawn at the view's origin. Scale (1, 1).
  SubImage(int textureIndex, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t anchorX,
           int32_t anchorY);
  /// Un-uses the texture.
  ~SubImage() override;

  /// Loads the texture (a texture without memory manager gets the default one).
  void load() override;
  void release() override;
  void paint(Graphic* graphic) override;
  /// From (-ax, -ay) to (|width| - ax, |height| - ay), unscaled.
  AARectangle getBoundingAARect() const override;
  bool hitTest(Graphic* graphic, int x, int y) override;
  View* createView(ViewFactory* factory) override;
  View* createPlayer(ActionPlayerFactory* factory) override;

  void setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
  }
  float getScaleX() const { return m_scaleX; }
  float getScaleY() const { return m_scaleY; }
  Texture* getTexture() const { return m_texture; }
  int32_t getWidth() const { return m_x1 - m_x0; }
  int32_t getHeight() const { return m_y1 - m_y0; }

 private:
  Texture* m_texture;
  int32_t m_x0;
  int32_t m_y0;
  int32_t m_x1;
  int32_t m_y1;
  /// Anchor relative to the rectangle's corner (x0, y0).
  int32_t m_anchorX;
  int32_t m_anchorY;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
};

class SubImageView : public View {
 public:
  explicit SubImageView(SubImage* image) : View(image), m_image(image) {}

  /// The sub-image's load or release, when it has a memory manager.
  void load() override;
  void release() override;
  int32_t execute(int64_t stepMs) override { return -1; }
  /// The sub-image's paint while visible.
  void paint(Graphic* graphic) override;

 private:
  SubImage* m_image;
};

}  // namespace Vesk
