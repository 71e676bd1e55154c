#pragma once
// ViewFactory: the stateless maker of views. One instance, made on the first
// call of getViewFactory, is kept for the run (tests may reset it).

namespace Vesk {

class Drawable;
class View;

class ViewFactory {
 public:
  virtual ~ViewFactory() = default;
  /// The drawable's createView with this factory (owned by the caller); null for a null drawable.
  virtual View* createView(Drawable* drawable);
};

/// The single ViewFactory, made on first call.
ViewFactory* getViewFactory();
/// Deletes the process-wide view factory; the next getViewFactory makes a new one (tests).
void resetViewFactory();

}  // namespace Vesk
