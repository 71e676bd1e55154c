#include "framework/ui/DrawableLabel.h"

#include "framework/graphics/Graphic.h"
#include "framework/views/DrawableRepository.h"
#include "framework/views/View.h"

namespace Vesk {

DrawableLabel::DrawableLabel(int drawableId) { setView(createViewForDrawable(drawableId, nullptr)); }

DrawableLabel::~DrawableLabel() {
  GameElement* view = getView();
  // The view manager's own count goes with its destruction.
  Resource::unuseIfManaged(view);
}

void DrawableLabel::setDrawable(int drawableId) {
  GameElement* old = getView();
  View* view = createViewForDrawable(drawableId, nullptr);
  setView(view);
  Resource::unuseIfManaged(old);
  // setView took a second count: the label keeps the creation count of the new view.
}

void DrawableLabel::paint(Graphic* graphic) {
  if (!isVisible()) return;
  graphic->pushState();
  graphic->multiplyAlpha(m_alpha);
  Actor::paint(graphic);
  graphic->popState();
}

}  // namespace Vesk
