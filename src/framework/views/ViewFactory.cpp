#include "framework/views/ViewFactory.h"

#include "framework/views/ActionPlayerFactory.h"
#include "framework/views/Drawable.h"

namespace Vesk {

View* ViewFactory::createView(Drawable* drawable) { return drawable ? drawable->createView(this) : nullptr; }

ViewFactory* getViewFactory() {
  static ViewFactory* s_factory = new ViewFactory();
  return s_factory;
}

View* ViewSource::make(Drawable* drawable) const {
  if (!drawable) return nullptr;
  if (viewFactory) return viewFactory->createView(drawable);
  if (playerFactory) return playerFactory->createPlayer(drawable);
  return drawable->createPlayer(nullptr);
}

}  // namespace Vesk
