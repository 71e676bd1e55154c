#pragma once
// DrawableLabel: an actor that shows one drawable of the catalogue by id, with its
// own alpha multiplied into everything drawn inside it. The label holds the view's
// creation count besides the view manager's count. The controller cursor and the
// animated score labels of the front end derive from it.

#include "framework/ui/Actor.h"

namespace Vesk {

class DrawableLabel : public Actor {
 public:
  /// A negative id, or an id without a drawable, shows nothing.
  explicit DrawableLabel(int drawableId);
  /// Gives up the view's creation count, then the actor's destruction.
  ~DrawableLabel() override;

  /// The view of the new id replaces the old one, which gives up both its counts.
  void setDrawable(int drawableId);
  void setAlpha(float alpha) { m_alpha = alpha; }
  float getAlpha() const { return m_alpha; }

  /// Not visible: nothing; else the actor's paint with the alpha multiplied in.
  void paint(Graphic* graphic) override;

 private:
  float m_alpha = 1.0f;
};

}  // namespace Vesk
