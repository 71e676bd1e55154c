#pragma once
// Drawable: a shared, counted definition of something the framework shows
// (an image cut from a texture, a frame animation, an assembly, a particle, a
// particle generator). A drawable has no clock and is never run itself: every
// playing instance of it is a View (View.h), made through a ViewFactory, an
// ActionPlayerFactory, or by the drawable alone; the way a view was made is
// inherited by its child views (ViewSource).

#include "framework/elements/GameElement.h"

namespace Vesk {

class ActionPlayerFactory;
class Graphic;
class View;
class ViewFactory;

class Drawable : public GameElement {
 public:
  Drawable() = default;
  ~Drawable() override = default;

  /// A drawable has no clock: entering and leaving do nothing.
  void enter() override {}
  void leave() override {}
  int32_t execute(int64_t stepMs) override { return -1; }

  /// Whether (x, y) lies on the drawable when painted through the graphic's current
  /// transform; without a graphic, in the drawable's own coordinates.
  virtual bool hitTest(Graphic* graphic, int x, int y) { return false; }
  /// A new view of this drawable (owned by the caller); its child views are made through the same factory.
  virtual View* createView(ViewFactory* factory) = 0;
  /// A new view of this drawable (owned by the caller); its child views are made through
  /// the given factory, or by the child drawables themselves when it is null.
  virtual View* createPlayer(ActionPlayerFactory* factory) = 0;
};

/// How a view was made, handed on to the views of its frames, parts and sprites:
/// through a ViewFactory, else through an ActionPlayerFactory, else by the drawable itself.
struct ViewSource {
  ViewFactory* viewFactory = nullptr;
  ActionPlayerFactory* playerFactory = nullptr;

  /// A new view of the drawable made the same way; null for a null drawable.
  View* make(Drawable* drawable) const;
};

}  // namespace Vesk
