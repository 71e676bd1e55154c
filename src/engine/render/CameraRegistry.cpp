#include "engine/render/CameraRegistry.h"

#include <algorithm>

namespace ORV {

CameraView* CameraRegistry::createView(const char* name, bool makeCurrent, std::uint32_t cellRequestOption) {
  CameraView* view = new CameraView();
  view->cellRequestOption = cellRequestOption;
  view->name = NarrowString(name);
  s_views.push_back(view);
  if (makeCurrent && s_current == nullptr) s_current = view;
  return view;
}

void CameraRegistry::removeView(CameraView* view) {
  if (view == nullptr) return;
  auto it = std::find(s_views.begin(), s_views.end(), view);
  if (it != s_views.end()) {
    *it = s_views.back();
    s_views.pop_back();
    if (s_current == view) s_current = s_views.empty() ? nullptr : s_views.front();
  }
  delete view;
}

void CameraRegistry::clear() {
  while (!s_views.empty()) removeView(s_views.front());
  s_current = nullptr;
}

void CameraRegistry::createCamera(CameraView& view) {
  view.camera = std::make_unique<Camera>();
  view.rectangleMode = ViewRectangleMode::FromCamera;
}

void CameraRegistry::destroyCamera(CameraView& view) { view.camera.reset(); }

void CameraRegistry::updateActiveFrustums() {
  for (CameraView* view : s_views) {
    if (view->active != 0 && view->camera) view->camera->updateFrustum();
  }
}

void CameraRegistry::updateActiveAspects() {
  for (CameraView* view : s_views) {
    if (view->active != 0 && view->camera) view->camera->updateAspect();
  }
}

Camera* CameraRegistry::getCurrentCamera() {
  return s_current != nullptr ? s_current->camera.get() : nullptr;
}

bool CameraRegistry::isFarFromTheView(const BoundingBox2& box, float z) {
  const Camera* camera = getCurrentCamera();
  if (camera == nullptr || !(box.min.x <= box.max.x) || !(box.min.y <= box.max.y)) return false;
  return !camera->isBoxNearView(box.min.x, box.min.y, box.max.x, box.max.y, z, Camera::kDrawMargin);
}

}  // namespace ORV
