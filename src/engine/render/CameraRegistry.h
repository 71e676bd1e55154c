#pragma once
// CameraRegistry: the engine's named views, one of them current. A view owns
// its camera; active views get their frustum updated every frame (by the
// world manager) and their aspect (by the game's view list), and the engine
// draw hands the current view's camera to the graphics adapter. Start-up
// creates "Main View" with a camera, current and active; a world removes the
// views it created; shutdown clears the registry.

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

  /// A new view, appended; current when makeCurrent and none is current yet.
  static CameraView* createView(const char* name, bool makeCurrent, std::uint32_t cellRequestOption);
  /// Destroys the view (also one not in the registry), dropping its pointer
  /// (the last one takes its slot); the first remaining view becomes current
  /// when it was the current one.
  static void removeView(CameraView* view);
  /// Removes the views from the front until none is left.
  static void clear();
  /// A new camera for the view (the old one deleted); the rectangle comes from the camera.
  static void createCamera(CameraView& view);
  static void destroyCamera(CameraView& view);
  static void setActive(CameraView& view, bool active) { view.active = active ? 1u : 0u; }
  /// updateFrustum on the camera of every active view.
  static void updateActiveFrustums();
  /// updateAspect on the camera of every active view.
  static void updateActiveAspects();

  static CameraView* getCurrentView() { return s_current; }
  /// The current view's camera, or null.
  static Camera* getCurrentCamera();
  /// The draw's culling: the box at depth z lies more than Camera::kDrawMargin away from the
  /// current camera's view (false without a current camera, or for an empty box).
  static bool isFarFromTheView(const BoundingBox2& box, float z);
  static const std::vector<CameraView*>& getViews() { return s_views; }

 private:
  static inline std::vector<CameraView*> s_views;
  static inline CameraView* s_current = nullptr;
};

}  // namespace ORV
