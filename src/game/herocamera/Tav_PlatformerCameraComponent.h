#pragma once
// Tav_PlatformerCameraComponent: the camera of every level. It is the engine's
// follow camera (InGameCameraComponent) with three additions of the game:
//  - it becomes the camera director's main controller whenever a player's mode
//    changes (EventPlayerModeChanged, a global event), with its blend rates;
//  - every frame it describes the hero to the follow camera (Tav_CameraSubjectData,
//    translated into the engine's SubjectCameraData): whether he is supported,
//    hangs, climbs or wall-slides, the point he swings or hangs from (the camera
//    leans towards it), the wind on him in the air;
//  - it answers the director's Tav_EventQueryCameraLimiter: the rectangles the hero
//    must keep within (keep-in) and must not leave (kill), tight on the side the
//    current camera zone scrolls away from. A Tav_CameraLimiterComponent on the
//    zone's actor answers first and wins.
//
// Template stream: the follow camera's fields, then keepInEnabled i32 (1),
// keepInMargin f32 (-1), cancelHoverOnPush i32 (1), pushStrength f32 (100),
// killEnabled i32 (1), killMargin f32 (1), offscreenDelay f32 (2),
// limiterFlag i32 (1), and the last three again for levels with extra camera
// subjects (registered by event): killEnabledMultiSubject i32 (1),
// killMarginMultiSubject f32 (1), offscreenDelayMultiSubject f32 (2).

#include <cstdint>

#include "engine/camera/InGameCameraComponent.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"

namespace ORV {

class CameraModifierComponent;
struct CameraLimiterData;
class Tav_EventQueryCameraLimiter;

class Tav_PlatformerCameraComponent_Template final : public InGameCameraComponent_Template {
  ORV_DECLARE_CLASS(Tav_PlatformerCameraComponent_Template, InGameCameraComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_PlatformerCameraComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_keepInEnabled = 1;
  /// Written for all four sides; negative: inside the visible rectangle.
  float m_keepInMargin = -1.0f;
  std::int32_t m_cancelHoverOnPush = 1;
  float m_pushStrength = 100.0f;
  /// The kill rectangle when the hero is the only camera subject.
  std::int32_t m_killEnabled = 1;
  /// The kill margin of the side the zone scrolls away from.
  float m_killMargin = 1.0f;
  float m_offscreenDelaySec = 2.0f;
  std::int32_t m_limiterFlag = 1;
  /// The same three while extra camera subjects are registered by event.
  std::int32_t m_killEnabledMultiSubject = 1;
  float m_killMarginMultiSubject = 1.0f;
  float m_offscreenDelayMultiSubjectSec = 2.0f;
};

/// What the platformer camera tells the follow camera about a subject each frame.
struct Tav_CameraSubjectData {
  ObjectHandle m_actor;
  /// (cos, sin) of the actor's angle, negated when he is flipped.
  Vector2 m_facing;
  /// On an edge, hanging, on a rope, wall-sliding or anchored.
  std::uint32_t m_isStuck = 0;
  std::uint32_t m_isHanging = 0;
  std::uint32_t m_isClimbing = 0;
  std::uint32_t m_isWallSliding = 0;
  Vector2 m_heroDirection;
  std::uint32_t m_wallTimerRunning = 0;
  /// The camera leans towards m_anchor.
  std::uint32_t m_hasAnchor = 0;
  Vector2 m_anchor;
  /// The sum of the force-field pushes on a hero who is not supported.
  Vector2 m_windForce;

  /// The engine's record: supported := stuck; state flags 2 to 5 := wall slide,
  /// wall timer, hanging, climbing (wall-sliding turns the look-ahead away from the
  /// wall unless the wall timer runs; a jump from a hang or a climb probes the
  /// ceiling); the anchor is the forced position; the wind's rise releases the
  /// vertical hold; the hero's direction rides in the two game words.
  void writeTo(SubjectCameraData& out) const;
};

class Tav_PlatformerCameraComponent final : public InGameCameraComponent {
  ORV_DECLARE_CLASS(Tav_PlatformerCameraComponent, InGameCameraComponent)
  ORV_DECLARE_CREATABLE(Tav_PlatformerCameraComponent)

 public:
  /// A side component above this flags the side (a travel direction component of 0.5 flags none).
  static constexpr float kSideThreshold = 0.5f;
  /// A zone direction no longer than this has no direction.
  static constexpr float kNoDirectionLength = 1e-5f;
  /// The margin of a side the limiter leaves loose.
  static constexpr float kLooseMargin = 100.0f;

  Tav_PlatformerCameraComponent() = default;
  /// Leaves the global listeners.
  ~Tav_PlatformerCameraComponent() override;

  /// The follow camera's set-up, then the global listener for EventPlayerModeChanged.
  void onOwnerLoaded(LoadMode mode) override;
  /// EventPlayerModeChanged (any sender): the main controller again, with the template's rates.
  void onEvent(Event* event) override;
  /// Fills the game's record of the subject and hands it to the follow camera.
  void fillSubjectData(SubjectCameraData& data) override;
  /// The director's event operation: answers a Tav_EventQueryCameraLimiter.
  void processQuery(Event* query) override { onControllerEvent(query); }

  void onControllerEvent(Event* event);
  /// The subject record of actor: left as reset for an actor that is not the hero.
  static void updateSubjectData(Tav_CameraSubjectData& record);
  /// The limiter answer in zone (null: the query stays as made); multi: extra
  /// camera subjects are registered.
  void answerLimiter(Tav_EventQueryCameraLimiter& query, CameraModifierComponent* zone, bool multi) const;
  /// The camera's own answer (keep-in, kill, limiter flag) for a zone travelling along
  /// direction (not normalised); multi: extra camera subjects are registered.
  static void answerForDirection(CameraLimiterData& limiter, Vector2 direction, bool multi,
                                 const Tav_PlatformerCameraComponent_Template& data);

 private:
  const Tav_PlatformerCameraComponent_Template* platformerTemplate() const;

  bool m_listening = false;
};

}  // namespace ORV
