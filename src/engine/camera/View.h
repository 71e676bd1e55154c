#pragma once
// View: a named camera view of the engine. The views live in one registry; the
// first view created (or one created with makeCurrent) is the current view,
// whose camera the engine draw applies to the graphics adapter. Each frame the
// view list update runs the camera updater of every view whose update flag is
// set (the camera director installs one that follows the player).
//
//   ORV::View* view = ORV::View::createView("Main View", true, 0);
//   view->setCamera(std::make_unique<ORV::Camera>());
//   view->setUpdateFlag(true);
//   ...
//   ORV::View::removeAllViews();   // at shut-down: no view, no current view

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"

namespace ORV {

class View final {
 public:
  /// Runs once per view list update for a view whose update flag is set.
  using CameraUpdater = std::function<void(Camera& camera)>;

  /// A new view in the registry; it becomes current when makeCurrent is set or
  /// when there is no current view yet. value is kept for the view's owner.
  static View* createView(const std::string& name, bool makeCurrent, std::uint32_t value);
  static View* getCurrentView() { return s_current; }
  static void setCurrentView(View* view) { s_current = view; }
  /// The first view of that name, or null.
  static View* findView(const std::string& name);
  /// Every view deleted; no current view afterwards.
  static void removeAllViews();
  /// Each view whose update flag is set runs its camera updater on its camera.
  static void updateViewList();
  static std::size_t viewCount() { return s_views.size(); }

  const std::string& getName() const { return m_name; }
  std::uint32_t getValue() const { return m_value; }
  /// Null until the view is given a camera.
  Camera* getCamera() const { return m_camera.get(); }
  void setCamera(std::unique_ptr<Camera> camera) { m_camera = std::move(camera); }
  void setUpdateFlag(bool on) { m_update = on; }
  bool getUpdateFlag() const { return m_update; }
  void setCameraUpdater(CameraUpdater updater) { m_updater = std::move(updater); }

 private:
  View(std::string name, std::uint32_t value) : m_name(std::move(name)), m_value(value) {}

  static inline std::vector<std::unique_ptr<View>> s_views;
  static inline View* s_current = nullptr;

  std::string m_name;
  std::uint32_t m_value = 0;
  std::unique_ptr<Camera> m_camera;
  bool m_update = false;
  CameraUpdater m_updater;
};

}  // namespace ORV
