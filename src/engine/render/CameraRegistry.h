#pragma once
// CameraRegistry: the engine's named views, one of them current. A view owns
// its camera; active views get their frustum updated every frame (by the
// world manager) and their aspect (by the game's view list), and the engine
// draw hands the current view's camera to the graphics adapter. Start-up
// creates "Main View" with a camera, current and active; a world removes the
// views it created; shutdown clears the registry.
//
// The engine runtime owns the registry of its session and installs it for
// cameraRegistry(), so a second runtime starts with no views. With none
// installed cameraRegistry() stops the program (an assertion): a test of one
// class outside a runtime installs a registry of its own. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/NarrowString.h"
#include "engine/render/Camera.h"

namespace ORV {

/// How a view's scene rectangle is made.
enum class ViewRectangleMode : std::uint32_t {
  FromCamera = 0,
  Given = 1,
  None = 2,
};

struct CameraView {
  std::unique_ptr<Camera> camera;
  std::uint32_t reserved = 0;
  std::uint32_t active = 0;
  /// Read by the scene's visible-cell pass.
  std::uint32_t cellRequestOption = 0;
  /// Non-zero: the scene uses computedRect without recomputing it.
  std::uint32_t fixedRectangle = 0;
  /// min x, min y, max x, max y; used in mode Given.
  float givenRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  /// Written by the scene's visible-cell pass.
  float computedRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  ViewRectangleMode rectangleMode = ViewRectangleMode::None;
  NarrowString name;
};

class CameraRegistry final {
 public:
  static constexpr const char* kMainViewName = "Main View";

  CameraRegistry() = default;
  /// Destroys the views still registered.
  ~CameraRegistry() { clear(); }
  CameraRegistry(const CameraRegistry&) = delete;
  CameraRegistry& operator=(const CameraRegistry&) = delete;

  /// A new view, appended; current when makeCurrent and none is current yet.
  CameraView* createView(const char* name, bool makeCurrent, std::uint32_t cellRequestOption);
  /// Destroys the view (also one not in the registry), dropping its pointer
  /// (the last one takes its slot); the first remaining view becomes current
  /// when it was the current one.
  void removeView(CameraView* view);
  /// Removes the views from the front until none is left.
  void clear();
  /// A new camera for the view (the old one deleted); the rectangle comes from the camera.
  void createCamera(CameraView& view);
  void destroyCamera(CameraView& view);
  void setActive(CameraView& view, bool active) { view.active = active ? 1u : 0u; }
  /// updateFrustum on the camera of every active view.
  void updateActiveFrustums();
  /// updateAspect on the camera of every active view.
  void updateActiveAspects();

  CameraView* getCurrentView() const { return m_current; }
  /// The current view's camera, or null.
  Camera* getCurrentCamera() const;
  /// The draw's culling: the box at depth z lies more than Camera::kDrawMargin away from the
  /// current camera's view (false without a current camera, or for an empty box).
  bool isFarFromTheView(const BoundingBox2& box, float z) const;
  const std::vector<CameraView*>& getViews() const { return m_views; }

 private:
  std::vector<CameraView*> m_views;
  CameraView* m_current = nullptr;
};

/// Makes registry the one cameraRegistry() answers (null: none). The engine runtime
/// installs its own at start-up and removes it at shut-down.
void installCameraRegistry(CameraRegistry* registry);
/// The installed registry; asserts that one is installed.
CameraRegistry& cameraRegistry();

}  // namespace ORV
