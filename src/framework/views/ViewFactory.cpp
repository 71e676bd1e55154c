/*
 * Makes views through the drawable's own creation methods, from a lazily made shared factory or
 * from the maker a ViewSource carries.
 */
#include "framework/views/ViewFactory.h"

#include "framework/views/ActionPlayerFactory.h"
#include "framework/views/Drawable.h"

namespace Vesk {

View* ViewFactory::createView(Drawable* drawable) { return drawable ? drawable->createView(this) : nullptr; }

namespace {
ViewFactory* s_viewFactory = nullptr;
}  // namespace

ViewFactory* getViewFactory() {
  if (!s_viewFactory) s_viewFactory = new ViewFactory();
  return s_viewFactory;
}

void resetViewFactory() {
  delete s_viewFactory;
  s_viewFactory = nullptr;
}

// A view factory wins over a player factory; with neither, the drawable makes a player with a null
// factory.
View* ViewSource::make(Drawable* drawable) const {
  if (!drawable) return nullptr;
  if (viewFactory) return viewFactory->createView(drawable);
  if (playerFactory) return playerFactory->createPlayer(drawable);
  return drawable->createPlayer(nullptr);
}

}  // namespace Vesk
