#pragma once
// CameraControllerManager: the camera director. It owns no camera logic of its
// own: it blends the cameras of the registered controllers with smoothed
// weights (a two-stage exponential ease towards the main controller), keeps the
// camera subjects, the camera modifier zones, the running shake and the actors
// that move along with the camera, and publishes the resulting position,
// velocity, field of view, depth and the visible rectangle of the framed plane.
// Its update runs at the end of every world update (a world-events listener);
// it then places the current view's camera.
//
// An engine singleton; the game creates its own subclass in its place. Arrays
// lose their order on removal: the last element moves into the freed slot.
//
// Depends on: the world manager (update, world switch), the event manager
// (subject, shake and ignore-shake events), the template database (the shake
// configuration), the view registry (aspect, rendering camera).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/camera/CameraShake.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/events/Event.h"
#include "engine/scene/WorldManager.h"

namespace ORV {

class Actor;
class CameraModifierComponent;
class ICameraController;

struct CameraBlendEntry {
  /// Null once unregistered: the entry then fades out.
  ICameraController* controller = nullptr;
  float targetWeight = 0.0f;
  float firstWeight = 0.0f;
  /// The weight used in the blend.
  float secondWeight = 0.0f;
  /// FLT_MAX in every component until the controller was first read.
  Vector3 cachedPosition;
  Vector3 velocity;
  float cachedFovRad = 0.7853982f;
};

struct CameraSubjectRecord {
  ObjectHandle actor;
  std::uint32_t frameWord = 0;
  float blendTimeSec = 0.0f;
  std::uint32_t isLead = 0;
  std::uint32_t byEvent = 0;
  std::uint32_t jumped = 0;
  std::uint32_t launched = 0;
  std::uint32_t hit = 0;
};

struct CameraAttachedActor {
  ObjectHandle actor;
  std::uint32_t moveInitialPosition = 0;
};

struct CameraSubjectFrameFlags {
  std::uint32_t jumped = 0;
  std::uint32_t launched = 0;
  std::uint32_t hit = 0;
};

class CameraControllerManager : public TemplateSingleton<CameraControllerManager>,
                                public IEventListener,
                                public Interface_WorldEventsListener {
 public:
  static constexpr float kDefaultFovRad = 0.7853982f;
  static constexpr float kWeightEpsilon = 1e-5f;
  /// The menu framing's view of the player: this far right, up and in front of him.
  static constexpr float kMenuOffsetX = 1.5f;
  static constexpr float kMenuOffsetY = 0.8f;
  static constexpr float kMenuOffsetZ = 9.0f;

  /// Registers for the subject, shake and ignore-shake events.
  CameraControllerManager();
  ~CameraControllerManager() override;
  CameraControllerManager(const CameraControllerManager&) = delete;
  CameraControllerManager& operator=(const CameraControllerManager&) = delete;

  /// Joins the world manager's listeners and loads the shake configuration (engine start-up).
  void init();

  void onEvent(Event* event) override;
  /// Once per frame, at the end of the world update.
  virtual void update(float dt);
  // Interface_WorldEventsListener
  void onActiveWorldChanged(World* world, bool activated) override;
  void onEndOfUpdate(float dt) override { update(dt); }

  // ---- controllers ----------------------------------------------------------------------------
  void registerController(ICameraController* controller);
  void unregisterController(ICameraController* controller);
  /// Pushes controller (its place kept when already there), stores the rates, retargets the weights.
  void setMainController(ICameraController* controller, float blendRate, float smoothingRate);
  void popMainController(ICameraController* controller, float blendRate, float smoothingRate);
  /// The topmost active controller of the stack becomes the main one.
  void electMainController(float blendRate, float smoothingRate);
  /// The controller of the first entry with target weight 1, or null.
  ICameraController* getMainController() const;
  bool isControllerActive(ICameraController* controller) const;
  bool hasControllerWeight(const ICameraController* controller) const;
  bool isTopMainController(const ICameraController* controller) const;

  // ---- subjects -------------------------------------------------------------------------------
  void addSubject(ObjectHandle actor, bool isLead, bool snap, bool byEvent, float blendTimeSec);
  void removeSubject(ObjectHandle actor);
  void purgeDeadSubjects();
  int findSubject(ObjectHandle actor) const;
  /// Copies record index into out; handle 0 when out of range.
  void getSubject(int index, CameraSubjectRecord& out) const;
  int countLeadSubjects() const;
  bool hasEventSubject() const;
  void markSubjectJumped(ObjectHandle actor);
  void markSubjectLaunched(ObjectHandle actor);
  void markSubjectHit(ObjectHandle actor);
  CameraSubjectFrameFlags getSubjectFrameFlags(ObjectHandle actor) const;
  void refreshActiveSubjects();

  // ---- modifier zones -------------------------------------------------------------------------
  void registerModifier(CameraModifierComponent* modifier);
  void unregisterModifier(CameraModifierComponent* modifier);
  bool isModifierActive(const CameraModifierComponent* modifier) const;
  void refreshActiveModifiers();
  /// The active zone of highest priority whose zone rectangle touches the box;
  /// on equal priority the one nearest in depth to z (the first on a tie).
  CameraModifierComponent* findModifier(float minX, float minY, float maxX, float maxY, float z) const;
  bool getModifierDirectionAt(Vector2& out, const Vector3& pos);

  // ---- shakes ---------------------------------------------------------------------------------
  void startShake(NameId name);
  void resetShake();
  bool isShaking() const { return m_shakeTimeLeft > 0.0f; }

  // ---- attached actors ------------------------------------------------------------------------
  void attachActor(Actor* actor, bool moveInitialPosition);
  void detachActor(Actor* actor);

  // ---- camera ---------------------------------------------------------------------------------
  /// The camera at pos at once: snap, one update with the engine step, snap again.
  void teleport(const Vector3& pos);
  void snap();
  /// The framed rectangle of the plane z (min x, min y, max x, max y); false when
  /// the camera is not in front of it.
  bool getVisibleRect(float (&out)[4], float z) const;

  /// The front end's answer to "is a level being played"; unset counts as yes.
  /// Behind the menus the camera drifts to a close view of the player.
  void setGameModeQuery(std::function<bool()> query) { m_isGameMode = std::move(query); }

  const Vector3& getPosition() const { return m_position; }
  const Vector3& getVelocity() const { return m_velocity; }
  float getFov() const { return m_fovRad; }
  float getDepth() const { return m_depth; }
  float getAspect() const { return m_aspect; }
  const float* getVisibleRectangle() const { return m_visibleRect; }
  bool wasSnappedThisFrame() const { return m_snappedThisFrame != 0; }
  bool subjectsChangedThisFrame() const { return m_subjectsChanged != 0; }
  const std::vector<CameraSubjectRecord>& getActiveSubjects() const { return m_activeSubjects; }
  const std::vector<CameraSubjectRecord>& getSubjects() const { return m_subjects; }
  const std::vector<CameraBlendEntry>& getBlendEntries() const { return m_blendEntries; }
  const std::vector<CameraModifierComponent*>& getActiveModifiers() const { return m_activeModifiers; }
  const std::vector<ICameraController*>& getMainStack() const { return m_mainStack; }
  const CameraShakeConfig_Template* getShakeConfig() const { return m_shakeConfig; }
  const std::vector<CameraAttachedActor>& getAttachedActors() const { return m_attached; }

  /// The dead-zone margin the in-game cameras share: the last one an in-game camera took
  /// from a parameter block with a depth range, kept for the blocks without one (zero at first).
  /// One for every in-game camera of the session, whichever camera set it.
  const Vector2& getSharedDeadZoneMargin() const { return m_sharedDeadZoneMargin; }
  void setSharedDeadZoneMargin(const Vector2& margin) { m_sharedDeadZoneMargin = margin; }

 protected:
  /// The rendering camera's position for the frame (menu framing).
  Vector3 framedPosition();

 private:
  CameraBlendEntry* findEntry(const ICameraController* controller);
  const CameraBlendEntry* findEntry(const ICameraController* controller) const;
  void blendControllers(float dt);
  void runShake(float dt);
  void moveAttachedActors();

  std::uint32_t m_snappedThisFrame = 0;
  float m_aspect = 1.0f;
  Vector3 m_position;
  Vector3 m_velocity;
  float m_fovRad = 0.0f;
  float m_depth = 0.0f;
  float m_visibleRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<ICameraController*> m_mainStack;
  float m_blendRate = 0.0f;
  float m_blendSmoothingRate = 0.0f;
  std::vector<CameraBlendEntry> m_blendEntries;
  std::vector<CameraModifierComponent*> m_modifiers;
  std::vector<CameraModifierComponent*> m_activeModifiers;
  std::vector<CameraSubjectRecord> m_subjects;
  std::vector<CameraSubjectRecord> m_activeSubjects;
  std::uint32_t m_modifiersDirty = 0;
  std::uint32_t m_subjectsDirty = 0;
  std::uint32_t m_subjectsChanged = 0;
  std::uint32_t m_ignoreShakes = 0;
  float m_shakeTimeLeft = 0.0f;
  CameraShakeEntry m_shake;
  const CameraShakeConfig_Template* m_shakeConfig = nullptr;
  std::vector<CameraAttachedActor> m_attached;
  Vector2 m_sharedDeadZoneMargin;
  Vector3 m_lastPosition;
  Vector3 m_frameDisplacement;
  /// Menu framing blend: 0 in game, towards 1 behind the menus.
  float m_menuBlend = 0.0f;
  bool m_isShakeClient = false;
  bool m_isWorldListener = false;
  std::function<bool()> m_isGameMode;
};

}  // namespace ORV
