/*
 * Pairs one use of the drawable at construction with one release at destruction; a null drawable
 * yields default bounds.
 */
#include "framework/views/View.h"

#include "framework/views/Drawable.h"

namespace Vesk {

View::View(Drawable* drawable) : m_drawable(drawable) { Resource::useIfManaged(drawable); }

View::~View() { Resource::unuseIfManaged(m_drawable); }

AARectangle View::getBoundingAARect() const {
  return m_drawable ? m_drawable->getBoundingAARect() : AARectangle();
}

}  // namespace Vesk
