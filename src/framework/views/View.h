#pragma once
// View: one playing instance of a Drawable, with its own clock and state. The
// UI toolkit puts views into its element trees, starts them, executes them
// every frame and paints them. Many views may play one drawable at once.
//
// A view uses its drawable (allocation count + 1 through the drawable's memory
// manager, when it has one) for as long as it exists.

#include "framework/elements/GameElement.h"
#include "framework/graphics/AARectangle.h"

namespace Vesk {

class Drawable;

class View : public GameElement {
 public:
  /// Uses the drawable when it has a memory manager.
  explicit View(Drawable* drawable);
  /// Un-uses the drawable when it has a memory manager.
  ~View() override;

  /// The drawable this view plays.
  virtual Drawable* getDrawable() const { return m_drawable; }
  /// The drawable's bounds (the empty rectangle without a drawable).
  AARectangle getBoundingAARect() const override;

 private:
  Drawable* m_drawable;
};

}  // namespace Vesk
