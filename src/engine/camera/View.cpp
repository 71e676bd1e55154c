/*
 * Keeps the owning list of views in creation order, beside a raw pointer to the current one.
 */
#include "engine/camera/View.h"

namespace ORV {

View* View::createView(const std::string& name, bool makeCurrent, std::uint32_t value) {
  s_views.push_back(std::unique_ptr<View>(new View(name, value)));
  View* view = s_views.back().get();
  if (makeCurrent || s_current == nullptr) s_current = view;
  return view;
}

View* View::findView(const std::string& name) {
  for (const auto& view : s_views) {
    if (view->m_name == name) return view.get();
  }
  return nullptr;
}

void View::removeAllViews() {
  // Cleared before the list, so s_current does not dangle while the views and their cameras are
  // destroyed.
  s_current = nullptr;
  s_views.clear();
}

void View::updateViewList() {
  for (const auto& view : s_views) {
    if (view->m_update && view->m_camera && view->m_updater) view->m_updater(*view->m_camera);
  }
}

}  // namespace ORV
