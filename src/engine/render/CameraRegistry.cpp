/*
 * Keeps a list of heap-allocated views and a current pointer into it, reached through a global
 * pointer that must be installed first. Views are deleted in removeView, which clear also goes
 * through, and the frustum and aspect updates skip views that are inactive or have no camera.
 */
#include "engine/render/CameraRegistry.h"

#include <algorithm>

#include "framework/Assert.h"

namespace ORV {

namespace {

CameraRegistry* g_installed = nullptr;

}  // namespace

void installCameraRegistry(CameraRegistry* registry) { g_installed = registry; }

CameraRegistry& cameraRegistry() {
  // no shared stand-in: a test that forgot its install would keep its views there for the next
  VESK_ASSERT_TEXT(g_installed != nullptr, "cameraRegistry() with no registry installed");
  return *g_installed;
}

CameraView* CameraRegistry::createView(const char* name, bool makeCurrent, std::uint32_t cellRequestOption) {
  CameraView* view = new CameraView();
  view->cellRequestOption = cellRequestOption;
  view->name = NarrowString(name);
  m_views.push_back(view);
  if (makeCurrent && m_current == nullptr) m_current = view;
  return view;
}

void CameraRegistry::removeView(CameraView* view) {
  if (view == nullptr) return;
  auto it = std::find(m_views.begin(), m_views.end(), view);
  // Filling the gap with the last view changes the order: removing A from A, B, C leaves C, B, and
  // C becomes current if A was. The current pointer is moved on before the delete below, so it
  // does not dangle.
  if (it != m_views.end()) {
    *it = m_views.back();
    m_views.pop_back();
    if (m_current == view) m_current = m_views.empty() ? nullptr : m_views.front();
  }
  delete view;
}

void CameraRegistry::clear() {
  while (!m_views.empty()) removeView(m_views.front());
  m_current = nullptr;
}

void CameraRegistry::createCamera(CameraView& view) {
  // Camera pointers obtained earlier from this view dangle after this.
  view.camera = std::make_unique<Camera>();
  view.rectangleMode = ViewRectangleMode::FromCamera;
}

void CameraRegistry::destroyCamera(CameraView& view) { view.camera.reset(); }

void CameraRegistry::updateActiveFrustums() {
  for (CameraView* view : m_views) {
    if (view->active != 0 && view->camera) view->camera->updateFrustum();
  }
}

void CameraRegistry::updateActiveAspects() {
  for (CameraView* view : m_views) {
    if (view->active != 0 && view->camera) view->camera->updateAspect();
  }
}

Camera* CameraRegistry::getCurrentCamera() const {
  return m_current != nullptr ? m_current->camera.get() : nullptr;
}

bool CameraRegistry::isFarFromTheView(const BoundingBox2& box, float z) const {
  const Camera* camera = getCurrentCamera();
  // The negated comparisons also catch NaN bounds, so such a box is reported as not far and stays
  // drawn.
  if (camera == nullptr || !(box.min.x <= box.max.x) || !(box.min.y <= box.max.y)) return false;
  return !camera->isBoxNearView(box.min.x, box.min.y, box.max.x, box.max.y, z, Camera::kDrawMargin);
}

}  // namespace ORV
