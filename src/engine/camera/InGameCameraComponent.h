#pragma once
// InGameCameraComponent: the engine's platformer follow camera, a camera
// controller that computes every frame a camera position and depth keeping the
// camera subjects in view. Each subject has a tracker: a dead zone around the
// subject, horizontal and vertical follow rates that grow with speed, a
// vertical hold during jumps and a look-ahead in the facing direction. The
// trackers blend in and out by weight; the camera backs away to keep every
// subject in frame, takes its tuning from the camera modifier zone the subjects
// are in, and keeps its view inside the zone's constraining sides.
//
// The director updates it (updateController); the actor never does. Game
// cameras derive from it and describe their player through fillSubjectData.
// The framing area, fitting depth, screen offset and zone constraints are in
// InGameCameraFraming.cpp.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/camera/BaseCameraComponent.h"
#include "engine/camera/BaseCurveParams.h"
#include "engine/camera/CameraParams.h"
#include "engine/core/EngineStep.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class CameraModifierComponent;

class InGameCameraComponent_Template : public BaseCameraComponent_Template {
  ORV_DECLARE_CLASS(InGameCameraComponent_Template, BaseCameraComponent_Template)
  ORV_DECLARE_CREATABLE(InGameCameraComponent_Template)

 public:
  /// The base's three fields, then the parameter block.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  CameraParams m_params;
};

/// What a game camera tells about a subject each frame (all 0 from the engine).
struct SubjectCameraData {
  ObjectHandle actor;
  /// Its sign is the facing side.
  float facing = 0.0f;
  float secondFacing = 0.0f;
  /// Standing on ground or holding on.
  std::uint32_t supported = 0;
  /// Set by the camera from the change of supported.
  std::uint32_t leftSupport = 0;
  std::uint32_t landed = 0;
  /// Meaning given by the game camera; read by the look-ahead and the vertical hold.
  std::uint32_t stateFlags[5] = {0, 0, 0, 0, 0};
  float overrideDirection = 0.0f;
  std::uint32_t gameWords[2] = {0, 0};
  std::uint32_t holdOnJump = 0;
  std::uint32_t forced = 0;
  std::uint32_t secondForced = 0;
  /// The ends of the forced segment.
  Vector2 forcedPosition;
  Vector2 secondForcedPosition;
  float lastValues[2] = {0.0f, 0.0f};
};

struct SubjectTracker {
  ObjectHandle actor;
  float weight = 0.0f;
  /// Below 0 removes a leaving tracker.
  float blendParam = 0.0f;
  /// 1 while the subject is active, 0 while it leaves.
  float state = 1.0f;
  float blendInRate = 0.0f;
  std::uint32_t keep = 0;
  SubjectCameraData data;
  std::uint32_t isLead = 0;
  std::uint32_t byEvent = 0;
  std::uint32_t wasSupported = 0;
  /// min x, min y, max x, max y
  float box[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  Vector2 centre;
  Vector2 previousCentre;
  /// Per second.
  Vector2 velocity;
  float z = 0.0f;
  float forcedWeight = 0.0f;
  std::uint32_t selected = 0;
  std::uint32_t previouslySelected = 0;
  float deadZone[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  Vector2 deadZoneVelocity;
  Vector2 normalizedVelocity;
  Vector3 look;
  std::uint32_t held = 0;
  float heldHeight = 0.0f;
  /// x drives the horizontal follow rate; y is the vertical catch-up.
  Vector2 smoothedSpeed;
  float rateX = 0.0f;
  float rateY = 0.0f;
  float lowLinePush = 0.0f;
  Vector2 smoothedAbsSpeed;
  Vector2 smoothedSignedSpeed;
  float lookAheadDirection = 0.0f;
  float lookAheadFirst = 0.0f;
  float lookAheadFirstVelocity = 0.0f;
  float lookAheadSecond = 0.0f;
  float lookAheadSecondVelocity = 0.0f;
  float lookAheadDistance = 0.0f;
  /// Leaving trackers: their own motion dies out with it.
  float motionFactor = 1.0f;
  Vector3 position;
  Vector3 previousPosition;
  Vector3 trackerVelocity;
  float view[4] = {0.0f, 0.0f, 0.0f, 0.0f};

  bool isActive() const { return state > 0.0f; }
};

class InGameCameraComponent : public BaseCameraComponent {
  ORV_DECLARE_CLASS(InGameCameraComponent, BaseCameraComponent)
  ORV_DECLARE_CREATABLE(InGameCameraComponent)

 public:
  /// The tracker vector never holds more.
  static constexpr std::size_t kMaxTrackers = 49;
  /// Collision group the ceiling and ground probes look for.
  static constexpr std::uint32_t kProbeMask = 2;
  static constexpr float kInitialDepth = 13.0f;

  InGameCameraComponent();

  bool needsUpdate() const override { return false; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void onOwnerLoaded(LoadMode mode) override;
  float getFov() override { return m_current.fovRad; }
  void teleportComponent(const Vector3& pos) override;

  virtual Vector3 getCameraPos() { return m_cameraPos; }
  virtual float getDepth() { return m_cameraDepth; }
  virtual void updateCamera(float dt);
  virtual CameraModifierComponent* getCurrentModifierComponent();
  /// Game cameras describe their subject here; the engine's does nothing.
  virtual void fillSubjectData(SubjectCameraData& data) {}
  virtual bool keepLeavingSubject(ObjectHandle actor) { return false; }
  virtual bool keepLeadSubject(ObjectHandle actor) { return false; }

  // ICameraController
  Vector3 getCameraPosition() override { return getCameraPos(); }
  float getCameraFov() override { return m_current.fovRad; }
  float getCameraDepth() override { return getDepth(); }
  void teleport(const Vector3& pos) override { teleportComponent(pos); }
  void updateController(float dt) override { updateCamera(dt); }
  CameraModifierComponent* getCurrentModifier() override { return getCurrentModifierComponent(); }

  const std::vector<SubjectTracker>& getTrackers() const { return m_trackers; }
  const CameraSettings& getCurrentSettings() const { return m_current; }
  const Vector3& getTarget() const { return m_target; }
  const Vector3& getConstraintOffset() const { return m_constraintOffset; }
  const float* getViewRect() const { return m_view; }
  float getPlaneDepth() const { return m_planeDepth; }
  const Vector2& getDeadZoneMargin() const { return m_deadZoneMargin; }
  float getFittingDepth() const { return m_fitSecond; }
  const Vector2& getScreenOffset() const { return m_screenOffset; }

 protected:
  const CameraParams& params() const;

 private:
  // ---- per-frame steps (InGameCameraComponent.cpp) -------------------------------------------
  void manageTrackers();
  void resetTracker(SubjectTracker& tracker, const Vector3& pos) const;
  void refreshTracker(SubjectTracker& tracker, float dt, bool snapped);
  void selectZone(bool snapped);
  void updateDeadZoneMargin(bool snapped);
  void chooseMainTracker();
  void blendSettings();
  void moveTracker(SubjectTracker& tracker, float dt, bool snapped, int activeCount);
  /// Entry fraction of the nearest body crossed by the segment at depth z; FLT_MAX for none.
  static float probeBodies(Vector2 from, Vector2 to, float z);
  void updateWeights(float dt);
  void updateTarget(float dt, bool snapped);
  void drift(float dt);
  void placeCamera(float dt, bool snapped);
  void rebuildSettingsFromBlock();
  void resolveZones();
  float halfHeightAt(float distance) const;
  float aspect() const;
  float curve(float parameter) const { return m_blendCurve.evaluate(parameter); }
  /// The maximum depth of the current settings; the current depth when none is set.
  float maxDepth() const;
  void setRates();

  // ---- framing and constraints (InGameCameraFraming.cpp) -------------------------------------
  void updateFramingArea(float dt, bool snapped);
  void updateFittingDepth(float dt, bool snapped);
  void updateScreenOffset(float dt, bool snapped);
  void updateZoneConstraints(float dt, bool snapped);
  /// The target view, constraint and inner rectangles and the over-wide and over-tall flags.
  void computeConstraintRects();
  void constrainAxis(int axis, float dt, bool snapped);
  void constrainDepth();
  void resetConstraintState();

  // settings
  CameraSettings m_current;
  CameraSettings m_blended;
  CameraSettings m_zoneSettings;
  CameraSettings m_border;
  // trackers
  std::vector<SubjectTracker> m_trackers;
  int m_trackerCount = 0;
  int m_previousTrackerCount = 0;
  int m_mainTracker = -1;
  float m_planeDepth = 0.0f;
  float m_union[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_unionMinZ = 0.0f;
  std::uint32_t m_hasEventSubject = 0;
  std::uint32_t m_releasedUpwards = 0;
  std::uint32_t m_launched = 0;
  Vector2 m_deadZoneMargin{0.2f, 0.3f};
  float m_blendInRate = 0.0f;
  float m_blendOutRate = 0.0f;
  float m_leavingRate = 0.0f;
  float m_driftRate = 0.0f;
  float m_driftFactor = 1.0f;
  // target
  Vector3 m_target;
  Vector3 m_previousTarget;
  Vector3 m_targetVelocity;
  float m_targetView[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // fitting depth
  float m_fitExtension = 0.0f;
  float m_fitHeld = 0.0f;
  float m_fitHoldTimer = 0.0f;
  float m_fitFirst = 0.0f;
  float m_fitFirstVelocity = 0.0f;
  float m_fitSecond = 0.0f;
  float m_fitSecondVelocity = 0.0f;
  // camera
  float m_view[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_halfWidth = 0.0f;
  float m_halfHeight = 0.0f;
  float m_cameraDepth = kInitialDepth;
  Vector3 m_cameraPos;
  float m_speedNormalizer = 6.6274f;
  // zones
  CameraModifierComponent* m_zone = nullptr;
  ObjectHandle m_zoneActor;
  CameraModifierComponent* m_constraintZone = nullptr;
  ObjectHandle m_constraintActor;
  std::uint32_t m_entered = 0;
  std::uint32_t m_left = 0;
  std::uint32_t m_changed = 0;
  float m_borderWeight = 1.0f;
  float m_constraintRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_innerRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_maxConstraintDepth = 0.0f;
  std::uint32_t m_overWide = 0;
  std::uint32_t m_overTall = 0;
  /// left, right, bottom, top, depth
  float m_sideParam[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  std::uint32_t m_sideEntry[4] = {0, 0, 0, 0};
  /// x (left and right), y (bottom and top), depth
  float m_sideRate[3] = {0.0f, 0.0f, 0.0f};
  float m_releaseParam[3] = {0.0f, 0.0f, 0.0f};
  float m_releaseRate[3] = {0.0f, 0.0f, 0.0f};
  Vector3 m_freeOffset;
  Vector3 m_freeVelocity;
  Vector3 m_constraintOffset;
  Vector3 m_previousConstraintOffset;
  float m_constraintDepth = 0.0f;
  float m_previousConstraintDepth = 0.0f;
  // framing area
  Vector2 m_area;
  Vector2 m_areaStart;
  Vector2 m_areaExtra{1.0f, 1.0f};
  float m_areaParam = 1.0f;
  float m_easedConstraintDepth = 0.0f;
  float m_easedConstraintStart = 0.0f;
  float m_easedConstraintParam = 1.0f;
  float m_framing[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_outer[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_inner[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // screen offset
  Vector2 m_screenOffset;
  Vector2 m_screenOffsetTarget;
  Vector2 m_screenOffsetStart;
  Vector2 m_screenOffsetPrevious;
  Vector2 m_screenOffsetVelocity;
  float m_screenOffsetParam = 1.0f;
  float m_screenOffsetRate = 1.0f;
  LogisticParams m_blendCurve;
  float m_inverseDt = kEngineStepsPerSecond;
};

}  // namespace ORV
